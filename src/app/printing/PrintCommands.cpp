// Printing commands: Print Results Report, Page Setup, the printer font and the reports.
#include "app/AppState.h"
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/printing/ReportPrinting.h"
#include "app/printing/ReportsDialog.h"

namespace tv::app {

bool DispatchPrintCommand(MainWindow& window, int id)
{
    switch (id) {
    case cmd::PrintResults: PrintResultsReport(window); return true;
    case cmd::PageSetup: PageSetupCommand(&window, window.state()); return true;
    case cmd::PrinterFont: PrinterFontCommand(&window, window.state()); return true;
    default: break;
    }
    if (id == cmd::PrintGraphSummary) return false; // a chart command sharing the reports' range
    if (const ReportInfo* report = FindReportByCommand(id)) {
        ShowReportCommand(window, report->kind);
        return true;
    }
    return false;
}

} // namespace tv::app
