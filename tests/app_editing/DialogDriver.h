// Drives the editing dialogs as a user does: types into fields, ticks boxes, picks accounts and
// presses OK. Message boxes are recorded and answered OK; a dialog a refused check keeps open is
// looked at, then cancelled so that the test goes on.
#pragma once

#include "app/AppState.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tv::app::testing {

// Types `text` into a line edit key by key, after clearing it.
inline void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(field, &del);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// What a user does in one dialog.
struct Input {
    std::vector<std::pair<std::string, QString>> typed;   // field name, text
    std::vector<std::pair<std::string, bool>> ticked;     // check box name, state
    std::vector<std::pair<std::string, QString>> chosen;  // combo box name, item text
    std::vector<std::pair<std::string, QString>> pasted;  // field name, text pasted with Ctrl+V
    std::vector<std::string> clicked;                     // buttons pressed before OK
    bool cancel = false;                                  // Cancel instead of OK
};

inline Input CancelOnly()
{
    Input in;
    in.cancel = true;
    return in;
}

// What happened after OK.
struct Outcome {
    bool seen = false;           // a modal dialog was there
    bool stayedOpen = false;     // OK left the dialog open (a check refused)
    std::string focus;           // name of the focused widget then
    QString focusText;           // its text
    std::vector<Message> messages;
    std::string dialogName;
};

template <typename T>
T* Find(QWidget* dialog, const std::string& name)
{
    T* w = dialog->findChild<T*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << "no widget " << name << " in " << dialog->objectName().toStdString();
    return w;
}

// Fills the dialog that the next modal run opens, then presses OK (Enter) or Cancel. `inspect`
// sees the dialog just before OK.
class DialogDriver {
public:
    DialogDriver()
    {
        platform::SetMessageHook([this](const platform::MessageRequest& r) {
            messages.push_back(Message{r.caption, r.text});
            return r.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
        });
    }
    ~DialogDriver() { platform::SetMessageHook(nullptr); }

    // Schedules `input` for the next dialog; `out` is filled once it ran.
    void Next(Input input, Outcome& out, std::function<void(QDialog&)> inspect = {})
    {
        QTimer::singleShot(0, [this, input = std::move(input), &out, inspect] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            out.seen = d != nullptr;
            if (!d) return;
            out.dialogName = d->objectName().toStdString();
            for (const auto& [name, ticked] : input.ticked)
                if (auto* c = Find<QCheckBox>(d, name); c && c->isChecked() != ticked) c->click();
            for (const auto& [name, text] : input.chosen)
                if (auto* c = Find<QComboBox>(d, name)) {
                    int at = c->findText(text);
                    EXPECT_GE(at, 0) << text.toStdString();
                    c->setCurrentIndex(at);
                }
            for (const auto& [name, text] : input.typed)
                if (auto* e = Find<QLineEdit>(d, name)) Type(e, text);
            for (const auto& [name, text] : input.pasted)
                if (auto* e = Find<QLineEdit>(d, name)) {
                    QGuiApplication::clipboard()->setText(text);
                    e->setFocus();
                    e->selectAll();
                    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                    QApplication::sendEvent(e, &paste);
                }
            for (const std::string& name : input.clicked)
                if (auto* b = Find<QPushButton>(d, name)) {
                    b->setFocus(); // as a mouse click does
                    b->click();
                }
            if (inspect) inspect(*d);
            const std::size_t before = messages.size();
            if (input.cancel) {
                d->reject();
                return;
            }
            // Enter presses the default button, OK.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QWidget* target = d->focusWidget() ? d->focusWidget() : d;
            QApplication::sendEvent(target, &enter);
            out.messages.assign(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end());
            out.stayedOpen = d->isVisible();
            if (out.stayedOpen) {
                QWidget* focused = d->focusWidget();
                out.focus = focused ? focused->objectName().toStdString() : std::string();
                if (auto* e = qobject_cast<QLineEdit*>(focused)) out.focusText = e->text();
                d->reject();
            }
        });
    }

    std::vector<Message> messages;
};

// A program state with a new scenario in a temporary working directory.
struct EditingState {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    EditingState()
    {
        state = std::make_unique<AppState>(std::filesystem::path(dir.path().toStdString()));
        NewScenario(state->scenario);
        state->ResetUndo();
    }
    Scenario& scenario() { return state->scenario; }
};

inline Account& AddAccount(Scenario& s, const std::string& name, AccountKind kind, float amount)
{
    int i = s.accountCount();
    Account& a = s.account(i);
    SetText(a.name, name);
    a.kind = kind;
    a.initialAmount = a.balance = amount;
    a.id = static_cast<std::uint16_t>(100 + i);
    a.slot = static_cast<std::uint16_t>(i);
    s.accounts.count = static_cast<std::int16_t>(i + 1);
    return a;
}

} // namespace tv::app::testing
