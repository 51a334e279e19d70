// The print flows of the desktop program: the results schedule (Print Results Report), the
// reports of the REPORTS window, the budget report and the mortgage schedule pages. Each builds its
// page files in the working directory and hands them to the print dialog, which prints, previews
// or saves them as a PDF; failures are shown as messages.
#pragma once

#include "engine/MortgageSchedule.h"
#include "model/Records.h"
#include "platform/Printing.h"
#include "render/PageDrawing.h"
#include "render/PrintablePages.h"

#include <string>
#include <vector>

class QWidget;

namespace tv::app {

class AppState;
class MainWindow;

// The page setup and page furniture the desktop's current settings give.
render::PageSetup CurrentPageSetup(const AppState& state);
render::PageFurniture CurrentFurniture(const AppState& state);

// Shows the print dialog for `pages` and prints them; printing is marked in progress meanwhile.
// The document is named after what it is and the scenario ("Financial Schedule - couple").
platform::PrintOutcome PrintPrintable(QWidget* parent, AppState& state, const render::PrintablePages& pages);

// Print Results Report: projects into the print file, pages it and prints the schedule. False
// when nothing was printed.
bool PrintResultsReport(MainWindow& window);

// Prints report pages "rpage1".."rpage<pageCount>" of the working directory under `title`; the
// document is named `what` (the title when empty) and the scenario.
platform::PrintOutcome PrintReport(QWidget* parent, AppState& state, int pageCount, const std::string& title,
                                   const std::string& what = {});

// A print job of the current scenario: named `what` and the scenario, its PDF offered in the
// scenario's folder, the current page setup.
platform::PrintJob ScenarioPrintJob(const AppState& state, const std::string& what);

// The budget window's "Print Report": writes "pbudout.tmp" for `budget`, builds the budget report
// and prints it.
platform::PrintOutcome PrintBudgetReport(QWidget* parent, AppState& state, const Budget& budget);

// The mortgage schedule window's "Print": writes "psched.tmp" from `rows`, builds its pages and
// prints them.
platform::PrintOutcome PrintMortgageSchedule(QWidget* parent, AppState& state,
                                             const std::vector<MortgageScheduleRow>& rows);
// The same while the window shows the monthly view: the payments, as the window lists them.
platform::PrintOutcome PrintMortgageMonths(QWidget* parent, AppState& state, const std::vector<MortgageMonthRow>& months);

// Page Setup: edits the margins and orientation kept with the scenario.
void PageSetupCommand(QWidget* parent, AppState& state);

// The printer font: face, weight and slant of the pages' text, kept with the scenario.
void PrinterFontCommand(QWidget* parent, AppState& state);

} // namespace tv::app
