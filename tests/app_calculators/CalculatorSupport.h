// Driving the calculator dialogs as a user would: typing into named fields, pressing named
// buttons, and acting on the modal window a command opens.
#pragma once

#include "app/ShellFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace tv::test {

inline QLineEdit* FieldOf(QWidget* dialog, const char* name)
{
    auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

// Clears the field and types `text` key by key.
inline void Type(QWidget* dialog, const char* name, const QString& text)
{
    QLineEdit* field = FieldOf(dialog, name);
    if (!field) return;
    field->setFocus();
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(field->text(), text) << name;
}

inline void Press(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

inline QString Shown(QWidget* dialog, const char* name)
{
    if (auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) return field->text().trimmed();
    if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name))) return label->text().trimmed();
    ADD_FAILURE() << "no field " << name;
    return {};
}

inline QString FocusOf(QWidget* dialog)
{
    QWidget* focus = dialog->focusWidget();
    return focus ? focus->objectName() : QString();
}

// Runs `step` on the modal dialog the next command opens, once its event loop runs; the step
// closes it (or leaves it to close itself).
inline void OnNextModal(std::function<void(QDialog*)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

} // namespace tv::test
