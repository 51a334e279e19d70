// The "Account Information" dialog: adds a new account, edits one, or lets the user correct an
// account read from a delimited file (import mode).
#pragma once

#include "model/DelimitedImport.h"
#include "model/Scenario.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv::app {

enum class AccountDialogMode { New, Edit, Import };

// Opens a calculator for an effective yearly rate; returns the rate text the user took over, if
// any, written into the rate field as it stands.
using EffectiveRateCalculator = std::function<std::optional<QString>(QWidget* parent)>;

class AccountDialog : public QDialog {
    Q_OBJECT
public:
    // New mode works on the record at position accountCount(); Edit and Import on `index`.
    // `help` opens the help file; without it the dialog has no Help button.
    AccountDialog(Scenario& scenario, AccountDialogMode mode, int index, QWidget* parent = nullptr,
                  std::function<void()> help = {});

    // Runs the checks in order and stores each accepted value; stays open on the first failure.
    void accept() override;
    void reject() override;

    int recordIndex() const { return index_; }

    // Set once by the program when the effective rate calculator is available.
    static EffectiveRateCalculator& rateCalculator();

private:
    void fill();
    void kindChosen(int kind);
    void penaltyToggled(bool on);

    Scenario& scenario_;
    AccountDialogMode mode_;
    int index_;

    QLineEdit* name_;
    QLineEdit* amount_;
    QLineEdit* rate_;
    QLineEdit* randomMin_;
    QLineEdit* randomMax_;
    QLineEdit* accessOrder_;
    QComboBox* kind_;
    QComboBox* group_;
    QCheckBox* penalty_;
    QLineEdit* penaltyAge_;
    QLineEdit* penaltyRate_;
    QCheckBox* assetAllocation_;
    QComboBox* rmdTable_;
    QLineEdit* stocks_; // market mix, percent
    QLineEdit* bonds_;
    QLineEdit* note_;
    QPushButton* calculate_;
};

// Opens the dialog modally. True when OK stored the account (and, in New mode, gave it an id
// and counted it; an imported record is counted by the importer). The caller then marks the
// scenario modified and the results stale.
bool RunAccountDialog(QWidget* parent, Scenario& scenario, AccountDialogMode mode, int index,
                      std::function<void()> help = {});

// The importer's review step (ImportCallbacks::review): the dialog in import mode on record
// `index`. Accept when OK left the record as read, AcceptChanged when the user corrected it.
ImportReview ReviewImportInDialog(QWidget* parent, Scenario& scenario, int index,
                                  std::function<void()> help = {});

} // namespace tv::app
