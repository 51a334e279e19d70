/*
 * Maps each event record to the command whose dialog edits it, and builds opening, copying and
 * deleting of events on that map. OpenEventEditor and CopyEvent refuse any event for which
 * EditCommandFor gives 0. Budget events go to their budget's command instead of an event dialog,
 * and CopyEvent also asks the replaceable EventEditorAvailable check. Every index is tested
 * against the event count, clamped to the table size. DeleteEvent undoes the plan setting that a
 * budget or asset-allocation event stands for before the record is removed.
 */
#include "app/events/EventEditing.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/editing/EventDialogs.h"
#include "model/PlanCodec.h"

#include <QApplication>

#include <algorithm>

namespace tv::app {

namespace {

bool IsBudgetWithdrawal(const ScenarioEvent& e)
{
    // A withdrawal with option 1 is treated as a budget's withdrawal.
    return e.kind == EventWithdrawal && e.option == 1;
}

int BudgetCommand(int budgetNumber)
{
    // Budget numbers count from 1: budget 3 gives BudgetFirst + 2. A number outside 1..BudgetCount
    // gives 0, which callers read as "no editor".
    return budgetNumber >= 1 && budgetNumber <= BudgetCount ? cmd::BudgetFirst + budgetNumber - 1 : 0;
}

int EventCount(const Scenario& s)
{
    // Guards every index test against a count that is negative or larger than the table.
    return std::clamp(s.eventCount, 0, EventTableSize);
}

} // namespace

int EditCommandFor(const ScenarioEvent& e)
{
    switch (e.kind) {
    case EventRateChange: return cmd::AddFundamentals;
    case EventDeposit: return cmd::AddDeposit;
    case EventLoan:
        // A loan is decoded to tell a credit-card debt from an ordinary loan, because each has its
        // own dialog.
        return std::holds_alternative<plan::CreditCard>(plan::DecodeEvent(e).detail) ? cmd::AddCreditCard
                                                                                     : cmd::AddLoan;
    case EventMortgage: return cmd::AddMortgage;
    case EventTransfer: return cmd::AddTransfer;
    case EventWithdrawal: return IsBudgetWithdrawal(e) ? BudgetCommand(e.budgetNumber) : cmd::AddWithdrawal;
    case EventAssetAllocation: return cmd::AddAssetAllocation;
    // Old budget events carry their budget number in oneTime.
    case EventOldBudget: return BudgetCommand(e.oneTime);
    case EventRmd: return cmd::AddRmd;
    default: return 0;
    }
}

EventEditorCheck& EventEditorAvailable()
{
    // A function-local static, so every caller shares one check. By default it accepts every
    // command, and callers may replace it through the returned reference.
    static EventEditorCheck check = [](int) { return true; };
    return check;
}

void OpenEventEditor(AppState& state, int index, bool refreshScenarioFolder)
{
    Scenario& s = state.scenario;
    if (index < 0 || index >= EventCount(s)) return;
    const ScenarioEvent& e = s.events[static_cast<std::size_t>(index)];
    const int command = EditCommandFor(e);
    if (command == 0) return;
    // A budget event opens its budget through the command queue and reruns the projection in list
    // mode, instead of an event dialog.
    if (IsBudgetWithdrawal(e) || e.kind == EventOldBudget) {
        state.SendCommand(command);
        state.RunProjection(RunMode::List);
    } else {
        // The active window parents the dialog; QApplication::activeWindow may return null when no
        // window has focus.
        EditEventAt(QApplication::activeWindow(), state, index);
    }
    if (refreshScenarioFolder) state.FolderRefresh(ScenarioFolder);
}

bool CopyEvent(AppState& state, int index)
{
    Scenario& s = state.scenario;
    const int count = EventCount(s);
    // A copy needs a free slot, so a table already holding MaxEvents refuses it.
    if (index < 0 || index >= count || count >= MaxEvents) return false;
    const ScenarioEvent& e = s.events[static_cast<std::size_t>(index)];
    if (IsBudgetWithdrawal(e) || e.kind == EventOldBudget || e.kind == EventAssetAllocation || e.kind == EventRmd)
        return false;
    const int command = EditCommandFor(e);
    // The command is looked up again here so the replaceable check can veto it.
    if (command == 0 || !EventEditorAvailable()(command)) return false;
    // The duplicate joins the plan only when its dialog is confirmed; Cancel leaves the plan as
    // it was.
    if (CopyEventWithDialog(QApplication::activeWindow(), state, index)) state.FolderRefresh(ScenarioFolder);
    // True means the copy was offered, even when its dialog was cancelled.
    return true;
}

bool DeleteEvent(Scenario& s, int index)
{
    const int count = EventCount(s);
    if (index < 0 || index >= count) return false;
    const ScenarioEvent& e = s.events[static_cast<std::size_t>(index)];
    // Distribution events cannot be deleted.
    if (e.kind == EventRmd) return false;
    // The budget number is range-checked before it indexes budgets.
    if (IsBudgetWithdrawal(e) && e.budgetNumber >= 1 && e.budgetNumber <= BudgetCount)
        s.budgets[e.budgetNumber - 1].active = 0;
    if (e.kind == EventOldBudget && e.oneTime >= 1 && e.oneTime <= BudgetCount) s.budgets[e.oneTime - 1].active = 0;
    if (e.kind == EventAssetAllocation) s.accounts.tail.assetAllocMethod = 0;
    // Removal comes last: e refers into the table and would name another record once RemoveEvent
    // has shifted it.
    RemoveEvent(s, index);
    return true;
}

} // namespace tv::app
