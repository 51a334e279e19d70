// What every editing dialog shares: a form of labelled fields, OK / Cancel / Help buttons, F1 for
// help, reading a number with its range check (the message names the field, the refused field
// keeps its text and takes the focus), and the account lists.
#pragma once

#include "model/FieldRules.h"
#include "model/Message.h"
#include "model/PlanEvents.h"
#include "model/Scenario.h"

#include <QDialog>
#include <QDialogButtonBox>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tv::app {

// "%-6.2f" and friends without the padding: how a dialog shows a stored number.
QString Shown(const char* format, double value);

class EditDialog : public QDialog {
    Q_OBJECT
public:
    // `objectName` is the dialog's template name ("withdrawal"); `helpContext` the help page.
    EditDialog(const char* title, const char* objectName, int helpContext, QWidget* parent);

    // The dialog is sized to its fields as they are when it is shown.
    void setVisible(bool visible) override;

protected:
    // The fields: the form first, then whatever a dialog adds below it. They scroll when the
    // screen is too small for them (large fonts, 200 % scaling); the buttons always stay in view.
    QFormLayout* form() const { return form_; }
    QVBoxLayout* body() const { return body_; }
    // OK, Cancel and Help (and a dialog's own action buttons) below the fields.
    QDialogButtonBox* buttons() const { return buttons_; }

    QLineEdit* addText(const char* label, const char* name, int maxBytes);
    QLineEdit* addNumber(const char* label, const char* name, int maxChars = 20);
    QCheckBox* addCheck(const char* text, const char* name);
    QComboBox* addCombo(const char* label, const char* name);
    QLineEdit* addReadOnly(const char* label, const char* name);
    QPushButton* addButton(const char* text, const char* name);

    // The value of `field` by the field's rule (FieldRules.h): the whole text must be the number.
    // Otherwise the rule's message is shown, the field keeps its text and takes the focus, and
    // nothing is returned. Never infinite or NaN; -0 reads as 0.
    std::optional<float> read(QLineEdit* field, Field rule);
    // The same for a whole age: checked, then cut to whole years.
    std::optional<float> readAge(QLineEdit* field, Field rule);
    // Shows a message over the dialog and puts the focus on `field` (may be null).
    void refuse(const Message& message, QWidget* field);

    // Record text into a field and back (single-byte text, at most maxBytes bytes).
    static void setText8(QLineEdit* field, const char* text, std::size_t maxBytes);
    static std::string text8(const QLineEdit* field, std::size_t maxBytes);

private:
    QFormLayout* form_;
    QVBoxLayout* body_;
    QScrollArea* scroll_;
    bool buttonsLast_ = false;
    QDialogButtonBox* buttons_;
};

// An account list: the account names sorted without regard to case, each item carrying the
// account id; with a first "No Selection" entry where no account may be chosen.
// A button beside the dialog's fields that never takes Enter from OK.
QPushButton* ActionButton(const char* text, const char* name);

void FillAccountCombo(QComboBox* combo, const Scenario& s, bool noSelection);
// The chosen account; none for "No Selection" or nothing chosen.
plan::AccountRef ChosenAccount(const QComboBox* combo);
// Selects this account, or "No Selection" (nothing, in a list without it) for none.
void ChooseAccount(QComboBox* combo, plan::AccountRef account);
// True when this account takes part in the asset allocation.
bool InAssetAllocation(const Scenario& s, plan::AccountRef account);
inline const Message AssetAllocationWarning{"Account Warning",
                                            "You cannot select an account that is part of an Asset Allocation!"};

// Sets a figure the dialog works out (a payment, a pay-off time, the interest) unless `field`
// already holds it to the shown cent: an event opened and confirmed unchanged keeps its bytes.
void KeepWorkedOut(float& field, float computed);

// Monthly payment of a loan or mortgage: (amount - down payment) over years x 12 months at rate
// % a year, to the cent, as the plan pays it.
float LoanPayment(float amount, float downPayment, float rate, int years);
// The payment of the values typed so far, while all four lie within their ranges.
std::optional<float> PaymentOf(const QLineEdit* amount, const QLineEdit* downPayment, const QLineEdit* rate,
                               const QLineEdit* years);

} // namespace tv::app
