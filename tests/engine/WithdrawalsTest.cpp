// Withdrawals, transfers and required minimum distributions.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Adds a withdrawal that starts and ends at `age` and is marked one-time. It returns the event so
// a test can set its account or other fields.
ScenarioEvent& Withdraw(Scenario& s, const std::string& name, float age, float amount)
{
    ScenarioEvent& e = AddEvent(s, EventWithdrawal, name, age, age);
    e.amount = amount;
    e.oneTime = 1;
    return e;
}

// `row` indexes the year rows and `account` the accounts in the order they were added. operator[]
// does no range check. In these tests row 1 holds the balances after the first year's events.
float Balance(const Run& run, int row, int account)
{
    return run.results->accountBalanceTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(account)];
}

TEST(Withdrawals, EqualAllocationCarriesWhatAnAccountCannotGive)
{
    Scenario s = MakeScenario(30, 31, 0);
    // Each account's asset allocation slot, at the index of the account just added, is set to 1.
    for (auto [name, amount] : {std::pair{"A", 50.0f}, {"B", 1000.0f}, {"C", 1000.0f}}) {
        AddAccount(s, name, KindInvestment, amount, 0);
        s.slots.assetAllocation[s.accounts.count - 1] = 1;
    }
    // Method 2 is the one this test exercises as the equal split.
    s.accounts.tail.assetAllocMethod = 2;
    Withdraw(s, "Spend", 30, 300);
    auto run = Project(s);
    // The 300 is split 100 per account. A can give only its 50, and the missing 50 is carried to
    // B. B gives 150 and ends at 850, while C gives 100 and ends at 900.
    EXPECT_FLOAT_EQ(Balance(*run, 1, 0), 0.0f);
    EXPECT_NEAR(Balance(*run, 1, 1), 850.0f, 0.001f);
    EXPECT_NEAR(Balance(*run, 1, 2), 900.0f, 0.001f);
}

TEST(Withdrawals, EmptyAccountsDriveTheFirstInvestmentAccountNegative)
{
    Scenario s = MakeScenario(30, 31, 0);
    AddAccount(s, "Roth", KindTaxFree, 0, 0);
    AddAccount(s, "Cash", KindInvestment, 0, 0);
    Withdraw(s, "Spend", 30, 500);
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
    // Both accounts hold 0, so the 500 comes from Cash, the first investment account. Cash ends at
    // -500 and the tax-free Roth stays at 0.
    EXPECT_FLOAT_EQ(Balance(*run, 1, 1), -500.0f);
    EXPECT_EQ(run->linesWith("Savings depleted").at(0), "      Savings depleted -- $500.00 withdrawn from Cash.");
    EXPECT_EQ(run->linesWith("Liquid").at(0), " 30.0   Liquid accounts were depleted.");
}

TEST(Withdrawals, ExactBalanceEmptiesTheAccount)
{
    Scenario s = MakeScenario(30, 31, 0);
    AddAccount(s, "Cash", KindInvestment, 100, 0);
    AddAccount(s, "More", KindInvestment, 100, 0);
    Withdraw(s, "Spend", 30, 100);
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
    // Taking exactly the 100 in Cash leaves it at 0 and does not touch More. No red flag is
    // raised, so an account reaching exactly zero is not reported as depleted.
    EXPECT_EQ(Balance(*run, 1, 0), 0.0f);
    EXPECT_EQ(Balance(*run, 1, 1), 100.0f);
    EXPECT_EQ(run->linesWith(" from "), std::vector<std::string>{"      $100.00 from Cash"});
    EXPECT_TRUE(run->linesWith("Red flags").empty());
}

TEST(Withdrawals, PenaltiesAndTaxesOnEarlyRetirementMoney)
{
    struct Case { const char* label; AccountKind kind; float age; float penalty; float tax; float left; };
    // Tax rate 25 %, penalty 10 % before 59. Taxes are paid from the same account (no further
    // tax on that payment), and so are the penalties.
    const Case cases[] = {
        {"tax free before 59", KindTaxFree, 50, 100, 0, 10000 - 1000 - 100},
        {"tax free at 59", KindTaxFree, 59, 0, 0, 10000 - 1000},
        {"retirement before 59", KindRetirement, 50, 100 + 25, 250, 10000 - 1000 - 250 - 125},
        {"retirement at 60", KindRetirement, 60, 0, 250, 10000 - 1000 - 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scenario s = MakeScenario(c.age, c.age + 1, 25);
        AddAccount(s, "Plan", c.kind, 10000, 0);
        // penaltyFlag is set in every case, so the zero penalties at 59 and 60 come from age
        // alone.
        s.accounts.accounts[0].penaltyFlag = 1;
        Withdraw(s, "Spend", c.age, 1000);
        auto run = Project(s);
        const YearRow& row = run->results->yearTable[0];
        EXPECT_FLOAT_EQ(row[ColPenalties], c.penalty);
        EXPECT_FLOAT_EQ(Balance(*run, 1, 0), c.left);
        // One Withdrawal Taxes line appears exactly when tax is due, and one penalty line exactly
        // when a penalty is due.
        EXPECT_EQ(run->linesWith("Withdrawal Taxes").size(), c.tax > 0 ? 1u : 0u);
        EXPECT_EQ(run->linesWith("A penalty was paid").size(), c.penalty > 0 ? 1u : 0u);
    }
}

TEST(Withdrawals, ChosenAccountDepletedHandsTheRestOn)
{
    Scenario s = MakeScenario(30, 32, 0);
    AddAccount(s, "Main", KindInvestment, 1000, 0);
    const unsigned small = AddAccount(s, "Small", KindInvestment, 200, 0);
    ScenarioEvent& e = Withdraw(s, "Spend", 31, 500);
    e.account = small;
    // years is set to AccountChosenMark together with account, and the pair sends the withdrawal
    // to Small.
    e.years = AccountChosenMark;
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("depleted").at(0), "      Withdrawal account Small depleted $300.00 withdrawn from other accounts!");
    // The event is at 31, so row 2 holds its result. Small gives its 200, and the other 300 comes
    // from Main, which drops from 1000 to 700.
    EXPECT_FLOAT_EQ(Balance(*run, 2, 0), 700.0f);
    EXPECT_FLOAT_EQ(Balance(*run, 2, 1), 0.0f);
    EXPECT_EQ(run->linesWith("withdrawal account was").at(0), " 31.0   A withdrawal account was depleted.");
}

TEST(Transfers, ShortSourceMovesWhatItHas)
{
    Scenario s = MakeScenario(45, 46, 0);
    const unsigned from = AddAccount(s, "Old", KindInvestment, 600, 0);
    const unsigned to = AddAccount(s, "New", KindInvestment, 0, 0);
    ScenarioEvent& e = AddEvent(s, EventTransfer, "Move", 45, 45);
    e.amount = 1000;
    e.oneTime = 1;
    // otherAccount is the source and account the target. Old holds only 600, so 600 moves and the
    // missing 400 is reported.
    e.otherAccount = static_cast<std::uint16_t>(from);
    e.account = static_cast<std::uint16_t>(to);
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("Move"), (std::vector<std::string>{"  Move  Transfer $600.00 from Old to New ",
                                                                 "  Move - Old depleted $400.00 not transferred!"}));
    EXPECT_EQ(Balance(*run, 1, 0), 0.0f);
    EXPECT_EQ(Balance(*run, 1, 1), 600.0f);
    EXPECT_EQ(run->linesWith("transfer(s)").at(0),
              " 45.0   There were 1 transfer(s) not completed due to insufficient funds starting at this age.");
}

TEST(Transfers, LeavingRetirementSavingsIsTaxed)
{
    struct Case { AccountKind target; float tax; };
    // With a 25 % rate, moving 1000 from the IRA into an investment account is taxed 250. Moving
    // it into another retirement account is not taxed.
    for (const Case& c : {Case{KindInvestment, 250}, Case{KindRetirement, 0}}) {
        SCOPED_TRACE(c.target);
        Scenario s = MakeScenario(60, 61, 25);
        const unsigned from = AddAccount(s, "IRA", KindRetirement, 5000, 0);
        const unsigned to = AddAccount(s, "Other", c.target, 0, 0);
        ScenarioEvent& e = AddEvent(s, EventTransfer, "Move", 60, 60);
        e.amount = 1000;
        e.oneTime = 1;
        e.otherAccount = static_cast<std::uint16_t>(from);
        e.account = static_cast<std::uint16_t>(to);
        auto run = Project(s);
        EXPECT_FLOAT_EQ(run->results->yearTable[0][ColTaxes], c.tax);
    }
}

TEST(Transfers, AllFundsFromAnEmptyAccountStillWritesItsLine)
{
    Scenario s = MakeScenario(45, 47, 0);
    const unsigned from = AddAccount(s, "Old", KindInvestment, 0, 0);
    const unsigned to = AddAccount(s, "New", KindInvestment, 0, 0);
    ScenarioEvent& e = AddEvent(s, EventTransfer, "All", 45, 45);
    e.allFunds = 1;
    e.otherAccount = static_cast<std::uint16_t>(from);
    e.account = static_cast<std::uint16_t>(to);
    auto run = Project(s);
    // An all-funds transfer from an account holding 0 still writes its line, showing $0.00.
    EXPECT_EQ(run->linesWith("All"), std::vector<std::string>{"  All  Transfer $0.00 from Old to New "});
}

// A scenario starting at `age` with retirement accounts assigned to table 1 (start 70) and a
// receiving account "Cash"; no tax.
Scenario Distributions(float age, std::vector<std::pair<std::string, float>> accounts, int method)
{
    Scenario s = MakeScenario(age, age + 1, 0);
    // Cash is added first, so it is account 0, and the retirement accounts follow from index 1.
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 0, 0);
    for (const auto& [name, amount] : accounts) {
        AddAccount(s, name, KindRetirement, amount, 0);
        s.slots.rmdAssignment[s.accounts.count - 1] = 10;
    }
    s.slots.rmdToAccount = static_cast<std::int16_t>(cash);
    s.accounts.tail.rmdMethod = static_cast<std::uint16_t>(method);
    s.slots.table1StartAge = 70;
    // The table starts at 27.4 and falls by 0.5 a year. At 70 the divisor is 27.4, and at index 29
    // it is 12.9.
    for (int i = 0; i < RmdTableValues; ++i) s.slots.tableValues[0][i] = 27.4f - 0.5f * i;
    ScenarioEvent& e = AddEvent(s, EventRmd, "IRA 1 -- RMD", 70, 120);
    e.otherAccount = 1;
    return s;
}

TEST(Distributions, BalanceOverLifeExpectancy)
{
    Scenario s = Distributions(70, {{"IRA", 274000}}, 3);
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("RMD Table"),
              std::vector<std::string>{"  IRA 1 (using RMD Table 1) -  $10,000.00 Transferred to the Cash account."});
    // Method 3 divides 274000 by 27.4, which is 10000. That amount moves to Cash and leaves 264000
    // in the IRA.
    EXPECT_FLOAT_EQ(Balance(*run, 1, 0), 10000.0f);
    EXPECT_FLOAT_EQ(Balance(*run, 1, 1), 264000.0f);
}

TEST(Distributions, AgesOutsideTheTable)
{
    {
        // An event starting at 69 on a table starting at 70.
        Scenario s = Distributions(69, {{"IRA", 274000}}, 3);
        s.events[0].startAge = 69;
        auto run = Project(s);
        EXPECT_EQ(run->linesWith("Required"), std::vector<std::string>{
            "  Required Minimum Distribution - Table 1 starts at age 70, so nothing is distributed at age 69. Check the "
            "table's start age in the Required Minimum Distribution Options."});
        // Age 69 is before the table's start, so nothing reaches Cash.
        EXPECT_FLOAT_EQ(Balance(*run, 1, 0), 0.0f);
    }
    {
        // At 105 the value for 99 (index 29: 27.4 - 14.5 = 12.9) is used.
        Scenario s = Distributions(105, {{"IRA", 129000}}, 3);
        s.events[0].startAge = 70;
        s.initial.startAge = 105;
        auto run = Project(s);
        EXPECT_EQ(run->linesWith("Required").size(), 0u); // the event starts before the scenario
        // Starting the event at 105 makes it fall within the scenario. The warning names 99 as the
        // table's last age, and 129000 / 12.9 = 10000 reaches Cash.
        s.events[0].startAge = 105;
        auto run2 = Project(s);
        EXPECT_EQ(run2->linesWith("Required"), std::vector<std::string>{
            "  Required Minimum Distribution - Table 1 has values up to age 99 only; its last value is used at age 105. "
            "Check the table's start age in the Required Minimum Distribution Options."});
        EXPECT_NEAR(Balance(*run2, 1, 0), 10000.0f, 0.01f);
    }
}

TEST(Distributions, EqualMethodInBothOrders)
{
    // 120000 / 20.0 = 6000 taken in equal halves of 3000, with a carry when an account is short.
    struct Case { const char* label; std::vector<std::pair<std::string, float>> accounts; std::vector<std::string> lines; };
    const Case cases[] = {
        {"large first", {{"Big", 119000}, {"Small", 1000}},
         {"      $3,000.00 from Big", "      $1,000.00 from Small", "      $2,000.00 from Big"}},
        {"small first", {{"Small", 1000}, {"Big", 119000}},
         {"      $1,000.00 from Small", "      $5,000.00 from Big"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scenario s = Distributions(70, c.accounts, 2);
        // Replacing the first value with 20 makes the total 120000 / 20 = 6000 in both orders.
        s.slots.tableValues[0][0] = 20.0f;
        auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
        // With Big first, Big gives 3000, Small only 1000, and Small's missing 2000 comes back
        // from Big. With Small first, Small gives 1000 and Big gives 3000 plus the 2000 carry,
        // which is 5000.
        EXPECT_EQ(run->linesWith(" from "), c.lines);
        EXPECT_FLOAT_EQ(Balance(*run, 1, 0), 6000.0f);
    }
}

TEST(Distributions, AccountOrderEmptiesAccountsInTurn)
{
    Scenario s = Distributions(70, {{"First", 4000}, {"Second", 270000}}, 3);
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
    // 274000 / 27.4 = 10000. First gives all of its 4000, and Second gives the remaining 6000.
    EXPECT_EQ(run->linesWith(" from "), (std::vector<std::string>{"      $4,000.00 from First", "      $6,000.00 from Second"}));
}

TEST(Distributions, EmptyAccountsRaiseTheRedFlag)
{
    Scenario s = Distributions(70, {{"IRA", 0}}, 3);
    auto run = Project(s);
    // With a zero balance, both the event's line and the age's red flag report depletion.
    EXPECT_EQ(run->linesWith("RMD"), (std::vector<std::string>{
        "  IRA 1 (using RMD Table 1) - selected RMD accounts were depleted.", " 70.0   RMD accounts were depleted."}));
}

} // namespace
} // namespace tv::test
