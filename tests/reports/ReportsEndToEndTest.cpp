/*
 * Runs whole projections into a temporary work directory and builds reports from the results.
 * RunProjection fills a RunResults and, as the RunContext flags say, writes run files to the work
 * directory, keeps the run's items in memory, both or neither. BuildReport then writes page files
 * named by variant. The tests cover every kind in the report table, page-for-page agreement
 * between reports built from run files and from kept items, schedule pages from a print-file run,
 * and report-table lookups.
 */
#include "reports/Reports.h"

#include "TempDir.h"
#include "model/ScenarioLoad.h"
#include "model/Text.h"
#include "reports/RunFileItems.h"
#include "reports/SchedulePages.h"

#include <gtest/gtest.h>

#include <sstream>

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
    // Two accounts, both in group 1, whose name is set below. Ids start at 1, and nextAccountId
    // holds the next free one.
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
    // The single event pays into account 1, the Brokerage id, from age 60 to 62; it is the Salary
    // the events report must show.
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
    // A result of 1 is the success value checked throughout; at least four projected year rows are
    // needed for the rows read below.
    ASSERT_EQ(RunProjection(*s, options, context, *results), 1);
    ASSERT_GE(results->yearRowIndex, 4);

    // Every kind listed by ReportTable must build exactly one screen page, without failure, from
    // this small run.
    for (const ReportInfo& info : ReportTable()) {
        SCOPED_TRACE(info.cliName);
        PageBuild b = BuildReport(info.kind, results->scenario, *results, PageVariant::Screen, dir.path());
        EXPECT_FALSE(b.failure);
        EXPECT_EQ(b.pages, 1);
        EXPECT_FALSE(ReadPageTable(dir.path() / "spage1").empty());
    }
    // The first year: 10000 + 500 interest + 1000 deposit in the brokerage account opening 61.
    BuildReport(ReportKind::Accounts, results->scenario, *results, PageVariant::Screen, dir.path());
    // Row 1 is age 60 with the opening balances. This heading's first cell is " Age" with a
    // leading space, unlike the account-money heading below.
    auto rows = ReadPageTable(dir.path() / "spage1");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{" Age", "Brokerage", "IRA"}));
    EXPECT_EQ(rows[1][0], " 60.0");
    EXPECT_EQ(rows[1][1], "     10000.00");
    EXPECT_EQ(rows[1][2], "     20000.00");

    BuildReport(ReportKind::Groups, results->scenario, *results, PageVariant::Screen, dir.path());
    rows = ReadPageTable(dir.path() / "spage1");
    EXPECT_EQ(rows[0], (std::vector<std::string>{" Age", "Nest"}));
    // The group column is the sum of its accounts at 60: 10000 + 20000.
    EXPECT_EQ(rows[1][1], "     30000.00");

    BuildReport(ReportKind::IncomingEvents, results->scenario, *results, PageVariant::Screen, dir.path());
    const std::string events = test::TempDir::ReadFile(dir.path() / "spage1");
    EXPECT_NE(events.find("Salary"), std::string::npos);
    EXPECT_NE(events.find("Interest Earned"), std::string::npos);

    BuildReport(ReportKind::AccountMoney, results->scenario, *results, PageVariant::Screen, dir.path());
    rows = ReadPageTable(dir.path() / "spage1");
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Age", "Brokerage", "IRA", "Total"}));
    // In the account-money report the age cell of the first row carries an -I suffix.
    EXPECT_EQ(rows[1][0], " 60.0-I");
}

// The events and account-money reports read the items the run kept: a run that keeps them
// without writing the run files gives the same pages, and the files written afterwards from its
// items are those a run writes.
TEST(ReportsFromARun, ItemReportsNeedNoRunFiles)
{
    auto base = std::make_unique<Scenario>();
    ASSERT_FALSE(LoadScenarioAnyFormat(*base, std::string(TV_EXAMPLES_JSON) + "/maximal.json"));
    RunOptions options;
    // A fixed date, so both runs of the same plan project identically.
    options.today = DateTime{2026, 3, 15, 12, 0, 0};
    test::TempDir filed, kept;
    auto run = [&](const test::TempDir& dir, bool files, bool items, RunResults& results) {
        RunContext context;
        context.workDir = dir.path();
        context.keepJournal = false;
        // No journal is kept; writeRunFiles and keepItems decide whether items go to files, to
        // memory, or nowhere.
        context.writeRunFiles = files;
        context.keepItems = items;
        EXPECT_EQ(RunProjection(*base, options, context, results), 1);
    };
    auto withFiles = std::make_unique<RunResults>();
    auto withItems = std::make_unique<RunResults>();
    run(filed, true, false, *withFiles);
    run(kept, false, true, *withItems);
    // The items-only run leaves no bigfile.tmp, so its event reports can come only from the kept
    // items.
    EXPECT_FALSE(std::filesystem::exists(kept.path() / "bigfile.tmp"));
    ASSERT_TRUE(withItems->items.kept);
    EXPECT_GT(withItems->items.records.size(), 1000u);

    for (ReportKind kind : {ReportKind::IncomingEvents, ReportKind::OutgoingEvents, ReportKind::AccountMoney})
        for (PageVariant variant : {PageVariant::Screen, PageVariant::Print}) {
            SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(variant));
            // Each kind and variant is built from each run into its own directory, and every page
            // file must match exactly.
            const PageBuild a = BuildReport(kind, withFiles->scenario, *withFiles, variant, filed.path());
            const PageBuild b = BuildReport(kind, withItems->scenario, *withItems, variant, kept.path());
            ASSERT_FALSE(a.failure);
            ASSERT_FALSE(b.failure);
            ASSERT_EQ(a.pages, b.pages);
            ASSERT_GE(a.pages, 1);
            for (int page = 1; page <= a.pages; ++page) {
                const std::string name = ReportPagePrefix(variant) + std::to_string(page);
                EXPECT_EQ(test::TempDir::ReadFile(filed.path() / name), test::TempDir::ReadFile(kept.path() / name));
            }
        }

    // What the reports take from memory is what a reader of the run files gets back.
    auto readBack = [&](const char* name, bool category, bool headed) {
        std::vector<RunItem> items;
        std::istringstream in(test::TempDir::ReadFile(filed.path() / name));
        std::string line;
        // A headed file begins with a count line, and that many lines follow before the items;
        // they are skipped here.
        if (headed && std::getline(in, line))
            for (int i = WholeNumber(line); i > 0; --i) std::getline(in, line);
        // Items are read up to the run-file end marker; a line neither parser accepts is dropped.
        while (std::getline(in, line) && !IsRunFileEnd(line))
            if (auto item = category ? ParseCategoryItem(line) : ParseItem(line)) items.push_back(*item);
        return items;
    };
    auto same = [](const std::vector<RunItem>& a, const std::vector<RunItem>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a[i].wholeAge, b[i].wholeAge);
            EXPECT_EQ(a[i].name, b[i].name);
            EXPECT_EQ(a[i].category, b[i].category);
            EXPECT_EQ(a[i].amountText, b[i].amountText);
            EXPECT_EQ(a[i].amount, b[i].amount);
        }
    };
    // bigfile.tmp holds the event records with categories; infile.tmp and outfile.tmp hold account
    // money in and out.
    same(readBack("bigfile.tmp", true, false), EventRecordItems(*withItems));
    same(readBack("infile.tmp", false, true), AccountMoneyItems(*withItems, true, 100000));
    same(readBack("outfile.tmp", false, false), AccountMoneyItems(*withItems, false, 100000));

    std::vector<Message> warnings;
    // Files written afterwards from the kept items must equal the first run's files and raise no
    // warnings.
    WriteRunFiles(*withItems, kept.path(), warnings);
    EXPECT_TRUE(warnings.empty());
    for (const char* name : {"bigfile.tmp", "infile.tmp", "outfile.tmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::TempDir::ReadFile(filed.path() / name), test::TempDir::ReadFile(kept.path() / name));
    }

    // Neither files nor items: nothing to report from.
    auto none = std::make_unique<RunResults>();
    // The directory WriteRunFiles filled above is reused; after this run the events report still
    // cannot open bigfile.tmp.
    run(kept, false, false, *none);
    EXPECT_FALSE(none->items.kept);
    EXPECT_TRUE(none->items.records.empty() && none->items.incoming.empty() && none->items.outgoing.empty());
    EXPECT_EQ(*BuildReport(ReportKind::IncomingEvents, none->scenario, *none, PageVariant::Screen, kept.path()).failure,
              (Message{"FILE OPEN ERROR", "Cannot open bigfile.tmp"}));
}

TEST(ReportsFromARun, SchedulePagesFromThePrintFile)
{
    test::TempDir dir;
    auto s = std::make_unique<Scenario>();
    SmallScenario(*s);
    RunOptions options;
    RunContext context;
    context.workDir = dir.path();
    // PrintFile mode makes the run produce the print file that BuildSchedulePages reads from the
    // work directory.
    context.mode = RunMode::PrintFile;
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(*s, options, context, *results), 1);
    PageBuild b = BuildSchedulePages(dir.path(), false);
    ASSERT_FALSE(b.failure);
    EXPECT_GE(b.pages, 2); // the description, then the journal from a new page
    const std::string page2 = test::TempDir::ReadFile(dir.path() / "page2");
    EXPECT_EQ(page2.rfind("?BO\n", 0), 0u);
    // Journal ages sit right-aligned in a wide field, so 60.0 follows ten spaces.
    EXPECT_NE(page2.find("          60.0"), std::string::npos);
}

TEST(ReportKinds, Table)
{
    // Reports are looked up by command number and by CLI name; unknown ones give nullptr.
    EXPECT_EQ(FindReportByCommand(893)->kind, ReportKind::Outgoing);
    EXPECT_STREQ(FindReportByName("account-money")->title, "Accounts/Incoming/Outgoing Report");
    EXPECT_EQ(FindReportByName("nothing"), nullptr);
    EXPECT_EQ(FindReportByCommand(896), nullptr);
}

} // namespace
} // namespace tv
