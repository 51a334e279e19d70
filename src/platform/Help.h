// The help window: the program's manual opened at the page of a help context number.
#pragma once

class QWidget;

namespace tv::platform {

// Opens (or raises) the help window at the page of `context`; 0 opens the table of contents.
void ShowHelpContext(QWidget* parent, int context);

} // namespace tv::platform
