// What each print is called and how it reads on paper: the document and PDF names of every print
// flow, the preview as a step of the print dialog, the page numbers the dialog's range asks for,
// red flags in red, budget marks under their columns and the budget report's total beside its
// items.
#include "PdfText.h"
#include "../app_calculators/CalculatorSupport.h"
#include "app/CommandIds.h"
#include "app/ShellFixture.h"
#include "app/printing/ReportPrinting.h"
#include "app/printing/ReportsDialog.h"
#include "platform/Printing.h"
#include "model/PlanCodec.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <QTimer>

#include <QPrintPreviewDialog>

#include <cmath>
#include <cstring>
#include <regex>
#include <deque>
#include <fstream>
#include <sstream>

namespace tv {
namespace {

using platform::PrintChoice;
using platform::PrintJob;
using platform::PrintTarget;

class PrintedDocuments : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        pdf = dir / "out.pdf";
        platform::SetPrintDialogHook([this](const PrintJob& job) -> std::optional<PrintChoice> {
            jobs.push_back(job);
            if (printAnswers.empty()) return std::nullopt;
            std::optional<PrintChoice> next = printAnswers.front();
            printAnswers.pop_front();
            return next;
        });
        Start({QString::fromStdString(Example("couple").string())});
    }
    void TearDown() override
    {
        platform::SetPrintDialogHook({});
        platform::SetPrintPreviewHook({});
        ShellFixture::TearDown();
    }

    void ToPdf(int from = 0, int to = 0)
    {
        PrintChoice c;
        c.target = PrintTarget::PdfFile;
        c.pdfFile = pdf;
        c.fromPage = from;
        c.toPage = to;
        printAnswers.push_back(c);
    }

    // The PDF's own title, as a PDF reader shows it.
    std::string PdfTitle() const
    {
        std::string out;
        FILE* p = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p))
            if (std::strncmp(buf, "Title:", 6) == 0) out = buf + 6;
        if (p) pclose(p);
        out.erase(0, out.find_first_not_of(' '));
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    int PageFiles() const
    {
        int n = 0;
        while (std::filesystem::exists(state->RunFile("page" + std::to_string(n + 1)))) ++n;
        return n;
    }

    // Page `index` of a job drawn as the printer would, on a letter sheet at 100 dots per inch.
    static QImage Sheet(const PrintJob& job, int index)
    {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.setDotsPerMeterX(3937);
        image.setDotsPerMeterY(3937);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(job.drawPage(painter, index)) << index;
        return image;
    }
    static int RedPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++n;
            }
        return n;
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    std::deque<std::optional<PrintChoice>> printAnswers;
    std::vector<PrintJob> jobs;
    std::filesystem::path pdf;
};

// The couple's home loan opened from its line in the Scenario folder (Enter), its schedule shown payment
// by payment, and Print: the paper shows the payments, as the window does.
TEST_F(PrintedDocuments, TheMonthlyMortgageViewPrintsItsPayments)
{
    window->resize(1200, 800);
    window->show();
    window->FolderRefresh(app::ScenarioFolder);
    auto* list = window->findChild<QTableWidget*>(QStringLiteral("eventList"));
    ASSERT_NE(list, nullptr);
    const QList<QTableWidgetItem*> found = list->findItems(QStringLiteral("Family home"), Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    const ScenarioEvent* home = nullptr;
    for (int i = 0; i < state->scenario.eventCount; ++i)
        if (std::strncmp(state->scenario.events[i].description, "Family home", 11) == 0) home = &state->scenario.events[i];
    ASSERT_NE(home, nullptr);
    // The first payment, worked out here: the level monthly payment to the cent (the $977.96 the
    // Scenario folder states), a month's interest on the whole loan, the rest to principal.
    const double owed = static_cast<double>(home->amount) - home->secondAmount;
    const double r = static_cast<double>(home->rate) / 100.0 / 12.0;
    const int payments = 12 * home->years;
    const long long paymentCents = std::llround(owed * r / (1.0 - std::pow(1.0 + r, -payments)) * 100.0);
    const long long interestCents = std::llround(owed * r * 100.0);
    char interest[32], principal[32];
    std::snprintf(interest, sizeof interest, "$%lld.%02lld", interestCents / 100, interestCents % 100);
    std::snprintf(principal, sizeof principal, "$%lld.%02lld", (paymentCents - interestCents) / 100,
                  (paymentCents - interestCents) % 100);

    bool ticked = false;
    test::OnNextModal([&](QDialog* mortgage) {
        EXPECT_EQ(mortgage->objectName(), "mortgage");
        test::OnNextModal([&](QDialog* schedule) {
            auto* monthly = schedule->findChild<QCheckBox*>(QStringLiteral("monthly"));
            ASSERT_NE(monthly, nullptr);
            monthly->click();
            ticked = monthly->isChecked();
            ToPdf();
            test::Press(schedule, "print");
            test::Press(schedule, "ok");
        });
        test::Press(mortgage, "schedule");
    });
    list->setFocus();
    list->selectRow(found[0]->row());
    QTest::keyClick(list, Qt::Key_Return); // Enter edits the selected event
    ASSERT_TRUE(ticked);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].documentName, "Monthly Mortgage Schedule - couple");
    EXPECT_EQ(PdfTitle(), "Monthly Mortgage Schedule - couple");

    // One line per payment: its number, the age, then the amounts in the money form.
    const std::regex paymentLine(R"(^\s*(\d+)\s+(\d+)\s+(\$[\d,]+\.\d\d)\s+(\$[\d,]+\.\d\d)\s.*?(\$[\d,]+\.\d\d)\s*$)");
    int lines = 0, last = 0;
    std::string lastOwed;
    bool firstSeen = false;
    for (const std::string& page : test::PdfPages(pdf)) {
        EXPECT_TRUE(Has(page, "Month")) << "every page has the heading";
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, paymentLine)) continue;
            ++lines;
            EXPECT_EQ(std::stoi(m[1]), last + 1) << line;
            last = std::stoi(m[1]);
            if (last == 1) {
                firstSeen = true;
                EXPECT_EQ(m[2].str(), "60") << "the age, not money";
                EXPECT_EQ(m[3].str(), std::string(principal)) << line;
                EXPECT_EQ(m[4].str(), std::string(interest)) << line;
            }
            lastOwed = m[5];
        }
    }
    EXPECT_TRUE(firstSeen);
    EXPECT_EQ(lines, payments);
    EXPECT_EQ(lastOwed, "$0.00");
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintedDocuments, EachPrintIsNamedAfterWhatItIsAndTheScenario)
{
    struct Case {
        std::function<void()> print;
        std::string name;
    };
    const Budget budget = state->scenario.budgets[0];
    const ScenarioEvent* mortgage = nullptr;
    for (int i = 0; i < state->scenario.eventCount; ++i)
        if (state->scenario.events[i].kind == EventMortgage) mortgage = &state->scenario.events[i];
    ASSERT_NE(mortgage, nullptr);
    const auto rows = fillMortgageSchedule(plan::DecodeEvent(*mortgage), state->scenario.initial.startAge);
    const std::vector<Case> cases = {
        {[&] { window->DispatchCommand(app::cmd::PrintResults); }, "Financial Schedule - couple"},
        {[&] {
             window->actionsFor(app::cmd::ReportNetWorth).front()->trigger();
             auto* report = window->findChild<app::ReportsDialog*>();
             ASSERT_NE(report, nullptr);
             report->printButton()->click();
             report->close(); // and gone: the next print is not kept waiting by it
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         "Net Worth Report - couple"},
        {[&] { app::PrintBudgetReport(window.get(), *state, budget); }, "Budget Report (Retirement Living) - couple"},
        {[&] { app::PrintMortgageSchedule(window.get(), *state, rows); }, "Mortgage Schedule - couple"},
        {[&] {
             window->FolderRefresh(app::NetWorthFolder);
             window->actionsFor(app::cmd::PrintGraphMenu).front()->trigger();
         },
         "Net Worth Graph - couple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobs.clear();
        std::filesystem::remove(pdf);
        ToPdf();
        c.print();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].documentName, c.name);
        // The print dialog offers the PDF under that name beside the scenario.
        EXPECT_EQ(platform::DefaultPdfFile(jobs[0]), dir / (c.name + ".pdf"));
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_EQ(PdfTitle(), c.name);
    }
    EXPECT_TRUE(messages.empty());

    // A name that has no place in a file name is made one.
    PrintJob odd;
    odd.documentName = "Incoming/Outgoing Graph - a:b";
    odd.pdfFolder = dir;
    EXPECT_EQ(platform::DefaultPdfFile(odd), dir / "Incoming_Outgoing Graph - a_b.pdf");
}

TEST_F(PrintedDocuments, ClosingThePreviewGoesBackToThePrintDialog)
{
    PrintChoice preview;
    preview.target = PrintTarget::Preview;
    int previews = 0;
    platform::SetPrintPreviewHook([&](QPrintPreviewDialog&) { ++previews; }); // looked at and closed
    // Preview, close it, preview again, close it, then print to a PDF from the dialog.
    printAnswers = {preview, preview};
    ToPdf();
    window->DispatchCommand(app::cmd::PrintResults);
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(jobs.size(), 3u) << "the print dialog came back after each preview";
    EXPECT_EQ(static_cast<int>(test::PdfPages(pdf).size()), PageFiles() + 1);
    EXPECT_FALSE(state->Printing);

    // Cancelling the dialog that came back prints nothing.
    std::filesystem::remove(pdf);
    jobs.clear();
    printAnswers = {preview};
    window->DispatchCommand(app::cmd::PrintResults);
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintedDocuments, PagesAreCountedAsTheDialogCountsThem)
{
    // Pages 2 to 3 of the schedule: the sheets after the title page, headed as the dialog named them.
    ToPdf(2, 3);
    window->DispatchCommand(app::cmd::PrintResults);
    const int sheets = PageFiles() + 1;
    ASSERT_GT(sheets, 3);
    const auto pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(Has(pages[0], "Page 2 of " + std::to_string(sheets))) << pages[0].substr(0, 300);
    EXPECT_TRUE(Has(pages[1], "Page 3 of " + std::to_string(sheets)));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pageCount, sheets);
    EXPECT_EQ(jobs[0].progressText(0), "   Now printing Page 1 of " + std::to_string(sheets) + ".....");

    // The whole schedule: the title page is page 1.
    ToPdf();
    window->DispatchCommand(app::cmd::PrintResults);
    const auto all = test::PdfPages(pdf);
    ASSERT_EQ(static_cast<int>(all.size()), sheets);
    EXPECT_TRUE(Has(all.front(), "Page 1 of " + std::to_string(sheets)));
    EXPECT_TRUE(Has(all.back(), "Page " + std::to_string(sheets) + " of " + std::to_string(sheets)));
}

TEST_F(PrintedDocuments, RedFlagsPrintRed)
{
    printAnswers.push_back(std::nullopt); // the dialog is only looked at
    window->DispatchCommand(app::cmd::PrintResults);
    ASSERT_EQ(jobs.size(), 1u);
    // The page file with the red flags at the end of the couple's schedule, and one without any.
    int flagged = 0, plain = 0;
    for (int p = 1; p <= PageFiles(); ++p) {
        std::ifstream in(state->RunFile("page" + std::to_string(p)));
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (Has(all, "Red flags at age")) flagged = p;
        else if (!Has(all, "depleted") && !Has(all, "$-") && !Has(all, "penalty") && !Has(all, "Penalties Paid") && plain == 0)
            plain = p;
    }
    ASSERT_GT(flagged, 0);
    ASSERT_GT(plain, 0);
    EXPECT_GT(RedPixels(Sheet(jobs[0], flagged)), 200);
    EXPECT_EQ(RedPixels(Sheet(jobs[0], plain)), 0);
    EXPECT_EQ(RedPixels(Sheet(jobs[0], 0)), 0) << "the title page";
}

TEST_F(PrintedDocuments, BudgetMarksUnderTheirColumnsAndTheTotalBesideTheItems)
{
    // The budget window's Print: its items with "X" under Monthly and Track.
    ToPdf();
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("print"))->click();
        dialog->reject();
    });
    window->DispatchCommand(app::cmd::BudgetFirst);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].documentName, "Budget Items (Retirement Living) - couple");
    auto pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::istringstream lines(pages[0]);
    std::string line, heading;
    std::size_t monthly = 0, track = 0;
    int marked = 0;
    while (std::getline(lines, line)) {
        if (Has(line, "Monthly") && Has(line, "Track")) {
            heading = line;
            monthly = line.find("Monthly") + 3; // the middle of the heading
            track = line.find("Track") + 2;
            continue;
        }
        if (heading.empty() || !Has(line, "Groceries")) continue;
        // Groceries is monthly and tracked: its two marks stand under the middle of the headings.
        std::vector<std::size_t> marks;
        for (std::size_t at = line.find(" X"); at != std::string::npos; at = line.find(" X", at + 1)) marks.push_back(at + 1);
        ASSERT_EQ(marks.size(), 2u) << line;
        EXPECT_LE(std::abs(static_cast<long>(marks[0]) - static_cast<long>(monthly)), 2) << heading << "\n" << line;
        EXPECT_LE(std::abs(static_cast<long>(marks[1]) - static_cast<long>(track)), 2) << heading << "\n" << line;
        ++marked;
    }
    EXPECT_EQ(marked, 1);

    // The budget report of its eight items: the total column on the page of the items it adds up.
    ToPdf();
    app::PrintBudgetReport(window.get(), *state, state->scenario.budgets[0]);
    pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u) << "36 ages, eight items and the total fit one page";
    for (const char* column : {"Groceries", "Dining Out", "Total"}) EXPECT_TRUE(Has(pages[0], column)) << column;
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace tv
