// Plans at the edges of what the dialogs accept: every figure the run writes is a number, and
// nothing prints as nan, inf or -0.00.
#include "EngineFixture.h"

#include "engine/MoneyText.h"
#include "model/NumberText.h"
#include "model/PlanRules.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace tv::test {
namespace {

// A plan with an account of every kind at `rate`, and one event of each kind at the limits.
Scenario EdgePlan(float start, float end, float rate, float amount)
{
    Scenario s = MakeScenario(start, end, 100.0f, rate > 0 ? 20.0f : -20.0f);
    const unsigned savings = AddAccount(s, "Savings", KindInvestment, amount, rate);
    const unsigned free = AddAccount(s, "Tax free", KindTaxFree, amount, rate);
    AddAccount(s, "Retirement", KindRetirement, amount, rate);
    AddAccount(s, "House", KindAsset, amount, rate);
    AddAccount(s, "Shares", KindEquity, -amount, rate);
    const float a0 = std::trunc(start), a1 = std::trunc(end);
    ScenarioEvent& deposit = AddEvent(s, EventDeposit, "Pay", a0, a1);
    deposit.amount = amount;
    deposit.applyRate = 20;
    deposit.account = static_cast<std::uint16_t>(savings);
    ScenarioEvent& out = AddEvent(s, EventWithdrawal, "Living", a0, a1);
    out.amount = amount;
    out.applyRate = -20;
    out.applyInflation = 1;
    out.account = NoAccount;
    ScenarioEvent& move = AddEvent(s, EventTransfer, "Move", a0, a1);
    move.amount = amount;
    move.otherAccount = static_cast<std::uint16_t>(savings);
    move.account = static_cast<std::uint16_t>(free);
    ScenarioEvent& loan = AddEvent(s, EventLoan, "Loan", a0, a1);
    loan.amount = amount;
    loan.rate = rate < 0 ? 0 : 1000;
    loan.years = 100;
    loan.account = static_cast<std::uint16_t>(savings);
    loan.paymentAccount = NoAccount;
    ScenarioEvent& home = AddEvent(s, EventMortgage, "Home", a0, a1);
    home.amount = amount;
    home.secondAmount = amount;
    home.rate = rate < 0 ? 0 : 1000;
    home.years = 1;
    home.secondRate = rate < 0 ? -100 : 100;
    home.sellingExpenses = 100;
    home.thirdAmount = amount;
    home.acceleratedPayment = 100000;
    home.applyRate = a1;
    home.paymentAccount = NoAccount;
    ScenarioEvent& card = AddEvent(s, EventLoan, "Card", a0, a1);
    card.applyInflation = CreditCardMark;
    card.amount = amount;
    card.rate = 1000;
    card.payment = amount;
    card.account = NoAccount;
    ScenarioEvent& change = AddEvent(s, EventRateChange, "Change", std::trunc((a0 + a1) / 2), 0);
    change.endAge = change.startAge;
    change.amount = 0;
    change.secondAmount = 20;
    change.account = NoAccount;
    return s;
}

TEST(EdgePlans, NoResultIsNotANumberOrMinusZero)
{
    // "nan", "inf", "-inf" as words ("Inf.=" is the event list's short form of inflation).
    const std::regex notNumber("(^|[^A-Za-z])(nan|inf)(?![A-Za-z]|\\.=)", std::regex::icase);
    const std::regex minusZero("-\\$?0\\.00(?![0-9])");
    const float rates[] = {-100, 0, 200};
    const float ages[][2] = {{20, 119}, {21, 120}, {65, 66}};
    const float amounts[] = {1, 100000000};
    for (float rate : rates)
        for (const auto& age : ages)
            for (float amount : amounts) {
                SCOPED_TRACE(testing::Message() << "rate " << rate << " ages " << age[0] << "-" << age[1]
                                                << " amount " << amount);
                Scenario s = EdgePlan(age[0], age[1], rate, amount);
                ASSERT_FALSE(CheckPlanRules(s)) << CheckPlanRules(s)->text;
                RunOptions options;
                options.savingResults = true;
                auto run = Project(s, options, RunMode::ResultsFile);
                ASSERT_EQ(run->returned, 1);
                const std::string text = ReadFile(run->context.resultsPath);
                std::smatch m;
                EXPECT_FALSE(std::regex_search(text, m, notNumber)) << m.str();
                EXPECT_FALSE(std::regex_search(text, m, minusZero)) << m.str();
                for (int r = 0; r < run->results->rowCount(); ++r)
                    for (float v : run->results->yearTable[static_cast<std::size_t>(r)])
                        ASSERT_TRUE(std::isfinite(v)) << "row " << r;
            }
}

TEST(EdgePlans, AmountsThatRoundToZeroPrintWithoutASign)
{
    for (float v : {-0.0f, -0.001f, -0.004999f})
        EXPECT_EQ(Money13(v), "$0.00") << v;
    EXPECT_EQ(Money13(-1.5f), "$-1.50");
    EXPECT_EQ(Format("%.2f", Printable(-0.004)), "0.00");
    EXPECT_EQ(Format("%.2f", Printable(-0.006)), "-0.01");
}

} // namespace
} // namespace tv::test
