/*
 * Shows modal message boxes with Qt's QMessageBox, translating the program's button, icon and
 * answer enums to Qt's and back. Every overload ends in the MessageRequest form. That form first
 * offers the request to a hook kept in a function-local static; while the hook is set, no window
 * is created and the hook's answer is returned.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>
#include <QString>

namespace tv::platform {

namespace {

// An empty std::function means no hook, so setting an empty one turns the real boxes back on.
MessageHook& Hook()
{
    static MessageHook hook;
    return hook;
}

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, gives a single OK button.
QMessageBox::StandardButtons ToQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

void SetMessageHook(MessageHook hook)
{
    Hook() = std::move(hook);
}

Answer ShowMessage(QWidget* parent, const MessageRequest& request)
{
    if (Hook()) return Hook()(request);

    QMessageBox box(ToQt(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), ToQt(request.buttons), parent);
    // Escape presses Cancel, or No when there is no Cancel button, so escaping gives the same
    // answer as the fallback below.
    if (request.buttons == Buttons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    if (request.buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
    if (request.defaultButton) {
        switch (*request.defaultButton) {
        case Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
        case Answer::No: box.setDefaultButton(QMessageBox::No); break;
        case Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
        case Answer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
        }
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // Reached when exec returns something other than the four buttons: YesNo gives No, Ok gives
    // Ok, and OkCancel or YesNoCancel give Cancel.
    if (request.buttons == Buttons::YesNo) return Answer::No;
    return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

Answer ShowMessage(QWidget* parent, const std::string& caption, const std::string& text,
                   Buttons buttons, Icon icon)
{
    // These convenience overloads never set a default button, so Qt picks one.
    return ShowMessage(parent, MessageRequest{caption, text, buttons, icon, std::nullopt});
}

Answer ShowMessage(QWidget* parent, const Message& message, Buttons buttons, Icon icon)
{
    return ShowMessage(parent, MessageRequest{message.caption, message.text, buttons, icon, std::nullopt});
}

} // namespace tv::platform
