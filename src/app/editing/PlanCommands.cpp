#include "app/editing/PlanDialogs.h"

#include "app/MainWindow.h"

namespace tv::app {

bool DispatchPlanCommand(MainWindow& window, int id)
{
    (void)window;
    (void)id;
    return false;
}

} // namespace tv::app
