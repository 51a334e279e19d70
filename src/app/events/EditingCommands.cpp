// The editing commands: adding and editing events, the Add Event chooser, the credit-card
// pay-off calculator, initial values, budgets, distribution options, preferences, fonts and
// report options.
#include "app/AppState.h"
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/editing/EventDialog.h"
#include "app/editing/EventDialogs.h"
#include "app/editing/PlanDialogs.h"
#include "model/Text.h"
#include "platform/FileDialog.h"
#include "platform/HelpContexts.h"

#include <algorithm>

namespace tv::app {

namespace {

// Picks out the seven event commands that EventCommand handles. Asset allocation, distribution and
// budget commands are left out and take their own paths: AssetAllocationCommand, or
// DispatchPlanCommand.
bool IsEventCommand(int id)
{
    switch (id) {
    case cmd::AddWithdrawal:
    case cmd::AddDeposit:
    case cmd::AddLoan:
    case cmd::AddMortgage:
    case cmd::AddTransfer:
    case cmd::AddFundamentals:
    case cmd::AddCreditCard: return true;
    default: return false;
    }
}

// An event command: a new event, or (while an event is being edited in place) that event.
void EventCommand(MainWindow& window, int id)
{
    AppState& state = window.state();
    // A busy state drops the command with nothing changed.
    if (state.BusyCheck()) return;
    Scenario& s = state.scenario;
    // With no event open for in-place editing, the command adds a new event of its kind.
    if (!state.EditingEvent) {
        AddEventByCommand(&window, state, id);
        return;
    }
    // While an event is edited in place, the count holds that event's index. The full count saved
    // in SavedEventCount is put back for EditEventAt, then the index is restored so the in-place
    // state outlives this call. Editing event 4 of 10 gives a count of 4, then 10 while the dialog
    // runs, then 4 again.
    const int index = s.eventCount;
    s.eventCount = state.SavedEventCount;
    // The outcome is kept as a cancelled flag: a dialog that did not confirm sets DialogCancelled.
    state.DialogCancelled = !EditEventAt(&window, state, index);
    s.eventCount = index;
}

// The plan's single asset-allocation event is edited in place; without one a new one is added.
void AssetAllocationCommand(MainWindow& window)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    Scenario& s = state.scenario;
    // Clamping keeps a count outside 0..EventTableSize from reading past the table.
    const int count = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < count; ++i) {
        if (s.events[static_cast<std::size_t>(i)].kind != EventAssetAllocation) continue;
        // The dialog gets a copy of the record, taken before it runs.
        const ScenarioEvent record = s.events[static_cast<std::size_t>(i)];
        if (RunEventDialog(&window, state, cmd::AddAssetAllocation, i, record, false) ==
            EventDialogOutcome::Confirmed) {
            // Only a confirmed dialog marks the plan edited and refreshes the folder. Either way
            // the search stops at the first asset-allocation event.
            state.MarkEdited("Edit Asset Allocation Withdrawal");
            state.FolderRefresh(state.CurrentFolder);
        }
        return;
    }
    // Reached only when no event in the table is an asset-allocation event.
    AddEventByCommand(&window, state, cmd::AddAssetAllocation);
}

void CardCalculatorCommand(MainWindow& window)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    // The calculator is registered with AddToolWindow before it runs modally. The unique_ptr owns
    // it and destroys it when the function returns, after exec has ended.
    std::unique_ptr<EventDialog> dialog = MakeCreditCardCalculator(state.scenario, &window);
    state.AddToolWindow(dialog.get());
    dialog->exec();
}

// The Add Event chooser: every kind of event the plan can take.
void AddEventChooser(MainWindow& window)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    struct Choice {
        std::string text;
        int command;
    };
    // The position of each entry is the index ChooseOption returns, so choices and request.choices
    // must stay in the same order.
    std::vector<Choice> choices = {
        {"Withdrawal", cmd::AddWithdrawal},       {"Deposit", cmd::AddDeposit},
        {"Loan", cmd::AddLoan},                   {"Credit Card Debt", cmd::AddCreditCard},
        {"Mortgage", cmd::AddMortgage},           {"Transfer", cmd::AddTransfer},
        {"Fundamentals", cmd::AddFundamentals},   {"Asset Allocation Withdrawal", cmd::AddAssetAllocation},
        {"Required Minimum Distribution", cmd::AddRmd},
    };
    // Budget entries follow the nine fixed kinds, and their commands run in sequence from
    // BudgetFirst. Budget index 2 gives BudgetFirst + 2, labelled "Budget: " and its name.
    for (int b = 0; b < BudgetCount; ++b)
        choices.push_back({"Budget: " + GetText(state.scenario.budgets[b].name), cmd::BudgetFirst + b});
    platform::ChoiceRequest request{"Add Event", {}, 0, platform::help::AddEvent};
    for (const Choice& c : choices) request.choices.push_back(c.text);
    std::optional<int> chosen = platform::ChooseOption(&window, request);
    // The answer is checked against the list before it is dispatched. No answer, or one out of
    // range, dispatches nothing.
    if (chosen && *chosen >= 0 && *chosen < static_cast<int>(choices.size()))
        window.DispatchCommand(choices[static_cast<std::size_t>(*chosen)].command);
    // The Scenario folder is refreshed whether or not an entry was chosen.
    state.FolderRefresh(ScenarioFolder);
}

} // namespace

// Returns true for the commands handled in this file. Any other id goes to DispatchPlanCommand,
// and its answer is returned.
bool DispatchEditingCommand(MainWindow& window, int id)
{
    if (IsEventCommand(id)) {
        EventCommand(window, id);
        return true;
    }
    switch (id) {
    case cmd::AddAssetAllocation: AssetAllocationCommand(window); return true;
    case cmd::CreditCardPayoff: CardCalculatorCommand(window); return true;
    case cmd::AddEventChooser: AddEventChooser(window); return true;
    default: return DispatchPlanCommand(window, id);
    }
}

} // namespace tv::app
