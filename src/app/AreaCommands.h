// Each area of the desktop program handles its own command ids. The command table (CommandTable.h)
// names the area that runs each of its commands; an id the table does not hold is offered to each
// area in turn.
#pragma once

namespace tv::app {

class MainWindow;

// Event, initial-value, budget, RMD, preference and report-option editing; undo and redo.
bool DispatchEditingCommand(MainWindow& window, int id);
// Chart folders, the summary, graph printing, the graph viewer and the scenario comparison.
bool DispatchChartCommand(MainWindow& window, int id);
// Printing the results schedule and the reports, page setup.
bool DispatchPrintCommand(MainWindow& window, int id);
// The calculators of the Tools menu and the mortgage schedule window.
bool DispatchCalculatorCommand(MainWindow& window, int id);
// Monte Carlo runs.
bool DispatchMonteCarloCommand(MainWindow& window, int id);
// The import assistant.
bool DispatchImportAssistantCommand(MainWindow& window, int id);

} // namespace tv::app
