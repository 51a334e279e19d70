// The dialogs that edit the plan beyond single events: initial values, budgets, distribution
// options and tables, preferences, fonts and report options.
#pragma once

namespace tv::app {

class MainWindow;

// Initial Values (7), budgets (461..465, 608), distribution options (889), report options
// (405), the printer font (112). False for any other id.
bool DispatchPlanCommand(MainWindow& window, int id);

} // namespace tv::app
