// Schedule and report pages drawn into a PDF and read back as text.
#include "PdfText.h"
#include "TempDir.h"
#include "model/Scenario.h"
#include "render/PageDrawing.h"
#include "render/PrintablePages.h"
#include "reports/SchedulePages.h"
#include "reports/TableReports.h"

#include <gtest/gtest.h>

#include <memory>
// GCC 12 with the sanitizers warns about std::function temporaries inside <regex> itself.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

namespace tv {
namespace {

// The furniture lines every page of these tests carries, fixed so the pages can be searched for
// them; ReportTitlesReplaceFileDateAndTime builds them from a scenario instead.
render::PageFurniture Furniture()
{
    render::PageFurniture f;
    f.fileLine = "File: plan.RET";
    f.dateLine = "Date: March 5, 2026";
    f.timeLine = "Time: 9:07:03 AM ";
    return f;
}

// Writes every page of `pages` into out.pdf in `dir` with the default page setup, expects no error
// back, and returns each sheet's text as read from the PDF; each call overwrites the same file.
std::vector<std::string> Print(const std::filesystem::path& dir, const render::PrintablePages& pages)
{
    const auto pdf = dir / "out.pdf";
    EXPECT_EQ(render::WritePdfPages(pdf, pages.documentName, {}, pages.pageCount, pages.draw), std::nullopt);
    return test::PdfPages(pdf);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Lines of a report page that are rows (they begin with an age such as "61.0").
int AgeRows(const std::string& page)
{
    // A row starts with optional spaces, digits, a point, one digit and then whitespace, so " 61.0
    // $515.00" counts but a bare "61.0" at the end of a line does not.
    static const std::regex row(R"(^\s*\d+\.\d\s)");
    int rows = 0;
    std::size_t at = 0;
    // Walks the page one line at a time; a last line without a newline ends at the page's end, and
    // `at` then steps past it to stop the loop.
    while (at < page.size()) {
        std::size_t end = page.find('\n', at);
        if (end == std::string::npos) end = page.size();
        if (std::regex_search(page.substr(at, end - at), row)) ++rows;
        at = end + 1;
    }
    return rows;
}

// Hand-filled results: `years` rows from `startAge`; `accounts` accounts named Acct0, Acct1, ...
std::unique_ptr<RunResults> Results(int years, float startAge, int accounts)
{
    // Row r column c holds r*100+c, so row 1 column 3 is 103; account a in row r holds r*1000+a,
    // so row 1 account 20 is 1020. Rows 0 to `years` are filled, capped at MaxYearRows.
    auto r = std::make_unique<RunResults>();
    r->yearRowIndex = years;
    for (int row = 0; row <= years && row < MaxYearRows; ++row) {
        r->yearTable[row][ColAge] = startAge + static_cast<float>(row);
        for (int c = 1; c < YearRowSize; ++c) r->yearTable[row][c] = static_cast<float>(row * 100 + c);
        for (int a = 0; a < accounts; ++a) r->accountBalanceTable[row][a] = static_cast<float>(row * 1000 + a);
    }
    for (int a = 0; a < accounts; ++a) r->accountNameTable.push_back("Acct" + std::to_string(a));
    r->projectionStartAge = startAge;
    return r;
}

TEST(PrintedSchedule, LongDescriptionThenJournalOnPageThree)
{
    test::TempDir dir;
    std::string print;
    for (int i = 1; i <= 70; ++i) print += " 60.0 Event " + std::to_string(i) + " - Deposit $100.00/yr.\n";
    print += "??\n" + std::string(184, '-') + "\n" + " 60.0 \t$1,000.00\t$2.00\t$3.00\t$4.00\t$5.00\t$6.00\t$7.00\n" +
             "Financial Events:\n  Salary - Deposit $53,040.00 to Checking.\n";
    dir.write("ptmpsch.dat", print);
    // Splits ptmpsch.dat into page files in the folder: events 1 to 59 on the first, events 60 to
    // 70 on the second, and the table with the journal on the third.
    const PageBuild b = BuildSchedulePages(dir.path(), false);
    ASSERT_EQ(b.pages, 3);
    const auto pages = Print(dir.path(), render::SchedulePrintable(dir.path(), b.pages, {}, Furniture()));
    ASSERT_EQ(pages.size(), 4u); // the title page and three page files

    EXPECT_TRUE(Has(pages[0], "Financial Schedule"));
    EXPECT_TRUE(Has(pages[0], "File: plan.RET"));
    // Every sheet is counted, the title page first, as the print dialog's page range counts them.
    EXPECT_TRUE(Has(pages[0], "Page 1 of 4"));

    EXPECT_TRUE(Has(pages[1], "Page 2 of 4"));
    EXPECT_TRUE(Has(pages[1], "Financial Scenario:"));
    EXPECT_TRUE(Has(pages[1], "Event 59 - Deposit"));
    // The trailing space keeps this from matching only the start of a longer event number.
    EXPECT_FALSE(Has(pages[1], "Event 60 "));

    EXPECT_TRUE(Has(pages[2], "Page 3 of 4"));
    EXPECT_TRUE(Has(pages[2], "Event 60 - Deposit"));
    EXPECT_TRUE(Has(pages[2], "Event 70 - Deposit"));
    EXPECT_FALSE(Has(pages[2], "$1,000.00"));

    EXPECT_TRUE(Has(pages[3], "Page 4 of 4"));
    EXPECT_TRUE(std::regex_search(pages[3], std::regex(R"(Investment[^\n]*Tax-Free[^\n]*Retirement)")));
    EXPECT_TRUE(std::regex_search(pages[3], std::regex(R"(60\.0\s+\$1,000\.00\s+\$2\.00[^\n]*\$7\.00)")));
    EXPECT_TRUE(Has(pages[3], "Salary - Deposit $53,040.00 to Checking."));
    for (const std::string& page : pages) {
        // No part of the marker line or the dash rule survives onto any sheet.
        EXPECT_FALSE(Has(page, "?BO"));
        EXPECT_FALSE(Has(page, "-----"));
    }
}

TEST(PrintedReports, HundredYearsOfNetWorthOnThreePages)
{
    test::TempDir dir;
    const auto results = Results(100, 20.0f, 0);
    // One hundred age rows, 20.0 to 119.0, at 48 a sheet: 48, 48 and 4, so page two begins at 20 +
    // 48 = 68.0 and page three at 116.0.
    const PageBuild b = BuildTableReport(1, *results, PageVariant::Print, dir.path());
    ASSERT_EQ(b.pages, 3);
    const auto pages =
        Print(dir.path(), render::ReportPrintable(dir.path(), b.pages, "Net Worth Report", {}, Furniture()));
    ASSERT_EQ(pages.size(), 3u);
    const int rows[] = {48, 48, 4};
    const char* first[] = {"20.0", "68.0", "116.0"};
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(AgeRows(pages[p]), rows[p]);
        EXPECT_TRUE(Has(pages[p], "Page " + std::to_string(p + 1) + " of 3"));
        EXPECT_TRUE(Has(pages[p], "Net Worth Report"));
        EXPECT_TRUE(std::regex_search(pages[p], std::regex("Net Worth[\\s\\S]*Liabilities")));
        EXPECT_TRUE(std::regex_search(pages[p], std::regex(std::string("\\n\\s*") + first[p] + "\\s")));
    }
    // Row 1 (age 21): investment field 1 = 101, tax-free 102, ...; the net worth shown is the
    // parts less liabilities, 101 + 102 + 103 + 104 + 105 - 0 = 515, whatever the table held.
    EXPECT_TRUE(std::regex_search(pages[0], std::regex(R"(21\.0\s+\$515\.00\s+\$101\.00\s+\$102\.00)")));
}

TEST(PrintedReports, TwentyThreeAccountsInRunsOfTenTenAndThree)
{
    test::TempDir dir;
    // Five rows, ages 60.0 to 64.0, repeated on each page, and 23 accounts split into runs of at
    // most ten columns.
    const auto results = Results(5, 60.0f, 23);
    const PageBuild b = BuildAccountsReport(*results, PageVariant::Print, dir.path());
    ASSERT_EQ(b.pages, 3);
    const auto pages =
        Print(dir.path(), render::ReportPrintable(dir.path(), b.pages, "Accounts Report", {}, Furniture()));
    ASSERT_EQ(pages.size(), 3u);
    const std::regex account(R"(Acct(\d+))");
    // Account numbers each page must show, in order and with no repeats.
    const std::vector<std::pair<int, int>> runs = {{0, 9}, {10, 19}, {20, 22}};
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        std::vector<int> seen;
        for (std::sregex_iterator it(pages[p].begin(), pages[p].end(), account), end; it != end; ++it)
            seen.push_back(std::stoi((*it)[1]));
        std::vector<int> expected;
        for (int a = runs[p].first; a <= runs[p].second; ++a) expected.push_back(a);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(AgeRows(pages[p]), 5);
    }
    // Age 61 of the last run: balances 1020, 1021, 1022.
    EXPECT_TRUE(std::regex_search(pages[2], std::regex(R"(61\.0\s+\$1,020\.00\s+\$1,021\.00\s+\$1,022\.00)")));
}

TEST(PrintedReports, ReportTitlesReplaceFileDateAndTime)
{
    Scenario s{};
    NewScenario(s);
    s.fileName = "/home/pat/plans/retire.RET";
    SetText(s.titles.reportTitle[0], "Plan for Pat");
    SetText(s.titles.reportTitle[1], "Prepared by Sam");
    SetText(s.titles.reportTitle[2], "Draft 3");
    const DateTime now{2026, 3, 5, 15, 4, 9};
    struct Case {
        std::uint16_t use[3];
        const char* file;
        const char* date;
        const char* time;
    };
    // A nonzero useTitle[i] puts reportTitle[i] in place of the file, date or time line; left at
    // zero, the file line shows only the file's name, not its folder.
    const Case cases[] = {
        {{0, 0, 0}, "File: retire.RET", "Date: March 5, 2026", "Time: 3:04:09 PM "},
        {{1, 1, 1}, "Plan for Pat", "Prepared by Sam", "Draft 3"},
        {{1, 0, 1}, "Plan for Pat", "Date: March 5, 2026", "Draft 3"},
        {{0, 1, 0}, "File: retire.RET", "Prepared by Sam", "Time: 3:04:09 PM "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.use[0] << c.use[1] << c.use[2]);
        for (int i = 0; i < 3; ++i) s.titles.useTitle[i] = c.use[i];
        // FurnitureOf reads the titles and choices from the scenario and the clock from `now`, so
        // each case differs only in `use`.
        const render::PageFurniture f = render::FurnitureOf(s, s.settings, now);
        EXPECT_EQ(f.fileLine, c.file);
        EXPECT_EQ(f.dateLine, c.date);
        EXPECT_EQ(f.timeLine, c.time);
    }

    // On paper: the titles stand where the file, date and time lines would.
    test::TempDir dir;
    // A one-page report file and a one-page schedule file, just enough for each printable to draw.
    dir.write("rpage1", " Age\tNet Worth\n---------------------------\n\n 60.0\t        10.00\nDooooone");
    dir.write("page1", "          Financial Scenario:\nDooooone");
    for (int i = 0; i < 3; ++i) s.titles.useTitle[i] = 1;
    const render::PageFurniture f = render::FurnitureOf(s, s.settings, now);
    const auto report = Print(dir.path(), render::ReportPrintable(dir.path(), 1, "Net Worth Report", {}, f));
    // One schedule page file gives two sheets, the title page and the page itself, so both are
    // checked.
    const auto schedule = Print(dir.path(), render::SchedulePrintable(dir.path(), 1, {}, f));
    // With all three titles on, none of the default lines may appear on any sheet.
    for (const std::string& page : {report.at(0), schedule.at(0), schedule.at(1)}) {
        EXPECT_TRUE(Has(page, "Plan for Pat"));
        EXPECT_TRUE(Has(page, "Prepared by Sam"));
        EXPECT_TRUE(Has(page, "Draft 3"));
        EXPECT_FALSE(Has(page, "File:"));
        EXPECT_FALSE(Has(page, "Date:"));
        EXPECT_FALSE(Has(page, "Time:"));
    }
}

TEST(PrintedPages, MissingPageFileOrNoRoomCannotBeDrawn)
{
    test::TempDir dir;
    dir.write("rpage1", " Age\tNet Worth\n 60.0\t10.00\nDooooone");
    // Two report pages are asked for but only rpage1 exists, so the second page cannot be drawn.
    const auto report = render::ReportPrintable(dir.path(), 2, "Net Worth Report", {}, Furniture());
    EXPECT_EQ(render::WritePdfPages(dir.path() / "a.pdf", "t", {}, 2, report.draw), render::CannotPrintPage());
    // This folder has no schedule page file, so the sheet after the title page cannot be drawn.
    const auto schedule = render::SchedulePrintable(dir.path(), 1, {}, Furniture());
    EXPECT_EQ(render::WritePdfPages(dir.path() / "b.pdf", "t", {}, 2, schedule.draw), render::CannotPrintPage());
    // Margins wider than the sheet leave nothing to draw on.
    render::PageSetup wide;
    wide.marginLeft = wide.marginRight = 4300; // 8.6 inches on an 8.5-inch sheet
    const auto squeezed = render::ReportPrintable(dir.path(), 1, "Net Worth Report", wide, Furniture());
    // The same squeezed setup is passed to both the printable and the writer, so the drawable
    // width is negative.
    EXPECT_EQ(render::WritePdfPages(dir.path() / "c.pdf", "t", wide, 1, squeezed.draw), render::CannotPrintPage());
    // A write that cannot print a page leaves no PDF behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.pdf"));
}

} // namespace
} // namespace tv
