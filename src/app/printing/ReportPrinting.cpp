/*
 * Builds print pages from files in the run directory and passes them to the platform print flow.
 * Each report entry point writes or projects its data, then builds pages. A failed build or one
 * with no pages is reported in a message box and printing stops; otherwise the pages go to
 * PrintPrintable. PrintPrintable fills a print job named after the scenario and using the current
 * page setup. A PrintingMark holds state.Printing on for the whole flow and puts back its earlier
 * value afterwards. Page Setup and Printer Font store their choices with the scenario and mark it
 * changed.
 */
#include "app/printing/ReportPrinting.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "platform/FontChoice.h"
#include "platform/MessageBox.h"
#include "reports/BudgetPrintFile.h"
#include "reports/PrintedTables.h"
#include "reports/SchedulePages.h"

namespace tv::app {
namespace {

// Printing counts for BusyCheck until the flow is over, whichever way it ends.
class PrintingMark {
public:
    // The earlier value is saved, not simply cleared on exit. PrintResultsReport holds a mark and
    // PrintPrintable takes a second one, so the inner mark's destructor leaves the flag on until
    // the outer mark ends.
    explicit PrintingMark(AppState& state) : state_(state), was_(state.Printing) { state_.Printing = true; }
    ~PrintingMark() { state_.Printing = was_; }
    PrintingMark(const PrintingMark&) = delete;
    PrintingMark& operator=(const PrintingMark&) = delete;

private:
    AppState& state_;
    bool was_;
};

// A default outcome, returned when a step fails before the print flow starts.
platform::PrintOutcome Nothing() { return {}; }

// The build's failure or "Cannot print file!" when it has no page; true when there are pages.
bool PagesBuilt(QWidget* parent, const PageBuild& b)
{
    if (b.failure) {
        platform::ShowMessage(parent, *b.failure, platform::Buttons::Ok, platform::Icon::Stop);
        return false;
    }
    // A build with no failure but zero pages still shows a message, so an empty job never reaches
    // the printer.
    if (b.pages < 1) {
        platform::ShowMessage(parent, "Print Results", "Cannot print file!");
        return false;
    }
    return true;
}

} // namespace

render::PageSetup CurrentPageSetup(const AppState& state) { return render::PageSetupOf(state.Preferences); }

render::PageFurniture CurrentFurniture(const AppState& state)
{
    return render::FurnitureOf(state.scenario, state.Preferences, LocalNow());
}

platform::PrintJob ScenarioPrintJob(const AppState& state, const std::string& what)
{
    platform::PrintJob job;
    // For an untitled scenario, DocumentName gets an empty file name, so the name rests on `what`
    // alone.
    job.documentName = platform::DocumentName(what, state.Untitled() ? std::string() : state.scenario.fileName);
    const std::filesystem::path folder =
        state.Untitled() ? std::filesystem::path() : std::filesystem::path(state.scenario.fileName).parent_path();
    // PDFs go to the scenario file's folder. An untitled scenario, or a file name with no folder
    // part, falls back to the data directory.
    job.pdfFolder = folder.empty() ? state.DataDirectory : folder;
    job.setup = CurrentPageSetup(state);
    return job;
}

platform::PrintOutcome PrintPrintable(QWidget* parent, AppState& state, const render::PrintablePages& pages)
{
    PrintingMark mark(state);
    platform::PrintJob job = ScenarioPrintJob(state, pages.documentName);
    job.pageCount = pages.pageCount;
    job.drawPage = pages.draw;
    job.progressText = pages.progressText;
    job.progressCaption = "Print Schedule";
    job.pageFailureNote = pages.pageFailureNote;
    return platform::PrintPages(parent, job);
}

bool PrintResultsReport(MainWindow& window)
{
    AppState& state = window.state();
    window.FolderRefresh(ResultsFolder);
    // BusyCheck runs before the mark is taken, so it sees the Printing flag as it was before this
    // command.
    if (state.BusyCheck()) return false;
    PrintingMark mark(state);
    // The projection in PrintFile mode must run first, because BuildSchedulePages reads its output
    // from the run directory next.
    state.RunProjection(RunMode::PrintFile);
    const PageBuild b = BuildSchedulePages(state.RunDirectory, false);
    if (!PagesBuilt(&window, b)) return false;
    const auto pages = render::SchedulePrintable(state.RunDirectory, b.pages, CurrentPageSetup(state),
                                                 CurrentFurniture(state));
    // True only for a job that reports Printed; any other status returns false.
    return PrintPrintable(&window, state, pages).status == platform::PrintStatus::Printed;
}

platform::PrintOutcome PrintReport(QWidget* parent, AppState& state, int pageCount, const std::string& title,
                                   const std::string& what)
{
    auto pages = render::ReportPrintable(state.RunDirectory, pageCount, title, CurrentPageSetup(state),
                                         CurrentFurniture(state));
    // An empty `what` keeps the document name the printable was built with.
    if (!what.empty()) pages.documentName = what;
    return PrintPrintable(parent, state, pages);
}

platform::PrintOutcome PrintBudgetReport(QWidget* parent, AppState& state, const Budget& budget)
{
    // The budget is written to the run directory first, because BuildBudgetReport reads it back
    // from there.
    if (auto err = WriteBudgetPrintFile(state.RunDirectory, budget)) {
        platform::ShowMessage(parent, *err, platform::Buttons::Ok, platform::Icon::Stop);
        return Nothing();
    }
    const BudgetReportBuild b = BuildBudgetReport(state.RunDirectory);
    if (!PagesBuilt(parent, b)) return Nothing();
    return PrintReport(parent, state, b.pages, b.title, "Budget Report (" + b.title + ")");
}

platform::PrintOutcome PrintMortgageSchedule(QWidget* parent, AppState& state,
                                             const std::vector<MortgageScheduleRow>& rows)
{
    if (auto err = writeMortgageScheduleFile(state.RunDirectory, rows)) {
        platform::ShowMessage(parent, *err, platform::Buttons::Ok, platform::Icon::Stop);
        return Nothing();
    }
    const PageBuild b = BuildMortgageSchedulePages(state.RunDirectory);
    if (!PagesBuilt(parent, b)) return Nothing();
    return PrintReport(parent, state, b.pages, render::MortgageScheduleTitle);
}

platform::PrintOutcome PrintMortgageMonths(QWidget* parent, AppState& state, const std::vector<MortgageMonthRow>& months)
{
    if (auto err = writeMortgageMonthFile(state.RunDirectory, months)) {
        platform::ShowMessage(parent, *err, platform::Buttons::Ok, platform::Icon::Stop);
        return Nothing();
    }
    const PageBuild b = BuildMortgageSchedulePages(state.RunDirectory, 2); // payment number and age
    if (!PagesBuilt(parent, b)) return Nothing();
    return PrintReport(parent, state, b.pages, render::MortgageMonthsTitle, render::MortgageMonthsTitle);
}

void PageSetupCommand(QWidget* parent, AppState& state)
{
    const auto chosen = platform::EditPageSetup(parent, CurrentPageSetup(state));
    if (!chosen) return;
    render::StorePageSetup(*chosen, state.Preferences);
    // The setup is stored in both the preferences and the scenario settings, and the scenario is
    // marked modified so it is saved with the file.
    render::StorePageSetup(*chosen, state.scenario.settings);
    state.SetScenarioModified(true);
}

void PrinterFontCommand(QWidget* parent, AppState& state)
{
    // The dialog edits the scenario's first font record in place.
    FontRecord& font = state.scenario.fonts[0];
    platform::FontChoiceRequest request;
    request.title = "Printer Font";
    request.current.face = GetText(font.faceName);
    // An empty face name falls back to ReportFontFace, and a weight of zero or less falls back to
    // 400, so the dialog always opens on a usable font.
    if (request.current.face.empty()) request.current.face = ReportFontFace;
    request.current.weight = font.weight > 0 ? font.weight : 400;
    request.current.italic = font.italic != 0;
    // The chooser limits sizes to 6 through 78 points.
    request.minPoints = 6;
    request.maxPoints = 78;
    const auto chosen = platform::ChooseFont(parent, request);
    if (!chosen) return;
    SetText(font.faceName, chosen->face);
    font.weight = chosen->weight;
    font.italic = chosen->italic ? 1 : 0;
    // The size follows the page (118 columns by 63 lines); the height is kept for the record.
    font.height = -chosen->points;
    // The font is kept with the scenario: a change like any other, undone with Ctrl+Z.
    state.MarkEdited("Printer Font");
}

} // namespace tv::app
