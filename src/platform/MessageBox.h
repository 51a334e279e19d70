// Message boxes with the program's own caption, text, buttons and icon. Every box goes through
// one function so that tests can answer it without a window ever waiting for a click.
#pragma once

#include "model/Message.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tv::platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Exclamation, Stop };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest {
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The button Enter presses; the platform's choice when not set.
    std::optional<Answer> defaultButton;
};

// Shows a modal box over `parent` (may be null) and returns the button pressed. Closing the box
// with the window manager counts as Cancel, or No when there is no Cancel button.
Answer ShowMessage(QWidget* parent, const MessageRequest& request);
Answer ShowMessage(QWidget* parent, const std::string& caption, const std::string& text,
                   Buttons buttons = Buttons::Ok, Icon icon = Icon::None);
Answer ShowMessage(QWidget* parent, const Message& message, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None);

// While a hook is set, every box is handed to it instead of being shown.
using MessageHook = std::function<Answer(const MessageRequest&)>;
void SetMessageHook(MessageHook hook);

} // namespace tv::platform
