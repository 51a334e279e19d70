/*
 * Helpers the calculator dialogs use to build fields, labelled rows and button rows, and to move
 * text between fields and 8-bit strings. Fields are given object names so they can be found again,
 * which lets RefuseField focus the field a refused value came from.
 */
#include "app/calculators/CalcForm.h"

#include "engine/MoneyText.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv::app {

QLineEdit* InputField(const char* name, const std::string& text, int maxLength)
{
    // Input text is trimmed of surrounding blanks.
    auto* field = new QLineEdit(render::QtFromText8(text).trimmed());
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    return field;
}

QLineEdit* ResultField(const char* name, const std::string& text)
{
    auto* field = new QLineEdit(render::QtFromText8(text));
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    // Result fields are read-only and take focus only by click, so Tab skips them. Their base is
    // painted in the window colour so they look unlike input fields.
    field->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    return field;
}

QLineEdit* MoneyResultField(const char* name, const std::string& figure)
{
    // Money figures go through ShownFigure before display.
    return ResultField(name, ShownFigure(figure));
}

void AddRow(QGridLayout* grid, int row, const QString& label, QWidget* field, int column)
{
    auto* caption = new QLabel(label);
    // The label is the field's buddy, so its mnemonic moves focus to the field.
    caption->setBuddy(field);
    grid->addWidget(caption, row, column);
    grid->addWidget(field, row, column + 1);
}

QGridLayout* FieldGrid(QGridLayout* grid, std::initializer_list<FormRow> rows)
{
    int row = 0;
    for (const FormRow& r : rows) {
        // A row with an empty label puts its field alone in column 1, lined up under the other
        // fields; each entry takes the next row, starting from 0.
        if (r.label.isEmpty()) grid->addWidget(r.field, row, 1);
        else AddRow(grid, row, r.label, r.field);
        ++row;
    }
    return grid;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons, ButtonSide side)
{
    auto* row = new QHBoxLayout;
    // The stretch goes on the opposite side, pushing the buttons to the chosen edge.
    if (side == ButtonSide::Right) row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    if (side == ButtonSide::Left) row->addStretch();
    return row;
}

std::string FieldText(const QLineEdit* field)
{
    return render::Text8FromQt(field->text());
}

void SetFieldText(QLineEdit* field, const std::string& text)
{
    field->setText(render::QtFromText8(text));
    // The cursor is put at the start, so a long value shows its beginning.
    field->setCursorPosition(0);
}

void SetMoneyText(QLineEdit* field, const std::string& figure)
{
    SetFieldText(field, ShownFigure(figure));
}

void RefuseField(QWidget* dialog, const Message& message, const std::string& field)
{
    platform::ShowMessage(dialog, message, platform::Buttons::Ok, platform::Icon::Exclamation);
    // An empty field name shows the message without moving focus, as does a name that matches no
    // child.
    if (field.empty()) return;
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromStdString(field))) {
        edit->setFocus(Qt::OtherFocusReason);
        // Selecting the whole text lets the user type a replacement at once.
        edit->selectAll();
    }
}

void Tell(QWidget* parent, const Message& message)
{
    platform::ShowMessage(parent, message, platform::Buttons::Ok, platform::Icon::Exclamation);
}

QPushButton* Button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter in a field does not press whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

void ConnectHelp(QPushButton* help, QWidget* dialog, int context)
{
    // F1 anywhere in the dialog opens the same page.
    dialog->setProperty("helpContext", context);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog, context] { platform::ShowHelpContext(dialog, context); });
}

} // namespace tv::app
