/*
 * Routes the plan-editing menu commands to their dialogs and, when a dialog changes the plan,
 * records an edit under a named label and refreshes the folder on screen. Each command path first
 * calls BusyCheck and stops when it reports busy. The budget commands remember the last budget
 * opened in the "currentBudget" property, and the CurrentBudget command reopens it.
 * DispatchPlanCommand returns true for every id it handles, whether or not anything changed, and
 * false otherwise so the caller can try other handlers.
 */
#include "app/editing/PlanDialogs.h"

#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/printing/ReportPrinting.h"
#include "model/BudgetFile.h"
#include "platform/MessageBox.h"
#include "reports/BudgetItemPages.h"

#include <algorithm>
#include <cstring>

namespace tv::app {

namespace {

// What the folder on screen shows follows the change (the results run again when shown).
void ShowChange(AppState& state)
{
    state.FolderRefresh(state.CurrentFolder);
}

// The budget window's "Print": its item table under the budget's name.
void PrintBudgetItems(QWidget* parent, AppState& state, const Budget& budget)
{
    // A build failure is shown with a Stop icon; a budget that yields no pages gets a warning
    // instead, and nothing is printed in either case.
    const PageBuild b = BuildBudgetItemPages(state.RunDirectory, budget);
    if (b.failure) {
        platform::ShowMessage(parent, *b.failure, platform::Buttons::Ok, platform::Icon::Stop);
        return;
    }
    if (b.pages < 1) {
        platform::ShowMessage(parent, "Budget Warning", "The budget has no items to print.");
        return;
    }
    std::string title = GetText(budget.name);
    // An unnamed budget prints as "Budget Items (Budget)".
    if (title.empty()) title = "Budget";
    PrintReport(parent, state, b.pages, title, "Budget Items (" + title + ")");
}

void BudgetCommand(MainWindow& window, int budget)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    // Stored before the dialog runs, so even a cancelled budget becomes the one that CurrentBudget
    // reopens.
    state.setProperty("currentBudget", budget);
    BudgetPrinting printing;
    // The lambdas capture state by reference and are used only while RunBudgetDialog runs.
    printing.items = [&state](QWidget* parent, const Budget& b) { PrintBudgetItems(parent, state, b); };
    printing.report = [&state](QWidget* parent, const Budget& b) { PrintBudgetReport(parent, state, b); };
    // Only on OK: the edit is recorded, the projection runs again in list mode, and the folder
    // refreshes.
    if (RunBudgetDialog(&window, state.scenario, budget, state.DataFile(BudgetCopyFile), printing)) {
        state.MarkEdited("Edit Budget");
        state.RunProjection(RunMode::List);
        ShowChange(state);
    }
}

} // namespace

bool DispatchPlanCommand(MainWindow& window, int id)
{
    AppState& state = window.state();
    if (id >= ::tv::app::cmd::BudgetFirst && id <= ::tv::app::cmd::BudgetLast) {
        // The budget index is the offset from BudgetFirst; for example, BudgetFirst + 2 opens
        // budget 2.
        BudgetCommand(window, id - ::tv::app::cmd::BudgetFirst);
        return true;
    }
    switch (id) {
    case ::tv::app::cmd::InitialValues:
        if (state.BusyCheck()) return true;
        if (RunInitialValuesDialog(&window, state.scenario)) {
            state.MarkEdited("Edit Initial Values");
            ShowChange(state);
        }
        return true;
    case ::tv::app::cmd::CurrentBudget:
        // A property never set converts to 0 and opens the first budget; any stored value is
        // clamped to 0..BudgetCount-1.
        BudgetCommand(window, std::clamp(state.property("currentBudget").toInt(), 0, BudgetCount - 1));
        return true;
    case ::tv::app::cmd::AddRmd:
    {
        if (state.BusyCheck()) return true;
        // While the distribution event is edited in place the count stands at its index: the
        // dialog works on the whole plan.
        const int shown = state.scenario.eventCount;
        if (state.EditingEvent) state.scenario.eventCount = state.SavedEventCount;
        // A snapshot of the slots, so that a table kept by its own dialog can be detected even
        // when this dialog is cancelled.
        const SlotRmdBlock before = state.scenario.slots;
        state.DialogCancelled = !RunRmdOptionsDialog(&window, state.scenario);
        // A life-expectancy table confirmed in its own dialog stays changed after Cancel here.
        const bool tablesKept =
            state.DialogCancelled && std::memcmp(&before, &state.scenario.slots, sizeof before) != 0;
        // OK and a kept table are recorded under different labels; a plain Cancel with no table
        // change records nothing and does not refresh.
        if (!state.DialogCancelled) state.MarkEdited("Edit RMD Options");
        else if (tablesKept) state.MarkEdited("Edit Life Expectancy Table");
        if (state.EditingEvent) state.scenario.eventCount = shown;
        if (!state.DialogCancelled || tablesKept) ShowChange(state);
        return true;
    }
    case ::tv::app::cmd::ReportOptions:
        if (state.BusyCheck()) return true;
        if (RunReportOptionsDialog(&window, state.scenario, state.Preferences)) {
            state.MarkEdited("Report Options");
            // Only folders after the results folder show report options, so only they refresh.
            if (state.CurrentFolder > ResultsFolder) ShowChange(state);
        }
        return true;
    case cmd::Preferences: {
        if (state.BusyCheck()) return true;
        const PreferencesChange change = RunPreferencesDialog(&window, state.scenario, state.Preferences);
        if (change == PreferencesChange::None) return true;
        // A font change is recorded as a named edit; changed flags only mark the scenario
        // modified.
        if (change == PreferencesChange::Font) state.MarkEdited("Fonts");
        else state.SetScenarioModified(true);
        if (state.CurrentFolder == ScenarioFolder || state.CurrentFolder == ResultsFolder) ShowChange(state);
        return true;
    }
    // Unknown ids return false so another dispatcher can handle them.
    default: return false;
    }
}

} // namespace tv::app
