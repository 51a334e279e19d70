// Deposits, rate changes, loans, mortgages and credit cards in the projection.
#include "EngineFixture.h"

#include "calculators/CardPayoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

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

// A card of `balance` at `rate` % paying `payment` a month, walked by the projection from age 30.
struct CardRun {
    std::unique_ptr<Run> run;
    std::vector<double> paidByYear;     // the "Withdraw ... to pay off credit card." amounts
    std::vector<double> interestByYear; // the year table's interest paid
};

CardRun RunCard(float balance, float rate, float payment, float purchases, float endAge = 60)
{
    Scenario s = MakeScenario(30, 60, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 1e7f, 0);
    ScenarioEvent& e = AddEvent(s, EventLoan, "Card", 30, endAge);
    e.applyInflation = CreditCardMark;
    e.amount = balance;
    e.rate = rate;
    e.payment = payment;
    e.thirdAmount = purchases;
    e.account = cash;
    e.years = AccountChosenMark;
    CardRun out;
    out.run = Project(s);
    for (const std::string& line : out.run->linesWith("Card - Withdraw")) {
        std::string figure = line.substr(line.find('$') + 1);
        figure.erase(std::remove(figure.begin(), figure.end(), ','), figure.end());
        out.paidByYear.push_back(std::stod(figure));
    }
    for (std::size_t row = 0; row < 30; ++row) out.interestByYear.push_back(out.run->results->yearTable[row][ColInterestPaid]);
    return out;
}

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

TEST(CreditCards, PaysTheMonthsAndInterestOfTheAnnuityFormula)
{
    // 5,000 at 18 % paying 200 a month. After k months the balance is
    // B0 (1+r)^k - P ((1+r)^k - 1) / r with r = 1.5 %; the last month n is the first whose
    // balance with its interest is no more than a payment, and the interest is everything paid
    // less the debt.
    const long double b0 = 5000, r = 0.015L, p = 200;
    auto after = [&](int k) { return b0 * std::pow(1 + r, k) - p * (std::pow(1 + r, k) - 1) / r; };
    int n = 1;
    while (after(n - 1) * (1 + r) > p) ++n;
    const long double lastPayment = after(n - 1) * (1 + r);
    const double interest = static_cast<double>((n - 1) * p + lastPayment - b0);
    ASSERT_EQ(n, 32);
    ASSERT_NEAR(interest, 1313.96, 0.005);

    const CardRun card = RunCard(5000, 18, 200, 0);
    // Two full years of 12 payments, then 7 payments and the last.
    ASSERT_EQ(card.paidByYear.size(), 3u);
    EXPECT_NEAR(card.paidByYear[0], 2400.0, 0.005);
    EXPECT_NEAR(card.paidByYear[1], 2400.0, 0.005);
    EXPECT_NEAR(card.paidByYear[2], static_cast<double>(7 * p + lastPayment), 0.006);
    EXPECT_NEAR(Sum(card.interestByYear), interest, 0.01);
    // What is owed after each year is the formula's balance; then nothing.
    const RunResults& res = *card.run->results;
    EXPECT_NEAR(res.liabilitiesByAge[31], static_cast<double>(after(12)), 0.01);
    EXPECT_NEAR(res.liabilitiesByAge[32], static_cast<double>(after(24)), 0.01);
    EXPECT_FLOAT_EQ(res.liabilitiesByAge[33], 0.0f);
    // The paying account gave exactly what the lines say.
    EXPECT_NEAR(res.yearTable[3][ColInvestment], 1e7 - Sum(card.paidByYear), 1.0);
}

TEST(CreditCards, TheResultsPayWhatTheCardsDialogWorkedOut)
{
    // The dialog stores the months and interest of SimulateCardPayoff; the projection pays the
    // same, purchases and a last part-payment included.
    struct Case { float balance, rate, payment, purchases; };
    for (const Case c : {Case{5000, 18, 200, 0}, Case{1000, 12, 300, 50}, Case{25000, 24.9f, 900, 120},
                         Case{800, 0, 75, 0}, Case{100, 9, 500, 0}}) {
        SCOPED_TRACE(testing::Message() << c.balance << " at " << c.rate << " paying " << c.payment << " + " << c.purchases);
        const CardPayoff promised = SimulateCardPayoff(c.balance, c.rate, c.payment, c.purchases);
        ASSERT_TRUE(promised.paidOff);
        const CardRun card = RunCard(c.balance, c.rate, c.payment, c.purchases);
        EXPECT_NEAR(Sum(card.interestByYear), promised.interest, 0.01);
        // Everything paid is the debt, the purchases of the months and the interest.
        EXPECT_NEAR(Sum(card.paidByYear), c.balance + c.purchases * promised.months + promised.interest, 0.01);
        // Full years pay twelve payments each; the year of the last payment holds the rest.
        const std::size_t years = static_cast<std::size_t>((promised.months + 11) / 12);
        ASSERT_EQ(card.paidByYear.size(), years);
        for (std::size_t y = 0; y + 1 < years; ++y) EXPECT_NEAR(card.paidByYear[y], 12.0 * c.payment, 0.005);
        EXPECT_FLOAT_EQ(card.run->results->liabilitiesByAge[30 + years], 0.0f);
    }
}

TEST(CreditCards, WhatIsLeftAtThePayoffAgeIsPaidOff)
{
    // 5,000 at 18 % paying 200, payoff age 31: a year of payments, then the formula's balance.
    const CardRun card = RunCard(5000, 18, 200, 0, 31);
    const long double r = 0.015L, k = std::pow(1 + r, 12);
    const double left = static_cast<double>(5000 * k - 200 * (k - 1) / r);
    const auto lines = card.run->linesWith("Paid off credit card");
    ASSERT_EQ(lines.size(), 1u);
    std::string figure = lines[0].substr(lines[0].find('$') + 1);
    figure.erase(std::remove(figure.begin(), figure.end(), ','), figure.end());
    EXPECT_NEAR(std::stod(figure), left, 0.006);
    EXPECT_FLOAT_EQ(card.run->results->liabilitiesByAge[32], 0.0f);
}

} // namespace
} // namespace tv::test
