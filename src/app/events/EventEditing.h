// Opening an event's editing dialog from a list, copying and deleting events.
#pragma once

#include "model/Scenario.h"

#include <functional>

namespace tv::app {

class AppState;

// The command that opens the editor of this event, or 0 when it has none. Budget withdrawals
// give their budget's command (461..465).
int EditCommandFor(const ScenarioEvent& e);

// Whether a dialog answers an editing command (every event kind has one).
using EventEditorCheck = std::function<bool(int command)>;
EventEditorCheck& EventEditorAvailable();

// Opens the editor of event `index`: the record is edited in place (the event count stands at
// the index while the dialog runs and is restored afterwards). A budget withdrawal opens its
// budget instead and reruns the projection. The Scenario folder is refreshed when asked.
void OpenEventEditor(AppState& state, int index, bool refreshScenarioFolder);

// Opens the editor on a duplicate of event `index`; OK adds the duplicate as edited, Cancel
// leaves the plan as it was. Refused (false) for budget, asset-allocation and distribution
// events.
bool CopyEvent(AppState& state, int index);

// Deletes event `index` with its consequences: a distribution event is kept (false), a budget
// withdrawal deactivates its budget, an asset-allocation event resets the allocation method.
bool DeleteEvent(Scenario& s, int index);

} // namespace tv::app
