/*
 * Routes the calculator menu commands to their dialogs: DispatchCalculatorCommand claims the seven
 * calculator ids, opens nothing while the program reports itself busy, and runs the matching
 * dialog modally through RunTool, which registers it as a tool window first. Only the mortgage
 * calculator can feed the plan: when it closed through its use-in-plan button, its figures become
 * the preset of a new mortgage event.
 */
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/calculators/MortgageDialogs.h"
#include "app/calculators/RateDialogs.h"
#include "app/calculators/RefinanceDialog.h"
#include "app/calculators/TradeOffDialog.h"
#include "app/editing/EventDialogs.h"

namespace tv::app {

namespace {

// Runs a calculator dialog modally; while it is open it counts as a tool window, so its command
// (or any other tool's) only brings it to the top.
template <class Dialog>
int RunTool(AppState& state, Dialog& dialog)
{
    state.AddToolWindow(&dialog);
    return dialog.exec();
}

void MortgageCalculator(MainWindow& window)
{
    AppState& state = window.state();
    plan::Event preset;
    {
        MortgageCalculatorDialog dialog(state, &window);
        RunTool(state, dialog);
        if (!dialog.usedInPlan()) {
            // Closed without the use-in-plan button: nothing enters the plan, but the scenario
            // folder is still refreshed when it is the one shown.
            if (state.CurrentFolder == ScenarioFolder) state.FolderRefresh(ScenarioFolder);
            return;
        }
        preset = dialog.planMortgage();
    }
    AddEventOfKind(&window, state, EventMortgage, &preset);
    if (state.CurrentFolder == ScenarioFolder) state.FolderRefresh(ScenarioFolder);
}

} // namespace

// Returns false for ids that aren't calculators, so the caller can try other handlers; true means
// handled, even when the busy check refused it.
bool DispatchCalculatorCommand(MainWindow& window, int id)
{
    switch (id) {
    case cmd::MortgageCalculator:
    case cmd::RefinanceAnalysis:
    case cmd::AcceleratedMortgage:
    case cmd::InflationCalculator:
    case cmd::TaxInflationInvestment:
    case cmd::TradeOff:
    case cmd::EffectiveRate: break;
    default: return false;
    }
    AppState& state = window.state();
    if (state.BusyCheck()) return true;
    switch (id) {
    case cmd::MortgageCalculator: MortgageCalculator(window); break;
    case cmd::RefinanceAnalysis: {
        // Opened from the menu: no mortgage and no event table index.
        RefinanceDialog dialog(state, nullptr, -1, &window);
        RunTool(state, dialog);
        // A refinance event added from here is shown among the scenario's events.
        if (dialog.createdEvent()) state.FolderRefresh(ScenarioFolder);
        break;
    }
    case cmd::AcceleratedMortgage: {
        AcceleratedDialog dialog(state, nullptr, &window);
        RunTool(state, dialog);
        break;
    }
    case cmd::InflationCalculator: {
        InflationDialog dialog(state, &window);
        RunTool(state, dialog);
        break;
    }
    case cmd::TaxInflationInvestment: {
        InvestmentDialog dialog(state, &window);
        RunTool(state, dialog);
        break;
    }
    case cmd::TradeOff: {
        TradeOffDialog dialog(state, &window);
        RunTool(state, dialog);
        break;
    }
    case cmd::EffectiveRate: {
        // false: this opening has no receiver for the rate, unlike the account dialogs' opening.
        EffectiveRateDialog dialog(state, false, &window);
        RunTool(state, dialog);
        break;
    }
    default: break;
    }
    return true;
}

} // namespace tv::app
