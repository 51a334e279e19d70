// The desktop program's print flows: results schedule, REPORTS window, page setup, printer font.
#include "PdfText.h"
#include "TempDir.h"
#include "app/CommandIds.h"
#include "app/ShellFixture.h"
#include "app/printing/ReportPrinting.h"
#include "app/printing/ReportsDialog.h"
#include "platform/FontChoice.h"
#include "platform/Printing.h"
#include "model/PlanCodec.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>

#include <fstream>
// GCC 12 with the sanitizers warns about std::function temporaries inside <regex> itself.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

namespace tv {
namespace {

using platform::PrintChoice;
using platform::PrintTarget;

class PrintFlow : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Records each job's document name and answers with choice. A reset choice acts as a
        // cancelled dialog. It also checks that state->Printing is already set while the dialog is
        // up.
        platform::SetPrintDialogHook([this](const platform::PrintJob& job) {
            jobs.push_back(job.documentName);
            EXPECT_TRUE(state->Printing); // printing counts as busy while the job runs
            return choice;
        });
    }
    void TearDown() override
    {
        platform::SetPrintDialogHook({});
        platform::SetPrintCancelHook({});
        platform::SetPrintPreviewHook({});
        platform::SetPageSetupHook({});
        platform::SetFontChoiceHook({});
        ShellFixture::TearDown();
    }

    void ToPdf()
    {
        PrintChoice c;
        c.target = PrintTarget::PdfFile;
        c.pdfFile = pdf;
        choice = c;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.caption + "|" + m.text);
        return texts;
    }

    // Opens a report from its item of the Reports menu.
    app::ReportsDialog* Report(int command)
    {
        const std::vector<QAction*> items = window->actionsFor(command);
        EXPECT_EQ(items.size(), 1u);
        if (items.empty()) return nullptr;
        items.front()->trigger();
        return window->findChild<app::ReportsDialog*>();
    }

    int PageFiles() const
    {
        // Counts page1, page2 and so on in the run folder, stopping at the first missing number.
        int n = 0;
        while (std::filesystem::exists(state->RunFile("page" + std::to_string(n + 1)))) ++n;
        return n;
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::optional<PrintChoice> choice;
    std::vector<std::string> jobs;
    // The process id in the name keeps test runs in separate processes from sharing a file. Each
    // test removes it after reading it.
    std::filesystem::path pdf = std::filesystem::temp_directory_path() / ("tv_print_" + std::to_string(::getpid()) + ".pdf");
};

TEST_F(PrintFlow, PrintResultsReportPrintsTheTitlePageAndEverySchedulePage)
{
    Start({QString::fromStdString(Example("couple").string())});
    ToPdf();
    window->DispatchCommand(app::cmd::PrintResults);
    // One job, named after the scenario's file.
    EXPECT_EQ(jobs, (std::vector<std::string>{"Financial Schedule - couple"}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(state->Printing);
    // Printing the results switches the window to the results folder.
    EXPECT_EQ(window->currentFolder(), app::ResultsFolder);
    const int pageFiles = PageFiles();
    ASSERT_GT(pageFiles, 2);
    const auto pages = test::PdfPages(pdf);
    std::filesystem::remove(pdf);
    // One PDF page per page file plus a title page. For example, 3 page files give 4 sheets, and
    // the last reads "Page 4 of 4".
    ASSERT_EQ(static_cast<int>(pages.size()), pageFiles + 1);
    EXPECT_TRUE(Has(pages[0], "Financial Schedule"));
    EXPECT_TRUE(Has(pages[0], "Pat and Sam Morgan - Retirement Plan")); // the couple's first report title
    // Sheets are counted with the title page, as the print dialog counts them.
    const std::string sheets = std::to_string(pageFiles + 1);
    EXPECT_TRUE(Has(pages[1], "Page 2 of " + sheets));
    EXPECT_TRUE(Has(pages[2], "Salary (Pat) - Deposit $53,040.00 to Checking."));
    EXPECT_TRUE(Has(pages.back(), "Page " + sheets + " of " + sheets));

    // A cancelled print dialog prints nothing and says nothing.
    choice.reset();
    window->DispatchCommand(app::cmd::PrintResults);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(state->Printing);
}

TEST_F(PrintFlow, PreviewShowsEveryPage)
{
    Start({QString::fromStdString(Example("young-saver").string())});
    PrintChoice c;
    c.target = PrintTarget::Preview;
    choice = c;
    int previewed = -1;
    // The preview dialog is handed to this hook. updatePreview renders the pages, so pageCount is
    // correct before it is read.
    platform::SetPrintPreviewHook([&](QPrintPreviewDialog& preview) {
        auto* widget = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        widget->updatePreview();
        previewed = widget->pageCount();
        // Print from the preview: the print dialog comes up and this time writes a PDF.
        ToPdf();
        // Triggering Print inside the preview raises the print dialog a second time.
        for (QAction* action : preview.findChildren<QAction*>())
            if (action->text() == QLatin1String("Print")) action->trigger();
    });
    window->DispatchCommand(app::cmd::PrintResults);
    const int pageFiles = PageFiles();
    EXPECT_EQ(previewed, pageFiles + 1);
    // Two jobs: one for the preview and one for the print started from it.
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(static_cast<int>(test::PdfPages(pdf).size()), pageFiles + 1);
    std::filesystem::remove(pdf);
    EXPECT_FALSE(state->Printing);
}

TEST_F(PrintFlow, ReportWindowListsThePrintsAndShowsTheSelectedAge)
{
    Start({QString::fromStdString(Example("couple").string())});
    app::ReportsDialog* report = Report(app::cmd::ReportNetWorth);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle().toStdString(), "Net Worth Report");
    const auto* model = report->model();
    std::vector<std::string> headings;
    for (int c = 0; c < model->columnCount(); ++c)
        headings.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headings, (std::vector<std::string>{"Age", "Net Worth", "Investment Accounts", "Tax-Free Accounts",
                                                  "Retirement Accounts", "Asset Accounts", "Equity Accounts",
                                                  "Liabilities"}));
    // One row per year line of the last run.
    EXPECT_EQ(model->rowCount(), state->LastRun->yearRowIndex);
    // The couple at 60: $986,000.00 net worth (the first schedule line).
    EXPECT_EQ(model->index(0, 1).data().toString().toStdString(), "$986,000.00");
    // The Net Worth report keeps the print-selected-age button hidden.
    EXPECT_FALSE(report->printSelectedAgeButton()->isVisible());

    // Another tool cannot open while the report window is up.
    window->DispatchCommand(app::cmd::ReportIncoming);
    // Still one report window after the second command.
    EXPECT_EQ(window->findChildren<app::ReportsDialog*>().size(), 1);

    report->table()->selectRow(2);
    // Rows start at age 60.0, so row 2 shows 62.0.
    EXPECT_EQ(report->selectedAgeField()->text().toStdString(), "62.0");

    ToPdf();
    // The print button prints the whole table.
    report->printButton()->click();
    const auto pages = test::PdfPages(pdf);
    std::filesystem::remove(pdf);
    ASSERT_EQ(pages.size(), 1u); // 36 years fit one page
    EXPECT_TRUE(Has(pages[0], "Net Worth Report"));
    EXPECT_TRUE(Has(pages[0], "Page 1 of 1"));
    EXPECT_TRUE(Has(pages[0], "$986,000.00"));
    EXPECT_TRUE(Messages().empty());
    report->close();
}

TEST_F(PrintFlow, PrintSelectedAgeOnTheAccountMoneyReport)
{
    Start({QString::fromStdString(Example("couple").string())});
    app::ReportsDialog* report = Report(app::cmd::ReportAccountsFlows);
    ASSERT_NE(report, nullptr);
    QPushButton* printAge = report->printSelectedAgeButton();
    EXPECT_FALSE(printAge->isHidden());
    // The button shows but stays disabled until a row is selected.
    EXPECT_FALSE(printAge->isEnabled());
    // Rows come in pairs per age: "60.0-I", "60.0-O", "61.0-I", ...
    report->table()->selectRow(2);
    // Row 2 is the third row of the pairs: 61.0, incoming.
    EXPECT_EQ(report->selectedAgeField()->text().toStdString(), "61.0-I");
    EXPECT_TRUE(printAge->isEnabled());
    ToPdf();
    printAge->click();
    const auto pages = test::PdfPages(pdf);
    std::filesystem::remove(pdf);
    ASSERT_EQ(pages.size(), 2u); // by account kind, then by group
    EXPECT_TRUE(Has(pages[0], "Accounts Incoming Report -- Age 61"));
    EXPECT_TRUE(Has(pages[0], "Sub Total --"));
    EXPECT_TRUE(Has(pages[1], "Page 2 of 2"));
    EXPECT_TRUE(Messages().empty());
    report->close();
}

TEST_F(PrintFlow, CancelAndMissingPagesEndTheJobWithItsMessage)
{
    Start();
    // Writes rpage1 to rpage5, each with a heading line, one age row from 61.0 to 65.0, and a
    // closing line.
    for (int p = 1; p <= 5; ++p)
        std::ofstream(state->RunFile("rpage" + std::to_string(p))) << " Age\tNet Worth\n 6" << p << ".0\t10.00\nDooooone";
    ToPdf();
    std::vector<int> drawn;
    platform::SetPrintCancelHook([&](int pages) {
        drawn.push_back(pages);
        return pages == 2;
    });
    // Prints five report pages. The cancel hook stops the job after page 2.
    EXPECT_EQ(app::PrintReport(window.get(), *state, 5, "Net Worth Report").status,
              platform::PrintStatus::StoppedByUser);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    // Printing is cleared and no PDF is left after the stop.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Print Error|Cannot print page!"}));
    EXPECT_FALSE(state->Printing);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    platform::SetPrintCancelHook({});
    messages.clear();
    // Without rpage3, page 3 cannot be drawn. The job ends as PageFailed with the same message and
    // no PDF.
    std::filesystem::remove(state->RunFile("rpage3"));
    EXPECT_EQ(app::PrintReport(window.get(), *state, 5, "Net Worth Report").status,
              platform::PrintStatus::PageFailed);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Print Error|Cannot print page!"}));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintFlow, BudgetReportAndMortgageSchedulePrint)
{
    Start({QString::fromStdString(Example("couple").string())});
    ToPdf();
    EXPECT_EQ(app::PrintBudgetReport(window.get(), *state, state->scenario.budgets[0]).status,
              platform::PrintStatus::Printed);
    auto pages = test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(Has(pages[0], "Retirement Living")); // the budget's name is the title
    EXPECT_TRUE(Has(pages[0], "Groceries"));
    // Groceries at 66: $10,200.00 a year raised by its 3% inflation.
    EXPECT_TRUE(Has(pages[0], "$10,506.00"));
    EXPECT_TRUE(Has(pages.back(), "Total"));

    // An empty budget has nothing to print.
    Budget empty{};
    // An empty budget gives DialogCancelled as its status, along with a "Cannot print file!"
    // message.
    EXPECT_EQ(app::PrintBudgetReport(window.get(), *state, empty).status, platform::PrintStatus::DialogCancelled);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Print Results|Cannot print file!"}));

    const ScenarioEvent* mortgage = nullptr;
    // Keeps the last mortgage event found in the event list.
    for (int i = 0; i < state->scenario.eventCount; ++i)
        if (state->scenario.events[i].kind == EventMortgage) mortgage = &state->scenario.events[i];
    ASSERT_NE(mortgage, nullptr);
    // The schedule rows come from the decoded event and the scenario's start age.
    const auto rows = fillMortgageSchedule(plan::DecodeEvent(*mortgage), state->scenario.initial.startAge);
    EXPECT_EQ(app::PrintMortgageSchedule(window.get(), *state, rows).status, platform::PrintStatus::Printed);
    pages = test::PdfPages(pdf);
    std::filesystem::remove(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(Has(pages[0], "Mortgage Schedule"));
    EXPECT_TRUE(Has(pages[0], "$6,332.86")); // the home loan's first-year principal
}

TEST_F(PrintFlow, PageSetupAndPrinterFontAreKeptWithTheScenario)
{
    Start({QString::fromStdString(Example("couple").string())});
    render::PageSetup asked;
    platform::SetPageSetupHook([&](const render::PageSetup& current) {
        asked = current;
        render::PageSetup chosen;
        chosen.marginLeft = 750;
        chosen.marginTop = 500;
        chosen.marginRight = 750;
        chosen.marginBottom = 600;
        chosen.landscape = true;
        return std::optional<render::PageSetup>(chosen);
    });
    window->DispatchCommand(app::cmd::PageSetup);
    // The hook receives the current setup: a left margin of 1000, portrait.
    EXPECT_EQ(asked.marginLeft, 1000);
    EXPECT_FALSE(asked.landscape);
    // The chosen margins go into both the preferences and the scenario's settings, and landscape
    // is stored as printOrientation 2.
    for (const SettingsBlock* s : {&state->Preferences, &state->scenario.settings}) {
        EXPECT_EQ(s->marginLeft, 750);
        EXPECT_EQ(s->marginTop, 500);
        EXPECT_EQ(s->marginRight, 750);
        EXPECT_EQ(s->marginBottom, 600);
        EXPECT_EQ(s->printOrientation, 2);
    }
    // Changing the page setup counts as an edit to the scenario.
    EXPECT_TRUE(state->ScenarioModified());

    platform::SetFontChoiceHook([](const platform::FontChoiceRequest& r) {
        EXPECT_EQ(r.current.face, "Lucida");
        platform::FontChoiceValue v;
        v.face = "DejaVu Sans Mono";
        v.weight = 700;
        v.points = 99; // above the printer's 78 points
        return std::optional<platform::FontChoiceValue>(v);
    });
    window->DispatchCommand(app::cmd::PrinterFont);
    EXPECT_EQ(GetText(state->scenario.fonts[0].faceName), "DejaVu Sans Mono");
    EXPECT_EQ(state->scenario.fonts[0].weight, 700);
    // The 99 points asked for are capped at 78 and stored as -78.
    EXPECT_EQ(state->scenario.fonts[0].height, -78);

    // The schedule now prints on landscape sheets.
    ToPdf();
    window->DispatchCommand(app::cmd::PrintResults);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Collects pdfinfo's output. If popen fails, the result is an empty string, and the search
    // below then fails.
    const std::string info = [&] {
        std::string out;
        FILE* p = popen(("pdfinfo '" + pdf.string() + "'").c_str(), "r");
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p)) out += buf;
        if (p) pclose(p);
        return out;
    }();
    std::filesystem::remove(pdf);
        std::smatch size;
    // Captures the page width and height, in that order, from pdfinfo's "Page size" line.
    ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) << info;
    EXPECT_GT(std::stod(size[1]), std::stod(size[2])); // wider than high
}

TEST(PageFilesOnClose, EveryNumberedPageIsDeleted)
{
    test::TempDir dir;
    // 116 page files, 60 rpage files and spage1 are created. Every one must go, and the scenario
    // file must stay.
    for (int i = 1; i <= 116; ++i) dir.write("page" + std::to_string(i), "x");
    for (int i = 1; i <= 60; ++i) dir.write("rpage" + std::to_string(i), "x");
    dir.write("spage1", "x");
    dir.write("plan.RET", "kept");
    app::MainWindow::DeleteTemporaryFiles(dir.path());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"plan.RET"}));
}

} // namespace
} // namespace tv
