#include "app/AreaCommands.h"
#include "app/MainWindow.h"

namespace tv::app {

bool DispatchCalculatorCommand(MainWindow& window, int id)
{
    (void)window;
    (void)id;
    return false;
}

} // namespace tv::app
