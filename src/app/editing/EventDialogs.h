// Opening the editing dialog of an event kind, for a new event or for one already in the plan.
#pragma once

#include "model/Message.h"
#include "model/PlanEvents.h"
#include "model/Records.h"

class QWidget;

namespace tv::app {

class AppState;

// Opens the dialog of event kind `kind` (EventWithdrawal, EventMortgage ...; a loan whose preset
// is a credit card opens the credit-card dialog) for a new event. `preset`, when given, fills the
// dialog's fields first (a calculator's mortgage, for example). True when the user confirmed and
// the event was added (one undo step "Add <kind>").
bool AddEventOfKind(QWidget* parent, AppState& state, int kind, const plan::Event* preset);

// The same by the event-adding command (cmd::AddWithdrawal ...).
bool AddEventByCommand(QWidget* parent, AppState& state, int command, const plan::Event* preset = nullptr);

// Opens the dialog of event `eventIndex` on that event. True when the user confirmed. Budget
// withdrawals open their budget, distributions the RMD options.
bool EditEventAt(QWidget* parent, AppState& state, int eventIndex);

// Opens the dialog on a duplicate of event `eventIndex`; OK appends the duplicate as edited. A
// refinancing created from the duplicate's dialog appends the duplicate and the refinanced
// mortgage, opens the latter and gives false.
bool CopyEventWithDialog(QWidget* parent, AppState& state, int eventIndex);

enum class EventDialogOutcome { NotShown, Confirmed, Cancelled, Refinanced };

// Runs the dialog of `command` on `record`; on OK the finished event is written to record
// `index` (the event count is the caller's).
// A mortgage dialog closed by a refinancing gives Refinanced and the new event's index in
// `reopenAt`.
EventDialogOutcome RunEventDialog(QWidget* parent, AppState& state, int command, int index,
                                  const ScenarioEvent& record, bool adding, int* reopenAt = nullptr);

// "Withdrawal", "Credit Card Debt" ...: how the Edit menu names a change of this kind.
const char* EventKindName(int command);

extern const Message TooManyEvents;

} // namespace tv::app
