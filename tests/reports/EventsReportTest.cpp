#include "reports/EventsReport.h"

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "model/Text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

const std::string BigFile = " 30.0\tInterest Earned\t2\t       100.00\n"
                            " 30.0\tSalary\t2\t      5000.00\n"
                            " 30.0\tTaxes\t6\t        20.00\n"
                            " 30.0\tNever\t2\t         0.00\n"
                            " 31.0\tInterest Earned\t2\t       110.00\n"
                            " 31.0\tRent\t6\t      1200.00\n"
                            " 31.0\tTaxes\t6\t        22.00\n"
                            " 31.0\tNever\t2\t         0.00\n"
                            "Dooone\n";

TEST(EventsReport, TotalsFileAndColumns)
{
    test::TempDir dir;
    dir.write("bigfile.tmp", BigFile);
    PageBuild b = BuildEventsReport(EventsSide::Incoming, 30, PageVariant::Screen, dir.path());
    ASSERT_FALSE(b.failure);
    EXPECT_EQ(b.pages, 1);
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
    b = BuildEventsReport(EventsSide::Outgoing, 30, PageVariant::Print, dir.path());
    EXPECT_EQ(b.pages, 1);
    EXPECT_EQ(dir.read("rpage1"), "Age\tTotal Outgoing Events\t          Taxes\t           Rent\t\n"
                                  "---------------------------\n\n"
                                  " 30.0\t20.00\t20.00\t0.00\t\n"
                                  " 31.0\t1222.00\t22.00\t1200.00\t\n"
                                  "Dooone\n");
}

TEST(EventsReport, SevenColumnsASetOnPaper)
{
    test::TempDir dir;
    std::string big;
    for (int age = 40; age < 42; ++age)
        for (int i = 0; i < 9; ++i) big += Format("%5.1f\tIncome %d\t2\t%13.2f\n", age * 1.0, i, 10.0 + i);
    dir.write("bigfile.tmp", big + "Dooone\n");
    // The total and nine items: ten columns, a set of seven and a set of three.
    PageBuild b = BuildEventsReport(EventsSide::Incoming, 40, PageVariant::Print, dir.path());
    EXPECT_EQ(b.pages, 2);
    EXPECT_EQ(dir.read("rpage2"), "Age\t       Income 6\t       Income 7\t       Income 8\t\n"
                                  "---------------------------\n\n"
                                  " 40.0\t16.00\t17.00\t18.00\t\n"
                                  " 41.0\t16.00\t17.00\t18.00\t\n"
                                  "Dooone\n");
    EXPECT_EQ(BuildEventsReport(EventsSide::Incoming, 40, PageVariant::Screen, dir.path()).pages, 1);
    EXPECT_NE(dir.read("spage1").find("Income 8\t\n"), std::string::npos);
}

TEST(EventsReport, Failures)
{
    test::TempDir dir;
    PageBuild b = BuildEventsReport(EventsSide::Incoming, 30, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 0);
    EXPECT_EQ(*b.failure, (Message{"FILE OPEN ERROR", "Cannot open bigfile.tmp"}));
    // Damaged lines are passed over; an age out of range cannot index the totals.
    dir.write("bigfile.tmp", "garbage\n 9999.0\tBig\t2\t5.00\n 30.0\tSalary\t2\t7.00\n");
    b = BuildEventsReport(EventsSide::Incoming, 30, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 1);
    EXPECT_EQ(dir.read("spage1"), "Age\tTotal Incoming Events\t         Salary\t\n"
                                  " 30.0\t7.00\t7.00\t\nDooone\n");
}

} // namespace
} // namespace tv
