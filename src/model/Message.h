// A message for the user, exactly as the program words it. The core returns these; the GUI
// shows them in a message box and the command line prints them.
#pragma once

#include <functional>
#include <string>

namespace tv {

struct Message {
    std::string caption;
    std::string text;
    bool operator==(const Message&) const = default;
};

// A yes/no question put to the user (for example "... exists - Overwrite anyway?").
// Returns true for Yes.
using AskYesNo = std::function<bool(const Message&)>;

// Collects the informational messages an operation shows on its way (warnings that do not stop
// it). Operations that only fail return their failure instead.
using ShowMessage = std::function<void(const Message&)>;

} // namespace tv
