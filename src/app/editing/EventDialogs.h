// Opening the editing dialog of an event kind, for a new event or for one already in the plan.
#pragma once

#include "model/Records.h"

class QWidget;

namespace tv::app {

class AppState;

// Opens the dialog of event kind `kind` (EventWithdrawal, EventMortgage ...) for a new event.
// `preset`, when given, fills the dialog's fields first (a calculator's mortgage, for example).
// True when the user confirmed and the event was added.
bool AddEventOfKind(QWidget* parent, AppState& state, int kind, const ScenarioEvent* preset);

// Opens the dialog of event `eventIndex` on that event. True when the user confirmed.
bool EditEventAt(QWidget* parent, AppState& state, int eventIndex);

} // namespace tv::app
