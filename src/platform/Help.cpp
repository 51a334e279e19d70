#include "platform/Help.h"

#include "platform/MessageBox.h"

namespace tv::platform {

void ShowHelpContext(QWidget* parent, int context)
{
    (void)context;
    ShowMessage(parent, "Help", "Help is not available in this version.", Buttons::Ok, Icon::Information);
}

} // namespace tv::platform
