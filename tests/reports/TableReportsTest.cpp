/*
 * Checks the table reports built from projection results: kinds 1 to 3, the per-account report and
 * the per-group report. Screen builds write spage files; print builds write rpage files. A printed
 * page repeats the title line followed by PrintRule, a screen page has the title alone, and every
 * page ends in "Dooooone". The cases fix the row values and totals, how many rows a printed page
 * holds, the run with no years, and what happens when a page file cannot be created.
 */
#include "reports/TableReports.h"

#include "ReportTestSupport.h"
#include "TempDir.h"
#include "model/Text.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

const std::string NetWorthTitle =
    " Age\tNet Worth\tInvestment Accounts\tTax-Free Accounts\tRetirement Accounts\t"
    "Asset Accounts\tEquity Accounts\tLiabilities\n";
// Only printed pages use this: a rule and a blank line between the title and the first row.
const std::string PrintRule = "---------------------------\n\n";

TEST(TableReports, RowsOfEachKind)
{
    auto results = test::Results(1, 30.5f);
    struct Case {
        int kind;
        std::string title, row;
    };
    // Row 0 holds its column number in every column; liabilities at age 30 are 300, so the net
    // worth is the parts less what is owed: 1 + 2 + 3 + 4 + 5 - 300 = -285. The totals of incoming
    // and outgoing money are their parts beside them: 8 + 9 + 10 + 16 + 18 + 17 = 78 (not column
    // 7's own 7) and 12 + 14 + 19 + 13 + 15 = 73.
    const Case cases[] = {
        {1, NetWorthTitle,
         " 30.5\t      -285.00\t         1.00\t         2.00\t         3.00\t         4.00\t"
         "         5.00\t       300.00\n"},
        {2,
         " Age\tTotal Incoming\tDeposits\tInterest From Taxable\tInterest From Non Taxable\t"
         "Loans\tAssets\tEquity\n",
         " 30.5\t        78.00\t         8.00\t         9.00\t        10.00\t        16.00\t"
         "        18.00\t        17.00\n"},
        {3, " Age\t Total Outgoing\tWithdrawals\tInterest\tLoan/Mortgage\tTaxes\tPenalties\n",
         " 30.5\t        73.00\t        12.00\t        14.00\t        19.00\t        13.00\t"
         "        15.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        test::TempDir dir;
        // Each amount is right-aligned in 13 characters with two decimals, as in "      -285.00".
        // The age is a short field with one decimal.
        PageBuild screen = BuildTableReport(c.kind, *results, PageVariant::Screen, dir.path());
        EXPECT_EQ(screen.pages, 1);
        EXPECT_EQ(dir.read("spage1"), c.title + c.row + "Dooooone");
        PageBuild print = BuildTableReport(c.kind, *results, PageVariant::Print, dir.path());
        EXPECT_EQ(print.pages, 1);
        EXPECT_EQ(dir.read("rpage1"), c.title + PrintRule + c.row + "Dooooone");
    }
}

TEST(TableReports, HundredYearsOnThreePrintedPages)
{
    test::TempDir dir;
    auto results = test::Results(100);
    PageBuild b = BuildTableReport(1, *results, PageVariant::Print, dir.path());
    // Kind 1 holds 48 rows on a printed page, so 100 rows split as 48 + 48 + 4.
    ASSERT_EQ(b.pages, 3);
    const int expected[] = {48, 48, 4};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const std::string page = dir.read("rpage" + std::to_string(p));
        // rfind from position 0 tests only whether the page starts with the repeated title and
        // rule.
        EXPECT_EQ(page.rfind(NetWorthTitle + PrintRule, 0), 0u); // heading repeated
        EXPECT_EQ(test::RowLines(page), expected[p - 1]);
        EXPECT_EQ(page.substr(page.size() - 8), "Dooooone");
    }
    // Page 2 starts with the 49th row, age 78.0, since the rows run a year apart from age 30.0.
    EXPECT_EQ(dir.read("rpage2").substr(NetWorthTitle.size() + PrintRule.size(), 5), " 78.0");
    // On screen it is one page; the kinds with shorter titles hold 49 rows a printed page.
    EXPECT_EQ(BuildTableReport(1, *results, PageVariant::Screen, dir.path()).pages, 1);
    EXPECT_EQ(test::RowLines(dir.read("spage1")), 100);
    // Kind 2 splits as 49 + 49 + 2 rows, which the checks on pages 1 and 3 confirm.
    EXPECT_EQ(BuildTableReport(2, *results, PageVariant::Print, dir.path()).pages, 3);
    EXPECT_EQ(test::RowLines(dir.read("rpage1")), 49);
    EXPECT_EQ(test::RowLines(dir.read("rpage3")), 2);
}

TEST(TableReports, NoProjectedYear)
{
    test::TempDir dir;
    auto results = test::Results(0);
    // With no rows the build reports 0 pages, but it still writes a first page holding only the
    // terminator.
    EXPECT_EQ(BuildTableReport(1, *results, PageVariant::Print, dir.path()).pages, 0);
    EXPECT_EQ(dir.read("rpage1"), "Dooooone");
    EXPECT_EQ(BuildAccountsReport(*results, PageVariant::Screen, dir.path()).pages, 0);
    EXPECT_EQ(dir.read("spage1"), "Dooooone");
}

TEST(TableReports, PageThatCannotBeCreated)
{
    test::TempDir dir;
    auto results = test::Results(3);
    // The target directory does not exist, so even the first page fails: pages is 0 and failure
    // holds the page name.
    PageBuild b = BuildTableReport(1, *results, PageVariant::Print, dir.path() / "missing");
    EXPECT_EQ(b.pages, 0);
    EXPECT_EQ(*b.failure, (Message{"FILE OPEN ERROR", "Cannot open rpage1"}));
    PageBuild s = BuildGroupReport(Scenario{}, *results, PageVariant::Screen, dir.path() / "missing");
    EXPECT_EQ(*s.failure, (Message{"FILE OPEN ERROR", "Cannot open spage1"}));

    // A later page that cannot be opened ends the build there, without a failure.
    auto many = test::Results(100);
    // A directory named rpage2 blocks the second page. The 48 rows already on page 1 stay counted,
    // and the note names the blocked file.
    std::filesystem::create_directory(dir.path() / "rpage2");
    PageBuild cut = BuildTableReport(1, *many, PageVariant::Print, dir.path());
    EXPECT_EQ(cut.pages, 1);
    EXPECT_FALSE(cut.failure);
    ASSERT_EQ(cut.notes.size(), 1u);
    EXPECT_EQ(cut.notes[0], "Cannot open file rpage2.\n");
}

TEST(AccountsReport, TwentyThreeAccountsInThreeRuns)
{
    test::TempDir dir;
    auto results = test::Results(5, 60.0f, 23);
    // Printed, the 23 accounts split into sets of 10, 10 and 3 columns, each set on its own page
    // for the five rows.
    PageBuild b = BuildAccountsReport(*results, PageVariant::Print, dir.path());
    ASSERT_EQ(b.pages, 3);
    std::string title1 = " Age\t";
    for (int a = 0; a < 10; ++a) title1 += "Acct" + std::to_string(a) + "\t";
    const std::string page1 = dir.read("rpage1");
    EXPECT_EQ(page1.rfind(title1 + "\n" + PrintRule, 0), 0u);
    EXPECT_EQ(test::RowLines(page1), 5);
    // Row 1 (age 61) of the first set: balances 1000 .. 1009.
    std::string row1 = " 61.0\t";
    for (int a = 0; a < 10; ++a) row1 += Format("%13.2f\t", 1000.0 + a);
    EXPECT_NE(page1.find("\n" + row1 + "\n"), std::string::npos);
    EXPECT_EQ(dir.read("rpage3"),
              " Age\tAcct20\tAcct21\tAcct22\t\n" + PrintRule +
                  " 60.0\t        20.00\t        21.00\t        22.00\t\n"
                  " 61.0\t      1020.00\t      1021.00\t      1022.00\t\n"
                  " 62.0\t      2020.00\t      2021.00\t      2022.00\t\n"
                  " 63.0\t      3020.00\t      3021.00\t      3022.00\t\n"
                  " 64.0\t      4020.00\t      4021.00\t      4022.00\t\n"
                  "Dooooone");
    // On screen all 23 form one set.
    EXPECT_EQ(BuildAccountsReport(*results, PageVariant::Screen, dir.path()).pages, 1);
    // The screen title runs straight on from Acct9 to Acct10, with no break between sets.
    EXPECT_NE(dir.read("spage1").find("Acct9\tAcct10\t"), std::string::npos);
    // Long runs: 50 rows a page (the count starts at 6), so 100 years take two pages a set.
    auto long_ = test::Results(100, 20.0f, 23);
    // Three sets of two pages make 6, and page 3 opens the second set at Acct10.
    EXPECT_EQ(BuildAccountsReport(*long_, PageVariant::Print, dir.path()).pages, 6);
    EXPECT_EQ(test::RowLines(dir.read("rpage1")), 50);
    EXPECT_EQ(dir.read("rpage3").rfind(" Age\tAcct10\t", 0), 0u);
}

TEST(GroupReport, NamedGroupsOnly)
{
    test::TempDir dir;
    auto results = test::Results(2, 50.0f, 4);
    Scenario s{};
    NewScenario(s);
    s.accounts.count = 4;
    SetText(s.groups.groupName[0], "Home");
    SetText(s.groups.groupName[1], "");  // not in use
    SetText(s.groups.groupName[2], "X"); // too short: not in use
    SetText(s.groups.groupName[3], "Work");
    const int groupOf[4] = {0, 3, 0, 1};
    for (int a = 0; a < 4; ++a) s.account(a).group = static_cast<std::uint16_t>(groupOf[a]);
    // Columns appear only for groups whose name passes the length test, in group order. Each cell
    // sums the balances of that group's accounts, so Home in row 1 is 1000 + 1002 = 2002.
    PageBuild b = BuildGroupReport(s, *results, PageVariant::Screen, dir.path());
    EXPECT_EQ(b.pages, 1);
    // Home = accounts 0 and 2, Work = account 1; account 3's group has no name.
    EXPECT_EQ(dir.read("spage1"), " Age\tHome\tWork\t\n"
                                  " 50.0\t         2.00\t         1.00\t\n"
                                  " 51.0\t      2002.00\t      1001.00\t\n"
                                  "Dooooone");
}

} // namespace
} // namespace tv
