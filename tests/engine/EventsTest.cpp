// Deposits, rate changes, loans, mortgages and credit cards in the projection.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(Deposits, BeforeTaxesTheTaxIsDeducted)
{
    Scenario s = MakeScenario(30, 32, 28);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 0, 0);
    ScenarioEvent& e = AddEvent(s, EventDeposit, "Pay", 30, 30);
    e.amount = 1000;
    e.oneTime = 1;
    e.otherAccount = 1;
    e.account = cash;
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("Pay -"), std::vector<std::string>{"  Pay - Deposit $720.00 to Cash. $280.00 tax deducted from deposit."});
    EXPECT_EQ(run->linesWith("Deposit Taxes"), std::vector<std::string>{"  Deposit Taxes = $280.00"});
    EXPECT_FLOAT_EQ(run->results->yearTable[1][ColInvestment], 720.0f);
    EXPECT_FLOAT_EQ(run->results->yearTable[0][ColDeposits], 720.0f);
}

TEST(Deposits, YearlyDepositGrowsAndEndsAtItsEndAge)
{
    Scenario s = MakeScenario(30, 36, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 0, 0);
    ScenarioEvent& e = AddEvent(s, EventDeposit, "Save", 30, 33);
    e.amount = 1000;
    e.applyRate = 10;
    e.account = cash;
    auto run = Project(s);
    const std::vector<std::string> expected = {
        "  Save - Deposit $1,000.00 to Cash", "  Save - Deposit $1,100.00 to Cash",
        "  Save - Deposit $1,210.00 to Cash", "  Save - Deposit $1,331.00 to Cash"};
    EXPECT_EQ(run->linesWith("Save -"), expected);
    // Each journal line belongs to the event that wrote it.
    const ResultsList& list = run->results->list;
    for (int i = 0; i < list.size(); ++i)
        if (list.lineText(i).find("Save -") != std::string_view::npos) {
            EXPECT_EQ(list.line(i).code, 0);
        }
}

TEST(RateChanges, OnlyChangedRatesAreWritten)
{
    Scenario s = MakeScenario(30, 32, 15, 4);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 1000, 5);
    ScenarioEvent& same = AddEvent(s, EventRateChange, "Same", 30, 30);
    same.amount = 15;
    same.secondAmount = 4;
    ScenarioEvent& changed = AddEvent(s, EventRateChange, "New", 31, 31);
    changed.amount = 20;
    changed.secondAmount = 4;
    changed.account = cash;
    changed.rate = 7;
    auto run = Project(s);
    const std::vector<std::string> expected = {"  Same - Rate Changes: ", "  New - Rate Changes: ",
                                               "     Cash = 7.00%", "     Tax Rate = 20.00%"};
    const auto lines = run->lines();
    std::vector<std::string> got;
    for (const auto& l : lines)
        if (l.find("Rate") != std::string::npos || l.find("Cash =") != std::string::npos) got.push_back(l);
    EXPECT_EQ(got, expected);
    // Year 30 leaves 1000 + 50 - 7.50 tax; year 31 earns 7 % of 1042.50 and pays 20 % tax on it.
    EXPECT_NEAR(run->results->yearTable[1][ColTaxableIncome], 72.975f, 0.001f);
    EXPECT_NEAR(run->results->yearTable[1][ColTaxes], 14.595f, 0.001f);
}

TEST(Mortgages, ThirtyYearsAtSixPercentPays599_55)
{
    // Month-by-month single-precision schedule: year 1 pays 1228.01 principal and 5966.60 interest.
    Scenario s = MakeScenario(30, 32, 0);
    AddAccount(s, "Cash", KindInvestment, 100000, 0);
    ScenarioEvent& e = AddEvent(s, EventMortgage, "House", 30, 60);
    e.amount = 100000;
    e.rate = 6;
    e.years = 30;
    auto run = Project(s);
    EXPECT_NEAR(run->results->scenario.events[0].payment, 599.55f, 0.005f);
    EXPECT_EQ(run->linesWith("House -").at(0),
              "  House - Withdraw $7,194.61 for monthly payments - principal=$1,228.01 interest=$5,966.60");
    EXPECT_NEAR(run->results->liabilitiesByAge[31], 100000.0f - 1228.01f, 0.01f);
    EXPECT_NEAR(run->results->yearTable[0][ColInterestPaid], 5966.60f, 0.01f);
    EXPECT_NEAR(run->results->yearTable[1][ColInvestment], 100000.0f - 7194.61f, 0.01f);
}

TEST(Mortgages, PayoffThenSaleSettlesTheDebtOnce)
{
    Scenario s = MakeScenario(30, 36, 0);
    AddAccount(s, "Cash", KindInvestment, 100000, 0);
    ScenarioEvent& e = AddEvent(s, EventMortgage, "House", 30, 32);
    e.amount = 100000;
    e.secondAmount = 20000;
    e.account = 1; // the down payment is equity already owned
    e.rate = 6;
    e.years = 30;
    e.applyRate = 34; // sold at 34
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("Paid off mortgage").size(), 1u);
    EXPECT_EQ(run->linesWith("Sold property").at(0), "  House - Sold property for $100,000.00");
    EXPECT_EQ(run->linesWith("Deposited").at(0), "      Deposited $100,000.00 to Cash");
    const RunResults& r = *run->results;
    EXPECT_FLOAT_EQ(r.liabilitiesByAge[35], 0.0f);
    EXPECT_FLOAT_EQ(r.assetByAge[35], 0.0f);
    EXPECT_NEAR(r.equityByAge[35], 0.0f, 0.01f);
}

TEST(Loans, ZeroRateRepaysThePrincipalInEqualMonths)
{
    Scenario s = MakeScenario(30, 33, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 0, 0);
    ScenarioEvent& e = AddEvent(s, EventLoan, "Zero", 30, 33);
    e.amount = 12000;
    e.rate = 0;
    e.years = 1;
    e.account = cash;
    auto run = Project(s);
    EXPECT_FLOAT_EQ(run->results->scenario.events[0].payment, 1000.0f);
    EXPECT_EQ(run->linesWith("Zero -"),
              (std::vector<std::string>{"  Zero - Deposit $12,000.00 to Cash from loan",
                                        "  Zero - Withdraw $12,000.00 for monthly payments - principal=$12,000.00 interest=$0.00"}));
    EXPECT_FLOAT_EQ(run->results->liabilitiesByAge[31], 0.0f);
}

TEST(CreditCards, ClearedWhenTheBalanceFallsBelowTwoPayments)
{
    // 1000 at 12 % paying 300: 300, 300, then the remaining 416.86 in the third month.
    Scenario s = MakeScenario(30, 32, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 5000, 0);
    ScenarioEvent& e = AddEvent(s, EventLoan, "Card", 30, 40);
    e.applyInflation = CreditCardMark;
    e.amount = 1000;
    e.payment = 300;
    e.rate = 12;
    e.account = cash;
    e.years = AccountChosenMark;
    e.applyRate = 30; // months to pay off, stored where loans keep their sale age
    auto run = Project(s);
    EXPECT_EQ(run->linesWith("Card -"), std::vector<std::string>{"  Card - Withdraw $1,016.86 to pay off credit card."});
    const RunResults& r = *run->results;
    EXPECT_FLOAT_EQ(r.liabilitiesByAge[30], 1000.0f);
    EXPECT_FLOAT_EQ(r.liabilitiesByAge[31], 0.0f);
    EXPECT_NEAR(r.yearTable[1][ColInvestment], 5000.0f - 1016.86f, 0.01f);
    EXPECT_NEAR(r.yearTable[0][ColInterestPaid], 20.98f, 0.01f);
}

} // namespace
} // namespace tv::test
