/*
 * Shows the folders' warnings as exclamation boxes with a single OK button.
 */
#include "app/accounts/FolderNotice.h"

#include "platform/MessageBox.h"

namespace tv::app {

void ShowFolderWarning(QWidget* parent, const Message& message)
{
    platform::ShowMessage(parent, message, platform::Buttons::Ok, platform::Icon::Exclamation);
}

} // namespace tv::app
