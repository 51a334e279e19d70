// Messages and help requests of the working folders, routed through one place so that tests can
// answer them and the desktop shell can show them in its own way.
#pragma once

#include "model/Message.h"

class QWidget;

namespace tv::app {

// Shows a warning with the message's caption and text and waits for OK.
void ShowFolderWarning(QWidget* parent, const Message& message);

} // namespace tv::app
