/*
 * Tests the printed-table builders that read a temporary file from the work directory and write
 * rpage files: the budget report from pbudout.tmp and the mortgage schedule pages from psched.tmp.
 * BudgetFile writes the budget header, then the item lines and the end marker. The header is an
 * item count, a title padded to 30 characters, and a start and an end age, each on its own line.
 * Each build returns a page count and an optional failure; the budget build also returns the
 * title. The tests pin the yearly figures, age clamping, column and row paging, and the failure
 * messages.
 */
#include "reports/PrintedTables.h"

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "engine/MortgageSchedule.h"
#include "model/Text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

std::string BudgetFile(int count, int start, int end, const std::string& items)
{
    return Format("%d\n%-30s\n%3d\n%3d\n", count, "Holiday", start, end) + items + "Dooone";
}

TEST(BudgetReport, YearlyAmountsInflatedRowByRow)
{
    test::TempDir dir;
    // The line with no tab fields is skipped without a failure; the report shows the three
    // well-formed items.
    dir.write("pbudout.tmp", BudgetFile(3, 60, 62,
                                        "Food\t500.000000\t1\t0\t10.000000\n"
                                        "Car\t2000.000000\t0\t1\t0.000000\n"
                                        "bad line\n"
                                        "Rent\t800.000000\t1\t0\t0.000000\n"));
    // Total is the row sum, e.g. at 61: 6600 + 2000 + 9600 = 18200. Food grows by 1.10 per row:
    // 6000, 6600, 7260.
    BudgetReportBuild b = BuildBudgetReport(dir.path());
    EXPECT_EQ(b.pages, 1);
    // The title is read from the padded header line with the padding removed.
    EXPECT_EQ(b.title, "Holiday");
    // Food is 12 x 500 a year growing 10 % a row; Car is yearly; Rent 12 x 800.
    EXPECT_EQ(dir.read("rpage1"),
              "Age\tFood\tCar\tRent\tTotal\t\n-----------------------\n"
              " 60.0\t      6000.00\t      2000.00\t      9600.00\t     17600.00\t\n"
              " 61.0\t      6600.00\t      2000.00\t      9600.00\t     18200.00\t\n"
              " 62.0\t      7260.00\t      2000.00\t      9600.00\t     18860.00\t\n"
              "Dooone\n");
}

TEST(BudgetReport, SetsOfEightColumnsAndLongPages)
{
    test::TempDir dir;
    std::string items;
    // Nine items I0 to I8 worth 1 to 9, so every row totals 45.
    for (int i = 0; i < 9; ++i) items += Format("I%d\t%d.000000\t0\t0\t0.000000\n", i, i + 1);
    dir.write("pbudout.tmp", BudgetFile(9, 0, 130, items));
    // A start age below 1 makes the end age 1: rows for ages 0 and 1.
    BudgetReportBuild b = BuildBudgetReport(dir.path());
    // Nine items and the total make ten columns: I0 to I7 fill page 1, and I8 and Total go on page
    // 2, each page with both rows.
    EXPECT_EQ(b.pages, 2);
    EXPECT_EQ(dir.read("rpage2"), "Age\tI8\tTotal\t\n-----------------------\n"
                                  "  0.0\t         9.00\t        45.00\t\n"
                                  "  1.0\t         9.00\t        45.00\t\n"
                                  "Dooone\n");
    EXPECT_EQ(dir.read("rpage1").rfind("Age\tI0\tI1\tI2\tI3\tI4\tI5\tI6\tI7\t\n", 0), 0u);

    // An end age above 120 becomes 119: 119 rows are 56, 56 and 7 on three pages.
    dir.write("pbudout.tmp", BudgetFile(1, 1, 130, "Only\t1.000000\t0\t0\t0.000000\n"));
    // Start 1 and the clamped end 119 give ages 1 to 119, so page 2 begins at 57.0, right after
    // page 1's 56 rows.
    b = BuildBudgetReport(dir.path());
    EXPECT_EQ(b.pages, 3);
    EXPECT_EQ(test::RowLines(dir.read("rpage1")), 56);
    EXPECT_EQ(test::RowLines(dir.read("rpage3")), 7);
    EXPECT_EQ(dir.read("rpage2").rfind("Age\tOnly\tTotal\t\n-----------------------\n 57.0", 0), 0u);
}

TEST(BudgetReport, NothingBuilt)
{
    test::TempDir dir;
    BudgetReportBuild missing = BuildBudgetReport(dir.path());
    EXPECT_EQ(*missing.failure,
              (Message{"FILE OPEN ERROR", "Cannot open temporary print file - pbudout.tmp"}));
    // Counts of 0 and 31 build nothing, with no page file and no failure, while 30 below is
    // accepted.
    for (int count : {0, 31}) {
        SCOPED_TRACE(count);
        dir.write("pbudout.tmp", BudgetFile(count, 60, 62, "Food\t1\t0\t0\t0\n"));
        BudgetReportBuild b = BuildBudgetReport(dir.path());
        EXPECT_EQ(b.pages, 0);
        EXPECT_FALSE(b.failure);
        EXPECT_FALSE(dir.exists("rpage1"));
    }
}

TEST(BudgetReport, AFullBudgetOfThirtyItems)
{
    test::TempDir dir;
    std::string items;
    for (int i = 1; i <= 30; ++i) items += "Item" + std::to_string(i) + "\t1.000000\t0\t0\t0.000000\n";
    dir.write("pbudout.tmp", BudgetFile(30, 60, 61, items));
    const BudgetReportBuild b = BuildBudgetReport(dir.path());
    // 30 items and the total make 31 columns: runs of 8, 8, 8 and 7, one page each.
    EXPECT_EQ(b.pages, 4);
    // Pages 1 to 3 take Item1 to Item24 at eight each, so page 4 starts at Item25 and ends with
    // Item30 and Total.
    EXPECT_EQ(dir.read("rpage4").rfind("Age\tItem25\t", 0), 0u);
    EXPECT_NE(dir.read("rpage4").find("Item30\tTotal\t\n"), std::string::npos);
}

TEST(MortgageSchedulePages, FromTheScheduleFile)
{
    test::TempDir dir;
    plan::Event e;
    e.startAge = 40;
    plan::Mortgage m;
    m.price = 100000;
    m.ratePercent = 6;
    m.years = 30;
    e.detail = m;
    // A 100000 property at 6 % over 30 years from age 40, written to psched.tmp; an empty optional
    // means the write succeeded.
    ASSERT_FALSE(writeMortgageScheduleFile(dir.path(), fillMortgageSchedule(e, 40)).has_value());
    PageBuild b = BuildMortgageSchedulePages(dir.path());
    EXPECT_EQ(b.pages, 1);
    const std::string page = dir.read("rpage1");
    EXPECT_EQ(page.rfind("Age\tPrincipal\tInterest\tTotal Principal\tTotal Interest\tTotal Payment\t"
                         "Equity\tInflated Equity\tProperty Value\tProperty Liability\t\n"
                         "-----------------------\n"
                         "        40.00\t         0.00\t         0.00\t         0.00\t         0.00\t"
                         "         0.00\t         0.00\t         0.00\t    100000.00\t    100000.00\t\n"
                         "        41.00\t",
                         0),
              0u);
    EXPECT_EQ(page.substr(page.size() - 7), "Dooone\n");
    // Two heading lines, 31 schedule rows and the end line make 34 newlines.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 2 + 31 + 1);

    // 70 rows: 56 on the first page, the heading again over the other 14.
    std::string rows;
    // A hand-written schedule of 70 two-cell rows. Cells are reprinted as right-aligned
    // two-decimal numbers, so page 2 opens with row 56, after rows 0 to 55.
    for (int i = 0; i < 70; ++i) rows += Format("%d\t1\t\n", i);
    dir.write("psched.tmp", "A\tB\t\n" + rows + "Dooone\n");
    b = BuildMortgageSchedulePages(dir.path());
    EXPECT_EQ(b.pages, 2);
    EXPECT_EQ(dir.read("rpage2").rfind("A\tB\t\n-----------------------\n        56.00\t         1.00\t\n", 0), 0u);

    std::filesystem::remove(dir.path() / "psched.tmp");
    EXPECT_EQ(*BuildMortgageSchedulePages(dir.path()).failure,
              (Message{"FILE OPEN ERROR", "Cannot open temporary print file - psched.tmp"}));
    dir.write("psched.tmp", "A\tB\t\nDooone\n");
    std::filesystem::remove(dir.path() / "rpage1");
    // A directory where rpage1 belongs makes the page file fail to open, and the build reports
    // that failure.
    std::filesystem::create_directory(dir.path() / "rpage1"); // cannot be opened as a file
    EXPECT_EQ(*BuildMortgageSchedulePages(dir.path()).failure,
              (Message{"FILE OPEN ERROR", "Cannot temporary print file - rpage"}));
}

} // namespace
} // namespace tv
