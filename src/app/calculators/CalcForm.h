// Building blocks the calculator dialogs share: typed fields, shown results, refusing a field.
#pragma once

#include "model/Message.h"

#include <QString>

#include <initializer_list>
#include <string>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv::app {

// A typed field named `name` (its object name, the member of the calculator's input) holding
// `text`.
QLineEdit* InputField(const char* name, const std::string& text, int maxLength = 20);
// A read-only field for a result.
QLineEdit* ResultField(const char* name, const std::string& text = {});
// A read-only field for an amount of money: a printed figure ("5200.00") is shown in the money
// form every view uses ("$5,200.00"); other text as it is. Fields a person types into keep
// plain figures (the number reader takes both forms).
QLineEdit* MoneyResultField(const char* name, const std::string& figure = {});

// Adds "label  field" as a row of `grid` at `row`, starting at column `column`.
void AddRow(QGridLayout* grid, int row, const QString& label, QWidget* field, int column = 0);

// One row of a form: a label and its field; without a label the field (a check box under the
// field above it) sits alone in the field column.
struct FormRow {
    QString label;
    QWidget* field = nullptr;
};
// Fills `grid` with the rows from row 0 down and returns it.
QGridLayout* FieldGrid(QGridLayout* grid, std::initializer_list<FormRow> rows);

// A row of buttons, in the order given, kept to the left (the calculators: their own buttons,
// then OK, Cancel, Help) or to the right (the result windows).
enum class ButtonSide { Left, Right };
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons, ButtonSide side = ButtonSide::Left);

// The field's text as the calculators read it.
std::string FieldText(const QLineEdit* field);
void SetFieldText(QLineEdit* field, const std::string& text);
// The same for a money field: `figure` shown as money.
void SetMoneyText(QLineEdit* field, const std::string& figure);

// Shows a failed check and puts the focus on the field it names (a child of `dialog` with that
// object name), its text selected for retyping.
void RefuseField(QWidget* dialog, const Message& message, const std::string& field);
// Shows a message over `parent`.
void Tell(QWidget* parent, const Message& message);

// A push button named `name`.
QPushButton* Button(const QString& text, const char* name);

// Connects a "Help" button to the help file's page of `context`.
void ConnectHelp(QPushButton* help, QWidget* dialog, int context);

} // namespace tv::app
