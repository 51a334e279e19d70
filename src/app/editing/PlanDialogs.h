// The dialogs that edit the plan beyond single events: initial values, budgets, distribution
// options and tables, preferences and report options.
#pragma once

#include "model/Scenario.h"

#include <filesystem>
#include <functional>

class QWidget;

namespace tv::app {

class MainWindow;

// Command ids of this program beyond the menu resource.
namespace cmd {
inline constexpr int Preferences = 1100;
}

// Initial Values (7), budgets (461..465, 608), distribution options (889), report options
// (405), preferences. False for any other id.
bool DispatchPlanCommand(MainWindow& window, int id);

// Each dialog edits the plan only when its OK passes every check; true then.
bool RunInitialValuesDialog(QWidget* parent, Scenario& s);
// What the budget window's "Print" (the item table) and "Print Report" (the yearly amounts per
// age) do with the budget as it stands in the window; a button without one is disabled.
struct BudgetPrinting {
    std::function<void(QWidget* window, const Budget& budget)> items;
    std::function<void(QWidget* window, const Budget& budget)> report;
};

// Budget `budget` (0..4); its withdrawal event is kept in step on OK. Copy All and Paste All go
// through `copyFile`.
bool RunBudgetDialog(QWidget* parent, Scenario& s, int budget, const std::filesystem::path& copyFile,
                     const BudgetPrinting& printing = {});
// Method, penalty rate, receiving account and the three tables; the distribution events follow.
bool RunRmdOptionsDialog(QWidget* parent, Scenario& s);
bool RunReportOptionsDialog(QWidget* parent, Scenario& s, SettingsBlock& prefs);

enum class PreferencesChange { None, Flags, Font };
PreferencesChange RunPreferencesDialog(QWidget* parent, Scenario& s, SettingsBlock& prefs);

// One distribution event for each table the accounts are assigned to (table 1 when none is),
// with the table's start age and description. False when that needs more than 120 events.
bool KeepDistributionEvents(Scenario& s);

} // namespace tv::app
