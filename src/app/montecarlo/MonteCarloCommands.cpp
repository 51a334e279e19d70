/*
 * Answers the Monte Carlo command: with a scenario open it shows the one Monte Carlo window,
 * creating it on first use, and brings it to the front.
 */
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/montecarlo/MonteCarloWindow.h"

namespace tv::app {

bool DispatchMonteCarloCommand(MainWindow& window, int id)
{
    // False leaves the id to other handlers; true marks it handled, even when no scenario is open.
    if (id != cmd::MonteCarlo) return false;
    AppState& state = window.state();
    if (!state.ScenarioOpen) return true;
    // One window; the command brings it back to the top.
    auto* monteCarlo = window.findChild<MonteCarloWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!monteCarlo) monteCarlo = new MonteCarloWindow(state, &window);
    monteCarlo->show();
    monteCarlo->raise();
    monteCarlo->activateWindow();
    return true;
}

} // namespace tv::app
