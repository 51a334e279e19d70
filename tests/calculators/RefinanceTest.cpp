#include "calculators/Refinance.h"

#include "TempDir.h"
#include "model/Scenario.h"
#include "engine/MoneyText.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tv {
namespace {

// 100000 at 8 % for 30 years from age 40, refinanced at 45 at 5 % for 25 years, closing costs
// of 3000 kept apart, tax 25 %, savings 5 %.
RefinanceInput LowerRate()
{
    RefinanceInput in;
    in.startAge = "40";
    in.amount = "100000";
    in.rate = "8";
    in.years = "30";
    in.refinanceAge = "45";
    in.refinancedAmount = "0";
    in.cashOut = "0";
    in.newRate = "5";
    in.newYears = "25";
    in.closingCosts = "3000";
    in.points = "0";
    in.taxRate = "25";
    in.savingsRate = "5";
    return in;
}

TEST(Refinance, BreakEvenOfALowerRate)
{
    // Expected figures worked out month by month in single precision with a separate script, but
    // the principal still owed at 45: 100000 x 1.0066...^60 less 733.7646 x (1.0066...^60 - 1) /
    // 0.0066... = 95,069.857 to the exact payment, so 95,069.86 (single precision summed month by
    // month made it 95,069.85).
    test::TempDir dir;
    auto out = AnalyzeRefinance(LowerRate(), RefinanceMode::Analysis, dir.path());
    ASSERT_TRUE(out.ok());
    const RefinanceResult& r = out.result;
    EXPECT_EQ(r.refinancedAmountField, "95069.86    ");
    EXPECT_EQ(r.refinancedAmount, "95069.86    ");
    EXPECT_EQ(r.paymentExisting, "$733.76");
    EXPECT_EQ(r.paymentRefinanced, "555.77      ");
    EXPECT_EQ(r.totalCosts, "3000.00     ");
    EXPECT_TRUE(r.breakEven);
    EXPECT_EQ(r.monthsToBreakEven, "16 ");
    EXPECT_EQ(r.monthsCompared, 300);
    EXPECT_TRUE(r.details.empty());
    EXPECT_FALSE(dir.exists("ref.tmp"));
}

// The existing and refinanced payments are shown as the mortgage dialog shows them and the plan
// pays them: the level payment worked out in full precision, rounded to the cent. (The single-
// precision formula is a cent off for some mortgages, such as $1,029.42 for $1,029.43.)
TEST(Refinance, PaymentsAreShownToTheCentThePlanPays)
{
    const auto payment = [](double principal, double yearlyPercent, int months) {
        const double r = yearlyPercent / 1200.0;
        const double level = principal * r / (1.0 - std::pow(1.0 + r, -months));
        return std::round(level * 100.0) / 100.0;
    };
    int compared = 0;
    for (int principal = 100000; principal <= 250000; principal += 2500) {
        for (const double rate : {4.25, 6.0, 7.5}) {
            RefinanceInput in = LowerRate();
            in.amount = std::to_string(principal);
            in.rate = Format("%g", rate);
            auto out = AnalyzeRefinance(in, RefinanceMode::Analysis, {});
            ASSERT_TRUE(out.ok());
            EXPECT_EQ(out.result.paymentExisting, MoneyText(Format("%.2f", payment(principal, rate, 360))))
                << principal << " at " << rate << " %";
            const double refinanced = std::stod(out.result.refinancedAmount);
            EXPECT_EQ(out.result.paymentRefinanced, Format("%-12.2f", payment(refinanced, 5.0, 300)))
                << principal << " at " << rate << " %";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 183);
}

TEST(Refinance, GraphFile)
{
    test::TempDir dir;
    auto out = AnalyzeRefinance(LowerRate(), RefinanceMode::Graph, dir.path());
    ASSERT_TRUE(out.ok());
    const std::string text = dir.read("ref.tmp");
    // The refinanced mortgage ends with the existing one: 12 x (40 + 30 - 45) months shown.
    const std::string head = "1\nDummy\nDummy\nDummy\n300.000000\n2\n"
                             "Existing Mortgage\nRefinanced Mortgage\n"
                             "0.0\n0.0\n0.000000 3000.000000 0.000000\n"
                             "0.0\n0.0\n4.000000 3454.192383 ";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // The separate script started the refinanced mortgage from 95,069.85; a cent less owed moves
    // this figure by far less than a cent.
    EXPECT_NEAR(std::stod(text.substr(head.size(), 12)), 1362.010986, 0.005);
    // A point for every fourth of the 300 months after the first one, then the end marks.
    std::size_t points = 0;
    for (std::size_t at = text.find("0.0\n0.0\n"); at != std::string::npos;
         at = text.find("0.0\n0.0\n", at + 1))
        ++points;
    EXPECT_EQ(points, 76u);
    EXPECT_EQ(text.substr(text.size() - 10), "Done\nDone\n");

    auto nowhere = AnalyzeRefinance(LowerRate(), RefinanceMode::Graph, dir.path() / "missing");
    EXPECT_EQ(*nowhere.failure, (Message{"FILE ERROR", "Cannot open ref.tmp for writing!"}));
}

TEST(Refinance, HigherRateNeverCatchesUp)
{
    test::TempDir dir;
    RefinanceInput in = LowerRate();
    in.rate = "5";
    in.newRate = "9";
    in.newYears = "30";
    auto out = AnalyzeRefinance(in, RefinanceMode::Analysis, dir.path());
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(out.result.breakEven);
    // The comparison runs from 45 to 75: all 360 months are shown.
    EXPECT_EQ(out.result.monthsToBreakEven, "360");
}

TEST(Refinance, AtTheStartAgeTheWholeAmountIsRefinanced)
{
    test::TempDir dir;
    RefinanceInput in = LowerRate();
    in.refinanceAge = "40.7";
    in.cashOut = "5000";
    auto out = AnalyzeRefinance(in, RefinanceMode::Analysis, dir.path());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.refinancedAmountField, "105000.00   ");
    // A typed amount is kept; closing costs and points are added when asked for.
    in.refinancedAmount = "50000";
    in.includeClosingCosts = true;
    in.includePoints = true;
    in.points = "2";
    out = AnalyzeRefinance(in, RefinanceMode::Analysis, dir.path());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.refinancedAmountField, "");
    EXPECT_EQ(out.result.refinancedAmount, "54060.00    "); // (50000 + 3000) x 1.02
    EXPECT_EQ(out.result.totalCosts, "4081.20     ");       // 2 % of 54060 + 3000
}

TEST(Refinance, DetailsWithEqualPayments)
{
    test::TempDir dir;
    RefinanceInput in = LowerRate();
    in.refinanceAge = "40";
    in.newRate = "8";
    in.newYears = "30";
    in.closingCosts = "0";
    auto out = AnalyzeRefinance(in, RefinanceMode::Details, dir.path());
    ASSERT_TRUE(out.ok());
    const auto& rows = out.result.details;
    ASSERT_EQ(rows.size(), 2u + 2u * 30u);
    EXPECT_EQ(rows[0].label, " 40 O");
    EXPECT_EQ(rows[1].label, " 40 R");
    EXPECT_EQ(rows[2].label, " 41 O");
    EXPECT_EQ(rows[61].label, " 70 R");
    for (const auto& v : rows[0].values) EXPECT_EQ(v, "            0.00");
    for (std::size_t i = 2; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(rows[i].values[3], "            0.00"); // no difference in monthly payment
        EXPECT_EQ(rows[i].values.size(), RefinanceDetailColumns.size());
    }
    // Both sides pay the same: the first year's principal is the same on both rows.
    EXPECT_EQ(rows[2].values[4], rows[3].values[4]);
}

TEST(Refinance, ChecksInOrder)
{
    test::TempDir dir;
    const char* loanRate = "The loan rate must be between 0.00% and 1000.00%.";
    const char* years = "The number of years must be between 1 and 50.";
    struct Case {
        const char* what;
        void (*change)(RefinanceInput&);
        Message expected;
    };
    const Case cases[] = {
        {"start age", [](RefinanceInput& in) { in.startAge = "0"; in.amount = "0"; },
         {"AGE ERROR", "The start age of the mortgage must be between 1 and 120."}},
        {"amount", [](RefinanceInput& in) { in.amount = "0"; in.rate = "0"; },
         {"AMOUNT ERROR", "This amount must be between $1.00 and $100,000,000.00."}},
        {"rate", [](RefinanceInput& in) { in.rate = "1001"; in.years = "0"; },
         {"RATE ERROR", loanRate}},
        {"years 0", [](RefinanceInput& in) { in.years = "0"; },
         {"Number of Years Error!", years}},
        {"years 51", [](RefinanceInput& in) { in.years = "51"; },
         {"Number of Years Error!", years}},
        {"refinance age", [](RefinanceInput& in) { in.refinanceAge = "0.9"; },
         {"AGE ERROR", "The age at refinancing must be between 1 and 120."}},
        {"before the mortgage", [](RefinanceInput& in) { in.refinanceAge = "39.9"; },
         {"Age Error!", "The age at refinancing must not be below the start age of the mortgage."}},
        {"new rate", [](RefinanceInput& in) { in.newRate = "-0.5"; in.newYears = "0"; }, // 0.5 % is a rate
         {"RATE ERROR", loanRate}},
        {"new years", [](RefinanceInput& in) { in.newYears = "51"; },
         {"Number of Years Error!", "The number of years of the new mortgage must be between 1 and 50."}},
        {"tax rate", [](RefinanceInput& in) { in.taxRate = "0.5"; in.savingsRate = "300"; },
         {"RATE ERROR", "The Tax Rate must be between 1.00% and 100.00%."}},
        {"savings rate", [](RefinanceInput& in) { in.savingsRate = "-201"; },
         {"RATE ERROR", "The Savings Rate must be between -200.00% and 200.00%."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefinanceInput in = LowerRate();
        c.change(in);
        auto out = AnalyzeRefinance(in, RefinanceMode::Graph, dir.path());
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(*out.failure, c.expected);
        EXPECT_FALSE(dir.exists("ref.tmp"));
    }
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// A mortgage event of `price` with `down` at `rate` % for `years` years from 40.
plan::Event MortgageEvent(float price, float down, float rate, int years)
{
    plan::Event e;
    e.startAge = 40;
    plan::Mortgage m;
    m.price = price;
    m.downPayment = down;
    m.ratePercent = rate;
    m.years = years;
    e.detail = m;
    return e;
}

const plan::Mortgage& M(const plan::Event& e) { return std::get<plan::Mortgage>(e.detail); }

plan::Event EnteredMortgage() { return MortgageEvent(200000, 40000, 6, 30); }

TEST(Refinance, OpenedFromTheMortgageBeingEntered)
{
    RefinanceInput remembered = LowerRate();
    std::string payment;
    RefinanceInput in = RefinanceInputFromMortgage(EnteredMortgage(), remembered, &payment);
    EXPECT_EQ(in.startAge, "40.00 ");
    EXPECT_EQ(in.amount, "160000.00   ");
    EXPECT_EQ(in.rate, "6.00  ");
    EXPECT_EQ(in.years, "30");
    EXPECT_EQ(payment, "$959.28"); // 160000 x 0.005 / (1 - 1.005^-360)
    EXPECT_EQ(in.newRate, remembered.newRate);
    EXPECT_TRUE(AnalyzeRefinance(in, RefinanceMode::Analysis, "").ok());
}

TEST(Refinance, LeavingTheAgeOrCashOutField)
{
    RefinanceInput in = LowerRate();
    auto age = RefinancedAmountOnLeave(in, RefinanceField::RefinanceAge);
    ASSERT_TRUE(age.ok());
    EXPECT_EQ(age.result, "95069.86    "); // the balance at 45, as in BreakEvenOfALowerRate
    in.cashOut = "1000";
    EXPECT_EQ(RefinancedAmountOnLeave(in, RefinanceField::CashOut).result, "96069.86    ");

    in.refinanceAge = "0";
    auto none = RefinancedAmountOnLeave(in, RefinanceField::RefinanceAge);
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.result, "");
    in.refinanceAge = "121";
    EXPECT_EQ(*RefinancedAmountOnLeave(in, RefinanceField::RefinanceAge).failure,
              (Message{"AGE ERROR", "The age at refinancing must be between 1 and 120."}));
    in.refinanceAge = "45";
    in.cashOut = "-5";
    EXPECT_EQ(RefinancedAmountOnLeave(in, RefinanceField::CashOut).result, "");
    in.cashOut = "100000010";
    EXPECT_EQ(*RefinancedAmountOnLeave(in, RefinanceField::CashOut).failure,
              (Message{"AMOUNT ERROR", "The cash out must be between $0.00 and $100,000,000.00."}));
    // An incomplete existing mortgage computes nothing yet.
    in.cashOut = "0";
    in.years = "";
    EXPECT_EQ(RefinancedAmountOnLeave(in, RefinanceField::CashOut).result, "");
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(Refinance, CreatingTheRefinanceEvent)
{
    plan::Event mortgage = MortgageEvent(100000, 0, 8, 30);
    std::get<plan::Mortgage>(mortgage.detail).appreciationPercent = 3;
    mortgage.description = "Home";
    RefinanceInput in = LowerRate(); // at 45, 5 % for 25 years, closing costs 3000 kept apart
    in.points = "1";
    in.includePoints = true;
    auto out = AnalyzeRefinance(in, RefinanceMode::Analysis, "");
    ASSERT_TRUE(out.ok());

    plan::Event entered = mortgage;
    auto made = MakeRefinanceEvent(entered, in);
    ASSERT_TRUE(made.ok());
    const plan::Event& e = made.result;
    ASSERT_TRUE(std::holds_alternative<plan::Mortgage>(e.detail));
    const plan::Mortgage& m = M(e);
    EXPECT_EQ(e.startAge, 45.0f);
    EXPECT_EQ(e.endAge, 120.0f); // the mortgage has no payoff age before 45
    EXPECT_EQ(m.saleAge, 120.0f);
    EXPECT_EQ(M(entered).saleAge, 45.0f); // the old mortgage is sold when refinanced
    // 95069.85 owed at 45, plus 1 % points: 96020.55; the closing costs stay apart.
    EXPECT_NEAR(m.price, 96020.55f, 0.02f);
    EXPECT_EQ(Format("%-12.2f", static_cast<double>(m.price)), out.result.refinancedAmount);
    EXPECT_EQ(m.downPayment, 0.0f);
    EXPECT_EQ(m.closingCosts, 3000.0f);
    EXPECT_EQ(m.ratePercent, 5.0f);
    EXPECT_EQ(m.years, 25);
    EXPECT_EQ(Format("%-12.2f", static_cast<double>(m.monthlyPayment)), out.result.paymentRefinanced);
    EXPECT_EQ(m.appreciationPercent, 3.0f);
    EXPECT_EQ(e.description, "Home");

    // Points kept apart join the closing costs.
    in.includePoints = false;
    in.includeClosingCosts = true;
    entered = mortgage;
    made = MakeRefinanceEvent(entered, in);
    ASSERT_TRUE(made.ok());
    EXPECT_NEAR(M(made.result).price, 98069.85f, 0.02f);
    EXPECT_NEAR(M(made.result).closingCosts, 980.70f, 0.01f);
}

TEST(Refinance, RefinanceEventChecks)
{
    struct Case {
        const char* what;
        void (*change)(RefinanceInput&);
        Message expected;
    };
    const Case cases[] = {
        {"before the mortgage", [](RefinanceInput& in) { in.refinanceAge = "39"; in.newRate = "0"; },
         {"Age Error!", "The age at refinancing must not be below the start age of the mortgage."}},
        {"rate", [](RefinanceInput& in) { in.newRate = "-1"; in.newYears = "0"; }, // 0 % is a rate
         {"RATE ERROR", "The loan rate must be between 0.00% and 1000.00%."}},
        {"years", [](RefinanceInput& in) { in.newYears = "0"; },
         {"Number of Years Error!", "The number of years of the new mortgage must be between 1 and 50."}},
        {"closing costs", [](RefinanceInput& in) { in.closingCosts = "-1"; in.points = "-1"; },
         {"Closing Costs Error!", "The closing costs must be between $0.00 and $100,000,000.00."}},
        {"points", [](RefinanceInput& in) { in.points = "-0.5"; },
         {"Mortgage points Error!", "The mortgage points must be between 0.00% and 100.00%."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan::Event mortgage = MortgageEvent(100000, 0, 8, 30);
        RefinanceInput in = LowerRate();
        c.change(in);
        auto made = MakeRefinanceEvent(mortgage, in);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(*made.failure, c.expected);
        EXPECT_EQ(M(mortgage).saleAge, 0.0f); // left as it was
    }
}

} // namespace
} // namespace tv
