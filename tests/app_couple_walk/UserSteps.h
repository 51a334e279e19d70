// What a user does with the mouse and the keyboard: menu items, typing into fields, ticking boxes,
// picking from lists, pressing buttons. A modal dialog is filled from a timer queued before the
// command that opens it, since the command only returns once the dialog has closed.
#pragma once

#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QAbstractButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace tv::test {

// A menu or action text as the user reads it: no mnemonic mark, no shortcut after the tab.
inline QString Plain(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The item reached through the menu bar by its titles, as in {"Edit", "Add Event To Scenario",
// "Deposit"}; null (with a failure) when there is none.
inline QAction* MenuItem(app::MainWindow& window, std::initializer_list<const char*> path)
{
    QList<QAction*> actions = window.menuBar()->actions();
    QAction* found = nullptr;
    for (const char* step : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (Plain(a->text()) == QLatin1String(step)) found = a;
        if (!found) {
            ADD_FAILURE() << "no menu item " << step;
            return nullptr;
        }
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// Chooses a menu item as a click would; what it opens runs before this returns.
inline void ChooseMenu(app::MainWindow& window, std::initializer_list<const char*> path)
{
    QAction* item = MenuItem(window, path);
    if (!item) return;
    EXPECT_TRUE(item->isEnabled()) << Plain(item->text()).toStdString() << " is greyed";
    item->trigger();
}

template <typename T>
T* Child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no " << name << " in " << parent.objectName().toStdString();
    return w;
}

// Replaces the text of a field key by key.
inline void Type(QWidget& dialog, const char* field, const QString& text)
{
    auto* e = Child<QLineEdit>(dialog, field);
    if (!e) return;
    ASSERT_TRUE(e->isEnabled()) << field;
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    EXPECT_EQ(e->text(), text) << field;
}

// Puts a check box in the state wanted with the space bar.
inline void Tick(QWidget& dialog, const char* box, bool on = true)
{
    auto* c = Child<QCheckBox>(dialog, box);
    if (!c || c->isChecked() == on) return;
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
    EXPECT_EQ(c->isChecked(), on) << box;
}

// Picks an entry of a closed list by typing its first letters.
inline void Pick(QWidget& dialog, const char* list, const QString& entry)
{
    auto* c = Child<QComboBox>(dialog, list);
    if (!c) return;
    c->setFocus();
    QTest::keyClicks(c, entry);
    EXPECT_EQ(c->currentText(), entry) << list;
}

inline void Press(QWidget& dialog, const char* button)
{
    auto* b = Child<QPushButton>(dialog, button);
    if (!b) return;
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks OK; a dialog that stays open (a check refused what was typed) fails the test and is
// cancelled so that the walk goes on.
inline void PressOk(QDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    if (dialog.isVisible()) {
        ADD_FAILURE() << dialog.objectName().toStdString() << " stayed open after OK";
        dialog.reject();
    }
}

// Fills the modal dialog the next command opens. `title` is the window title expected.
inline void OnNextDialog(const char* title, std::function<void(QDialog&)> fill)
{
    QTimer::singleShot(0, [title = std::string(title), fill = std::move(fill)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog \"" << title << "\" opened";
            return;
        }
        EXPECT_EQ(dialog->windowTitle().toStdString(), title);
        fill(*dialog);
    });
}

// Clicks the folder tab with this index.
inline void ShowFolder(app::MainWindow& window, int folder)
{
    auto* tab = window.folderRows()->findChild<QAbstractButton*>(QStringLiteral("folderTab%1").arg(folder));
    ASSERT_NE(tab, nullptr) << folder;
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, tab->rect().center());
    EXPECT_EQ(window.folderControl()->currentIndex(), folder);
}

} // namespace tv::test
