// The five budget entries of the Edit menu: each named after its budget and checked while the
// budget is active.
#pragma once

#include <vector>

class QAction;

namespace tv::app {

class AppState;

// Makes `entries` (budgets 1..5, commands 461..465) checkable and keeps their texts and check
// marks in step with the scenario: after every edit, undo and redo, and when a scenario is opened
// or created.
void KeepBudgetMenuInStep(AppState& state, const std::vector<QAction*>& entries);

// Names and check marks from the scenario now.
void ShowBudgetsInMenu(const AppState& state, const std::vector<QAction*>& entries);

} // namespace tv::app
