/*
 * Runs the event dialogs on the scenario's event table and turns their outcome into edits of the
 * plan. RunEventDialog builds and runs a dialog and tells confirmation, cancel and mortgage
 * refinancing apart. AddEventByCommand, EditEventAt and CopyEventWithDialog choose the record and
 * the target slot. On confirmation they raise eventCount where an event was appended and record
 * one undo step through MarkEdited. A refinancing closes the first dialog as cancelled and opens
 * the new mortgage's dialog later from the event loop, after the current call has returned.
 */
#include "app/editing/EventDialogs.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/editing/EventDialog.h"
#include "app/editing/MortgageHooks.h"
#include "app/events/EventEditing.h"
#include "model/PlanCodec.h"
#include "platform/MessageBox.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tv::app {

namespace {

ScenarioEvent ClearedEvent()
{
    // The zeroed record is marked EventEmpty, the kind the dialog's constructor checks to start
    // with blank fields.
    ScenarioEvent e{};
    e.kind = EventEmpty;
    return e;
}

// The dialog command of a kind (a loan marked as a card is a card).
int CommandForKind(int kind, const plan::Event* preset)
{
    switch (kind) {
    case EventRateChange: return cmd::AddFundamentals;
    case EventDeposit: return cmd::AddDeposit;
    case EventLoan:
        // Only a preset can mark a loan as a card; with no preset, EventLoan always opens the
        // plain loan dialog.
        return preset && std::holds_alternative<plan::CreditCard>(preset->detail) ? cmd::AddCreditCard : cmd::AddLoan;
    case EventMortgage: return cmd::AddMortgage;
    case EventTransfer: return cmd::AddTransfer;
    case EventWithdrawal: return cmd::AddWithdrawal;
    case EventAssetAllocation: return cmd::AddAssetAllocation;
    // Kinds without a case give 0, which AddEventOfKind answers with false and no dialog.
    default: return 0;
    }
}

// What the scenario folder, the results and the charts show follows the change.
void ShowChange(AppState& state)
{
    const int folder = state.CurrentFolder;
    // With the accounts folder current nothing is refreshed; any other folder is redrawn through
    // FolderRefresh.
    if (folder == AccountsFolder) return;
    state.FolderRefresh(folder);
}

} // namespace

const char* EventKindName(int command)
{
    switch (command) {
    case cmd::AddWithdrawal: return "Withdrawal";
    case cmd::AddDeposit: return "Deposit";
    case cmd::AddLoan: return "Loan";
    case cmd::AddCreditCard: return "Credit Card Debt";
    case cmd::AddMortgage: return "Mortgage";
    case cmd::AddTransfer: return "Transfer";
    case cmd::AddFundamentals: return "Fundamentals";
    case cmd::AddAssetAllocation: return "Asset Allocation Withdrawal";
    case cmd::AddRmd: return "RMD Options";
    // An unknown command still yields an undo label, e.g. "Add Event".
    default: return "Event";
    }
}

const Message TooManyEvents{"Event Warning", "A scenario holds at most 120 events. Delete an event first."};

EventDialogOutcome RunEventDialog(QWidget* parent, AppState& state, int command, int index,
                                  const ScenarioEvent& record, bool adding, int* reopenAt)
{
    // The dialog is owned here and destroyed when this function returns, so the refinance index is
    // read from it before then.
    std::unique_ptr<EventDialog> dialog = MakeEventDialog(command, state.scenario, index, record, adding, parent);
    if (!dialog) return EventDialogOutcome::NotShown;
    state.AddToolWindow(dialog.get());
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) return EventDialogOutcome::Confirmed;
    // Only a dialog that was not accepted is asked about a refinancing; no index means a plain
    // cancel.
    std::optional<int> next = MortgageRefinanced(dialog.get());
    if (!next) return EventDialogOutcome::Cancelled;
    // reopenAt may be null; the outcome is still Refinanced and the index is dropped.
    if (reopenAt) *reopenAt = *next;
    return EventDialogOutcome::Refinanced;
}

bool AddEventOfKind(QWidget* parent, AppState& state, int kind, const plan::Event* preset)
{
    const int command = CommandForKind(kind, preset);
    if (command == 0) return false;
    return AddEventByCommand(parent, state, command, preset);
}

bool AddEventByCommand(QWidget* parent, AppState& state, int command, const plan::Event* preset)
{
    Scenario& s = state.scenario;
    // The new event goes into the slot just past the live ones, e.g. eventCount 7 gives index 7;
    // the clamp keeps an out-of-range count inside the table.
    const int index = std::clamp(s.eventCount, 0, EventTableSize);
    // Once the table holds MaxEvents events, the warning is shown and no dialog opens.
    if (index >= MaxEvents) {
        platform::ShowMessage(parent, TooManyEvents, platform::Buttons::Ok, platform::Icon::Exclamation);
        return false;
    }
    // A preset is encoded into a record so the dialog decodes and shows it like any stored event.
    const ScenarioEvent record = preset ? plan::EncodeEvent(*preset) : ClearedEvent();
    // NotShown and Refinanced are treated like Cancel here.
    if (RunEventDialog(parent, state, command, index, record, true) != EventDialogOutcome::Confirmed) {
        state.DialogCancelled = true;
        return false;
    }
    // The dialog already wrote slot index on OK; raising the count now makes the event part of the
    // plan, e.g. 7 becomes 8.
    s.eventCount = index + 1;
    state.MarkEdited(std::string("Add ") + EventKindName(command));
    ShowChange(state);
    return true;
}

bool EditEventAt(QWidget* parent, AppState& state, int eventIndex)
{
    Scenario& s = state.scenario;
    if (eventIndex < 0 || eventIndex >= std::clamp(s.eventCount, 0, EventTableSize)) return false;
    const ScenarioEvent record = s.events[static_cast<std::size_t>(eventIndex)];
    const int command = EditCommandFor(record);
    // Budget withdrawals and distributions are edited by their own command handlers, and true is
    // returned at once, before anything is confirmed.
    if (command >= cmd::BudgetFirst && command <= cmd::BudgetLast) {
        state.SendCommand(command);
        return true;
    }
    if (command == cmd::AddRmd) {
        state.SendCommand(command);
        return true;
    }
    int reopenAt = -1;
    const EventDialogOutcome outcome = RunEventDialog(parent, state, command, eventIndex, record, false, &reopenAt);
    if (outcome == EventDialogOutcome::Refinanced) {
        // The refinance analysis added the refinanced mortgage: its dialog opens once this one
        // has closed (as cancelled), found then by its identity wherever it stands by then.
        EnsureEventIds(s);
        // The id is taken now because the event may move before the deferred call runs; an index
        // outside the table falls back to reopenAt itself.
        const EventId created = reopenAt >= 0 && reopenAt < EventTableSize
                                    ? s.eventIds[static_cast<std::size_t>(reopenAt)]
                                    : NoEventId;
        // A zero-delay single shot runs after this dialog is gone and control is back in the event
        // loop. The QPointer becomes null if the parent window closes meanwhile. Using &state as
        // context drops the call if state is destroyed first.
        QTimer::singleShot(0, &state, [&state, window = QPointer<QWidget>(parent), created, reopenAt] {
            const int index = created != NoEventId ? EventIndexById(state.scenario, created) : reopenAt;
            // An id no longer found gives a negative index, and nothing opens.
            if (index >= 0) EditEventAt(window, state, index);
        });
        // False because this dialog was not confirmed; the reopened dialog makes its own undo step
        // when confirmed.
        return false;
    }
    if (outcome != EventDialogOutcome::Confirmed) {
        state.DialogCancelled = true;
        return false;
    }
    // An edit replaced its record in place, so eventCount is unchanged.
    state.MarkEdited(std::string("Edit ") + EventKindName(command));
    ShowChange(state);
    return true;
}

bool CopyEventWithDialog(QWidget* parent, AppState& state, int eventIndex)
{
    Scenario& s = state.scenario;
    const int count = std::clamp(s.eventCount, 0, EventTableSize);
    if (eventIndex < 0 || eventIndex >= count) return false;
    // The copy is appended at slot count, so a full table refuses before any dialog opens.
    if (count >= MaxEvents) {
        platform::ShowMessage(parent, TooManyEvents, platform::Buttons::Ok, platform::Icon::Exclamation);
        return false;
    }
    const ScenarioEvent record = s.events[static_cast<std::size_t>(eventIndex)];
    const int command = EditCommandFor(record);
    int reopenAt = -1;
    // The source record goes into slot count, just past the live events, so the dialog opens
    // filled with the source's values.
    const EventDialogOutcome outcome = RunEventDialog(parent, state, command, count, record, false, &reopenAt);
    if (outcome == EventDialogOutcome::Refinanced) {
        // The refinance analysis added the copy (sold at the age at refinancing) and the
        // refinanced mortgage after it: the refinanced one opens next, as after an edit, and the
        // folder shows both afterwards (a list re-sorted before would move the event).
        QTimer::singleShot(0, &state, [&state, window = QPointer<QWidget>(parent), reopenAt] {
            // The index is used as given, with no id lookup; EditEventAt ignores it when it lies
            // outside the live events.
            EditEventAt(window, state, reopenAt);
            state.FolderRefresh(state.CurrentFolder);
        });
        return false;
    }
    if (outcome != EventDialogOutcome::Confirmed) {
        state.DialogCancelled = true;
        return false;
    }
    // Confirmed: the dialog wrote slot count, and raising the count by one appends the copy.
    s.eventCount = count + 1;
    state.MarkEdited(std::string("Copy ") + EventKindName(command));
    return true;
}

} // namespace tv::app
