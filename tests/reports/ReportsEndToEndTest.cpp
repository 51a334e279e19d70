#include "reports/Reports.h"

#include "TempDir.h"
#include "model/Text.h"
#include "reports/SchedulePages.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Ages 60 to 64; an investment account of 10000 at 5 % and a retirement account of 20000 at
// 4 % in the group "Nest"; a salary deposit of 1000 a year at 60 to 62; tax 20 %.
void SmallScenario(Scenario& s)
{
    NewScenario(s);
    s.initial.startAge = 60;
    s.initial.endAge = 64;
    s.initial.taxRate = 20;
    s.initial.inflationRate = 0;
    s.accounts.count = 2;
    const char* names[2] = {"Brokerage", "IRA"};
    const int kinds[2] = {2, 3};
    const float amounts[2] = {10000, 20000};
    const float rates[2] = {5, 4};
    for (int a = 0; a < 2; ++a) {
        Account& acc = s.account(a);
        SetText(acc.name, names[a]);
        SetText(acc.accessOrderText, std::to_string(a + 1));
        acc.kind = static_cast<std::uint16_t>(kinds[a]);
        acc.initialAmount = amounts[a];
        acc.initialRate = rates[a];
        acc.id = static_cast<std::uint16_t>(a + 1);
        acc.group = 1;
    }
    s.accounts.tail.nextAccountId = 3;
    SetText(s.groups.groupName[1], "Nest");
    ScenarioEvent& e = s.events[0];
    e.kind = 2;
    e.startAge = 60;
    e.endAge = 62;
    e.amount = 1000;
    e.account = 1;
    SetText(e.description, "Salary");
    s.eventCount = 1;
    RecomputeInitialTotals(s);
}

TEST(ReportsFromARun, EveryKindBuildsFromTheRunFiles)
{
    test::TempDir dir;
    auto s = std::make_unique<Scenario>();
    SmallScenario(*s);
    RunOptions options;
    RunContext context;
    context.workDir = dir.path();
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(*s, options, context, *results), 1);
    ASSERT_GE(results->yearRowIndex, 4);

    for (const ReportInfo& info : ReportTable()) {
        SCOPED_TRACE(info.cliName);
        PageBuild b = BuildReport(info.kind, *s, *results, PageVariant::Screen, dir.path());
        EXPECT_FALSE(b.failure);
        EXPECT_EQ(b.pages, 1);
        EXPECT_FALSE(ReadPageTable(dir.path() / "spage1").empty());
    }
    // The first year: 10000 + 500 interest + 1000 deposit in the brokerage account opening 61.
    BuildReport(ReportKind::Accounts, *s, *results, PageVariant::Screen, dir.path());
    auto rows = ReadPageTable(dir.path() / "spage1");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{" Age", "Brokerage", "IRA"}));
    EXPECT_EQ(rows[1][0], " 60.0");
    EXPECT_EQ(rows[1][1], "     10000.00");
    EXPECT_EQ(rows[1][2], "     20000.00");

    BuildReport(ReportKind::Groups, *s, *results, PageVariant::Screen, dir.path());
    rows = ReadPageTable(dir.path() / "spage1");
    EXPECT_EQ(rows[0], (std::vector<std::string>{" Age", "Nest"}));
    EXPECT_EQ(rows[1][1], "     30000.00");

    BuildReport(ReportKind::IncomingEvents, *s, *results, PageVariant::Screen, dir.path());
    const std::string events = test::TempDir::ReadFile(dir.path() / "spage1");
    EXPECT_NE(events.find("Salary"), std::string::npos);
    EXPECT_NE(events.find("Interest Earned"), std::string::npos);

    BuildReport(ReportKind::AccountMoney, *s, *results, PageVariant::Screen, dir.path());
    rows = ReadPageTable(dir.path() / "spage1");
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Age", "Brokerage", "IRA", "Total"}));
    EXPECT_EQ(rows[1][0], " 60.0-I");
}

TEST(ReportsFromARun, SchedulePagesFromThePrintFile)
{
    test::TempDir dir;
    auto s = std::make_unique<Scenario>();
    SmallScenario(*s);
    RunOptions options;
    RunContext context;
    context.workDir = dir.path();
    context.mode = RunMode::PrintFile;
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(*s, options, context, *results), 1);
    PageBuild b = BuildSchedulePages(dir.path(), false);
    ASSERT_FALSE(b.failure);
    EXPECT_GE(b.pages, 2); // the description, then the journal from a new page
    const std::string page2 = test::TempDir::ReadFile(dir.path() / "page2");
    EXPECT_EQ(page2.rfind("?BO\n", 0), 0u);
    EXPECT_NE(page2.find("          60.0"), std::string::npos);
}

TEST(ReportKinds, Table)
{
    EXPECT_EQ(FindReportByCommand(893)->kind, ReportKind::Outgoing);
    EXPECT_STREQ(FindReportByName("account-money")->title, "Accounts/Incoming/Outgoing Report");
    EXPECT_EQ(FindReportByName("nothing"), nullptr);
    EXPECT_EQ(FindReportByCommand(896), nullptr);
}

} // namespace
} // namespace tv
