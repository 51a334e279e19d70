/*
 * Checks the account money report and the selected-age report against the exact text of pages
 * written to a temporary directory. The account money report must give each age one incoming row
 * (-I) and one outgoing row (-O), and on paper it splits the accounts into pages of ten. The
 * selected-age report parses a report line back into an age and a direction, then lists that age's
 * items with subtotals by account kind and by group. Screen pages are read as spage files and
 * print pages as rpage files.
 */
#include "reports/AccountMoneyReport.h"

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "model/Text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Incoming money at 40 and 42, outgoing at 41, of three accounts.
RunResults ThreeAccounts()
{
    // Items of the same account, age and direction add up: Savings gets 100 plus 25, which is 125,
    // incoming at 40.
    RunResults r;
    r.accountNameTable = {"Savings", "IRA", "House"};
    test::AddAccountItem(r, true, 40, 0, 100);
    test::AddAccountItem(r, true, 40, 1, 50);
    test::AddAccountItem(r, true, 40, 0, 25);
    test::AddAccountItem(r, true, 42, 2, 300);
    test::AddAccountItem(r, false, 41, 0, 10);
    test::AddAccountItem(r, false, 41, 2, 5);
    return r;
}

TEST(AccountMoneyReport, IncomingAndOutgoingRowsPerAge)
{
    test::TempDir dir;
    // Every age from 40 to 42 gets both rows even when they are empty, and Total sums across the
    // accounts: 125 plus 50 plus 0 is 175.
    PageBuild b = BuildAccountMoneyReport(ThreeAccounts(), PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 1);
    EXPECT_EQ(dir.read("spage1"),
              "Age\tSavings\tIRA\tHouse\tTotal\n"
              " 40.0-I\t       125.00\t        50.00\t         0.00\t       175.00\n"
              " 40.0-O\t         0.00\t         0.00\t         0.00\t         0.00\n"
              " 41.0-I\t         0.00\t         0.00\t         0.00\t         0.00\n"
              " 41.0-O\t        10.00\t         0.00\t         5.00\t        15.00\n"
              " 42.0-I\t         0.00\t         0.00\t       300.00\t       300.00\n"
              " 42.0-O\t         0.00\t         0.00\t         0.00\t         0.00\n"
              "Dooone\n");
}

TEST(AccountMoneyReport, TenAccountsASetOnPaper)
{
    test::TempDir dir;
    RunResults run;
    // Twelve accounts on paper give A0 to A9 on the first page, and A10, A11 and Total on the
    // second. The total, 2 plus 1 which is 3, appears only there.
    for (int a = 0; a < 12; ++a) run.accountNameTable.push_back("A" + std::to_string(a));
    test::AddAccountItem(run, true, 50, 11, 1);
    test::AddAccountItem(run, true, 50, 0, 2);
    PageBuild b = BuildAccountMoneyReport(run, PageVariant::Print, dir.path());
    EXPECT_EQ(b.pages, 2);
    std::string title1 = "Age\t";
    for (int a = 0; a < 10; ++a) title1 += "A" + std::to_string(a) + "\t";
    const std::string page1 = dir.read("rpage1");
    // rfind at position 0 checks only the page's start: the title row without a Total column, the
    // dashes, then a blank line.
    EXPECT_EQ(page1.rfind(title1 + "\n---------------------------\n\n", 0), 0u); // no total yet
    EXPECT_NE(page1.find(" 50.0-I\t         2.00\t"), std::string::npos);
    EXPECT_EQ(dir.read("rpage2"), "Age\tA10\tA11\tTotal\n---------------------------\n\n"
                                  " 50.0-I\t         0.00\t         1.00\t         3.00\n"
                                  " 50.0-O\t         0.00\t         0.00\t         0.00\n"
                                  "Dooone\n");
}

TEST(SelectedAgeReport, SelectedLine)
{
    struct Case {
        const char* line;
        int age;
        bool incoming;
    };
    // The third case has no leading space and no decimals, and it still parses.
    const Case cases[] = {{" 40.0-I\t  125.00", 40, true},
                          {" 41.0-O\t   10.00", 41, false},
                          {"102-I", 102, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SelectedAge s = ParseSelectedLine(c.line);
        EXPECT_EQ(s.age, c.age);
        EXPECT_EQ(s.incoming, c.incoming);
    }
    EXPECT_EQ(SelectedAgeTitle({40, true}), "Accounts Incoming Report -- Age 40");
    EXPECT_EQ(SelectedAgeTitle({41, false}), "Accounts Outgoing Report -- Age 41");
}

TEST(SelectedAgeReport, ByKindAndByGroup)
{
    test::TempDir dir;
    const RunResults run = ThreeAccounts();
    // Going by the expected pages, kinds 2, 3 and 0 give the Investment Savings, Retirement
    // Savings and Asset subtotals.
    Scenario s{};
    NewScenario(s);
    s.accounts.count = 3;
    const char* names[3] = {"Savings", "IRA", "House"};
    const int kinds[3] = {2, 3, 0};
    const int groups[3] = {0, 1, 0};
    for (int a = 0; a < 3; ++a) {
        SetText(s.account(a).name, names[a]);
        s.account(a).kind = static_cast<std::uint16_t>(kinds[a]);
        s.account(a).group = static_cast<std::uint16_t>(groups[a]);
    }
    SetText(s.groups.groupName[0], "Cash");
    SetText(s.groups.groupName[1], "Retire");
    // On paper, page 1 groups the items by kind and page 2 by group. Each item, 100 and 25, is
    // listed on its own before its subtotal.
    PageBuild b = BuildSelectedAgeReport(s, run, {40, true}, PageVariant::Print, dir.path());
    EXPECT_EQ(b.pages, 2);
    const std::string head = "Accounts\tIncoming\n------------------------------\n";
    EXPECT_EQ(dir.read("rpage1"), head + "Savings\t100.00\nSavings\t25.00\n"
                                         "\tSub Total -- Investment Savings Accounts\t       125.00\n"
                                         "IRA\t50.00\n"
                                         "\tSub Total -- Retirement Savings Accounts\t        50.00\n"
                                         "\tTotal\t       175.00\nDooone\n");
    EXPECT_EQ(dir.read("rpage2"), head + "Savings\t100.00\nSavings\t25.00\n"
                                         "\tSub Total -- Cash Group\t       125.00\n"
                                         "IRA\t50.00\n"
                                         "\tSub Total -- Retire Group\t        50.00\n"
                                         "\tTotal\t       175.00\nDooone\n");
    // In the outgoing page at 41, the Asset subtotal (kind 0) is listed before the Investment one
    // (kind 2).
    b = BuildSelectedAgeReport(s, run, {41, false}, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 1);
    EXPECT_EQ(dir.read("spage1"), "Accounts\tOutgoing\n------------------------------\n"
                                  "House\t5.00\n\tSub Total -- Asset Accounts\t         5.00\n"
                                  "Savings\t10.00\n"
                                  "\tSub Total -- Investment Savings Accounts\t        10.00\n"
                                  "\tTotal\t        15.00\nDooone\n");
}

} // namespace
} // namespace tv
