/*
 * Checks the events report builder against hand-filled run items. Each BuildEventsReport call
 * takes a side, the run, a page variant and a work directory. It writes every record to
 * tmpfile.tmp and the chosen side's columns to page files: spage for screen, rpage for print. It
 * returns a page count and an optional failure. The tests pin the per-age totals, which items get
 * a column, how columns split into pages, and which records are dropped.
 */
#include "reports/EventsReport.h"

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

// The records of two years: totals, two events with money and one that never had any.
RunResults TwoYears()
{
    // Totals and events are added interleaved per age; tmpfile.tmp lists each age's records in
    // this same order after that age's two total lines.
    RunResults r;
    r.projectionStartAge = 30;
    test::AddYearTotal(r, 30, YearTotal::InterestEarned, 100);
    test::AddEventRecord(r, 30, "Salary", EventDeposit, 5000);
    test::AddYearTotal(r, 30, YearTotal::Taxes, 20);
    test::AddEventRecord(r, 30, "Never", EventDeposit, 0);
    test::AddYearTotal(r, 31, YearTotal::InterestEarned, 110);
    test::AddEventRecord(r, 31, "Rent", EventWithdrawal, 1200);
    test::AddYearTotal(r, 31, YearTotal::Taxes, 22);
    test::AddEventRecord(r, 31, "Never", EventDeposit, 0);
    return r;
}

TEST(EventsReport, TotalsFileAndColumns)
{
    test::TempDir dir;
    const RunResults run = TwoYears();
    PageBuild b = BuildEventsReport(EventsSide::Incoming, run, PageVariant::Screen, dir.path());
    ASSERT_FALSE(b.failure);
    EXPECT_EQ(b.pages, 1);
    // Both sides land in the flat file, category 2 for incoming and 6 for outgoing. At 30 incoming
    // is 100 + 5000 = 5100 and outgoing 20; at 31 incoming is 110 and outgoing 1200 + 22 = 1222.
    EXPECT_EQ(dir.read("tmpfile.tmp"), " 30.0\tTotal Incoming Events\t2\t      5100.00\n"
                                       " 30.0\tTotal Outgoing Events\t6\t        20.00\n"
                                       " 30.0\tInterest Earned\t2\t       100.00\n"
                                       " 30.0\tSalary\t2\t      5000.00\n"
                                       " 30.0\tTaxes\t6\t        20.00\n"
                                       " 30.0\tNever\t2\t         0.00\n"
                                       " 31.0\tTotal Incoming Events\t2\t       110.00\n"
                                       " 31.0\tTotal Outgoing Events\t6\t      1222.00\n"
                                       " 31.0\tInterest Earned\t2\t       110.00\n"
                                       " 31.0\tRent\t6\t      1200.00\n"
                                       " 31.0\tTaxes\t6\t        22.00\n"
                                       " 31.0\tNever\t2\t         0.00\n"
                                       "Dooooone\n");
    // "Never" was never above 0: no column. A missing item shows 0.00.
    EXPECT_EQ(dir.read("spage1"), "Age\tTotal Incoming Events\tInterest Earned\t         Salary\t\n"
                                  " 30.0\t5100.00\t100.00\t5000.00\t\n"
                                  " 31.0\t110.00\t110.00\t0.00\t\n"
                                  "Dooone\n");
    b = BuildEventsReport(EventsSide::Outgoing, run, PageVariant::Print, dir.path());
    EXPECT_EQ(b.pages, 1);
    // Columns follow first appearance in the records, so Taxes (age 30) comes before Rent (age
    // 31). Item headings are right-aligned to 15 characters, and the print variant adds a dashed
    // rule and a blank line under the heading.
    EXPECT_EQ(dir.read("rpage1"), "Age\tTotal Outgoing Events\t          Taxes\t           Rent\t\n"
                                  "---------------------------\n\n"
                                  " 30.0\t20.00\t20.00\t0.00\t\n"
                                  " 31.0\t1222.00\t22.00\t1200.00\t\n"
                                  "Dooone\n");
}

TEST(EventsReport, SevenColumnsASetOnPaper)
{
    test::TempDir dir;
    RunResults run;
    run.projectionStartAge = 40;
    // Two ages of nine deposits, Income 0 to Income 8, worth 10 to 18.
    for (int age = 40; age < 42; ++age)
        for (int i = 0; i < 9; ++i)
            test::AddEventRecord(run, static_cast<float>(age), "Income " + std::to_string(i), EventDeposit,
                                 10.0f + static_cast<float>(i));
    // The total and nine items: ten columns, a set of seven and a set of three.
    PageBuild b = BuildEventsReport(EventsSide::Incoming, run, PageVariant::Print, dir.path());
    // With seven columns to a printed page, page 1 holds the total and Income 0 to 5, and page 2
    // the other three at 16, 17 and 18.
    EXPECT_EQ(b.pages, 2);
    EXPECT_EQ(dir.read("rpage2"), "Age\t       Income 6\t       Income 7\t       Income 8\t\n"
                                  "---------------------------\n\n"
                                  " 40.0\t16.00\t17.00\t18.00\t\n"
                                  " 41.0\t16.00\t17.00\t18.00\t\n"
                                  "Dooone\n");
    // The screen variant does not split columns: one page whose heading ends with Income 8.
    EXPECT_EQ(BuildEventsReport(EventsSide::Incoming, run, PageVariant::Screen, dir.path()).pages, 1);
    EXPECT_NE(dir.read("spage1").find("Income 8\t\n"), std::string::npos);
}

TEST(EventsReport, Failures)
{
    test::TempDir dir;
    // A run that kept no items has no records to report.
    RunResults run;
    run.projectionStartAge = 30;
    // With items.kept still false, the build gives zero pages and the failure naming bigfile.tmp.
    PageBuild b = BuildEventsReport(EventsSide::Incoming, run, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 0);
    EXPECT_EQ(*b.failure, (Message{"FILE OPEN ERROR", "Cannot open bigfile.tmp"}));
    // Records the run files could not hold are passed over: a name with a tab or a line break,
    // an amount that is no number; an age out of range cannot index the totals.
    test::AddEventRecord(run, 30, "Tab\tbed", EventDeposit, 3);
    test::AddEventRecord(run, 30, "Two\nlines", EventDeposit, 4);
    test::AddEventRecord(run, 30, "Nan", EventDeposit, std::nanf(""));
    test::AddEventRecord(run, 9999, "Big", EventDeposit, 5);
    // Salary is the only record kept, so it alone gets a column and the age-30 total is 7, not 7
    // plus the skipped 3, 4 or 5.
    test::AddEventRecord(run, 30, "Salary", EventDeposit, 7);
    b = BuildEventsReport(EventsSide::Incoming, run, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 1);
    EXPECT_EQ(dir.read("spage1"), "Age\tTotal Incoming Events\t         Salary\t\n"
                                  " 30.0\t7.00\t7.00\t\nDooone\n");
}

} // namespace
} // namespace tv
