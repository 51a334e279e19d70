// Commands of the chart folders: Print Current Graph (403, 404) and the summary print (896).
#include "app/AppState.h"
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/FolderLabels.h"
#include "app/charts/ChartPage.h"
#include "app/printing/ReportPrinting.h"
#include "platform/Printing.h"
#include "render/PageDrawing.h"
#include "render/PagedOutput.h"

#include <QPaintDevice>
#include <QPainter>

namespace tv::app {

namespace {

// The sheet less the page margins (thousandths of an inch).
QRectF PrintableRect(const QPainter& painter, const render::PageSetup& setup)
{
    const QPaintDevice* device = painter.device();
    // Margins are in thousandths of an inch, so logical DPI / 1000 gives pixels per unit; at 600
    // DPI, a 500 margin becomes 300 pixels.
    double dx = device->logicalDpiX() / 1000.0, dy = device->logicalDpiY() / 1000.0;
    QRectF sheet(0, 0, device->width(), device->height());
    QRectF r = sheet.adjusted(setup.marginLeft * dx, setup.marginTop * dy, -setup.marginRight * dx,
                              -setup.marginBottom * dy);
    // When the margins leave 50 pixels or less in either direction, the whole sheet is used
    // instead.
    return r.width() > 50 && r.height() > 50 ? r : sheet;
}

// What a printed graph is: "Net Worth Graph", "Accounts 1-10 Graph", "Summary Graphs".
std::string GraphDocument(const AppState& state, int folder)
{
    if (folder == SummaryFolder) return "Summary Graphs";
    const std::vector<std::string> labels = FolderLabels(state.scenario.accountCount(), true);
    // The labels are indexed by folder number; a folder outside them is titled just "Graph".
    if (folder >= 0 && folder < static_cast<int>(labels.size())) return labels[static_cast<std::size_t>(folder)] + " Graph";
    return "Graph";
}

void PrintCurrentGraph(MainWindow& window, bool summaryPrint)
{
    AppState& state = window.state();
    // When BusyCheck reports busy, nothing is printed.
    if (state.BusyCheck()) return;
    int folder = summaryPrint ? static_cast<int>(SummaryFolder) : state.CurrentFolder;
    // A stale or missing projection is rerun first, so the printed chart reflects the current
    // scenario.
    if (state.ResultsStale() || !state.LastRun) state.RunProjection(RunMode::List);
    // ChartPage reads this flag through its chart source and ignores the mouse while it is set.
    state.Printing = true;
    platform::PrintJob job = ScenarioPrintJob(state, GraphDocument(state, folder));
    job.pageCount = 1;
    const render::PageFurniture furniture = CurrentFurniture(state);
    // The lambda captures job by reference, so it reads job.setup as it stands when each page is
    // drawn, after the print dialog.
    job.drawPage = [&](QPainter& painter, int) {
        // The scenario's name and the date above the chart, as on the printed reports.
        const QRectF chart = render::DrawChartPageHeading(painter, PrintableRect(painter, job.setup), furniture);
        PaintChartForPrint(painter, chart, state, folder);
        return true;
    };
    platform::PrintPages(&window, job);
    state.Printing = false;
    // After printing, the schedule is marked as not built. The Summary folder is refreshed, and
    // otherwise the open chart page is repainted.
    state.SetScheduleBuilt(false);
    if (folder == SummaryFolder) window.FolderRefresh(SummaryFolder);
    else if (QWidget* page = window.findChild<ChartPage*>()) page->update();
}

} // namespace

bool DispatchChartCommand(MainWindow& window, int id)
{
    switch (id) {
    case cmd::PrintGraph:
    // From the Summary folder, these two commands print the Summary layout.
    case cmd::PrintGraphMenu: PrintCurrentGraph(window, window.state().CurrentFolder == SummaryFolder); return true;
    case cmd::PrintGraphSummary: PrintCurrentGraph(window, true); return true;
    default: return false;
    }
}

} // namespace tv::app
