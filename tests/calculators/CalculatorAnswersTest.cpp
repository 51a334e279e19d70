// The calculators' answers, each against a computation written out here in double precision.
#include "calculators/CardPayoff.h"
#include "calculators/MortgageCalculators.h"
#include "calculators/RateCalculators.h"
#include "calculators/TradeOff.h"
#include "model/PlanRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tv {
namespace {

double Number(const std::string& text) { return std::stod(text); }

// A level monthly payment, the textbook way.
double Payment(double principal, double yearlyRate, int months)
{
    const double r = yearlyRate / 100 / 12;
    return r == 0 ? principal / months : principal * r / (1 - std::pow(1 + r, -months));
}

TEST(CalculatorAnswers, MortgagePaymentKeepsItsCents)
{
    struct Row {
        MortgageCalcInput in;
        double principal, rate;
        int years;
    };
    const Row rows[] = {
        {{"100,000", "0", "6", "30"}, 100000, 6, 30},        // 599.55 (read as 100 it answered 0.60)
        {{"100000000", "0", "6", "30"}, 100000000, 6, 30},   // 599,550.525... (single precision: .75)
        {{"$250,000", "$50,000", "4.25%", "15"}, 200000, 4.25, 15},
        {{"120000", "0", "0", "10"}, 120000, 0, 10},         // no interest: equal months
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in.amount + " at " + r.in.rate);
        auto out = CalculateMortgage(r.in);
        ASSERT_TRUE(out.ok()) << out.failure->text;
        const double expected = std::round(Payment(r.principal, r.rate, r.years * 12) * 100) / 100;
        EXPECT_EQ(Number(out.result.paymentText), expected);
    }
    // 100,000,000 x 0.005 / (1 - 1.005^-360) = 599,550.5252, which rounds to the cent as .53.
    EXPECT_EQ(CalculateMortgage(rows[1].in).result.paymentText, "599550.53");
}

TEST(CalculatorAnswers, MortgageRefusals)
{
    // A down payment above the price would answer a negative payment (-599.55 before).
    auto above = CalculateMortgage({"100000", "200000", "6", "30"});
    ASSERT_FALSE(above.ok());
    EXPECT_EQ(above.field, "downPayment");
    EXPECT_EQ(above.failure->text, "The Down Payment must not be more than the Amount.");
    for (const char* rate : {"4,5", "6o", "abc", "1e39", "nan"}) {
        SCOPED_TRACE(rate);
        auto out = CalculateMortgage({"100000", "0", rate, "30"});
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.field, "rate");
        EXPECT_EQ(out.failure->text, "The loan rate must be between 0.00% and 1000.00%.");
    }
    EXPECT_EQ(CalculateMortgage({"100000", "0", "6", "2.5"}).field, "years");
}

// The accelerated analysis done by hand: the level payment, then month by month the extra
// principal from month a + 1, until the balance is paid.
struct Accelerated {
    int lastPayment = 0; // month of the last payment, from the mortgage's start
};

Accelerated PayOff(double amount, double rate, int years, int yearsLeft, double extra)
{
    const double r = rate / 100 / 12;
    const double p = Payment(amount, rate, years * 12);
    const int a = (years - yearsLeft) * 12;
    double balance = amount;
    Accelerated out;
    for (int m = 1; m <= years * 12 && balance > 0.005; ++m) {
        balance -= p + (m > a ? extra : 0) - balance * r;
        out.lastPayment = m;
    }
    return out;
}

// Twelve months' extra payments invested at the end of each of `years` years.
double Invested(double extra, double rate, double tax, double inflation, int years)
{
    double b = 0;
    for (int y = 0; y < years; ++y) {
        const double interest = rate / 100 * b;
        b -= interest * tax / 100;
        b -= b * inflation / 100;
        b += interest + 12 * extra;
    }
    return b;
}

TEST(CalculatorAnswers, AcceleratedPaymentYearsAndInvestment)
{
    struct Row {
        AcceleratedInput in;
        int years, yearsLeft;
        double extra, investRate, tax, inflation;
    };
    const Row rows[] = {
        {{"100000", "30", "30", "6", "300", "5", "0", "0"}, 30, 30, 300, 5, 0, 0},
        {{"100,000", "30", "10", "6", "100", "5", "50", "3"}, 30, 10, 100, 5, 50, 3},
        {{"100000", "30", "30", "6", "0", "5", "15", "4"}, 30, 30, 0, 5, 15, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in.amount + " left " + r.in.yearsLeft + " extra " + r.in.extra);
        auto out = AnalyzeAcceleratedPayment(r.in);
        ASSERT_TRUE(out.ok()) << out.failure->text;
        const Accelerated hand = PayOff(100000, 6, r.years, r.yearsLeft, r.extra);
        EXPECT_EQ(Number(out.result.paymentYears), std::round(hand.lastPayment / 12.0 * 100) / 100);
        const int investYears = (hand.lastPayment - (r.years - r.yearsLeft) * 12) / 12;
        EXPECT_EQ(Number(out.result.investedYears), investYears);
        EXPECT_NEAR(Number(out.result.investedValue), Invested(r.extra, r.investRate, r.tax, r.inflation, investYears),
                    0.5);
    }
    // The case of the report: 100 a month for 21 years at 5 % is 42,862.63, not 46,206.25.
    EXPECT_NEAR(Invested(100, 5, 0, 0, 21), 42862.63, 0.5);
    auto with = AnalyzeAcceleratedPayment({"100000", "30", "30", "6", "300", "5", "0", "0"});
    EXPECT_EQ(PayOff(100000, 6, 30, 30, 300).lastPayment / 12, std::stoi(with.result.investedYears));
}

TEST(CalculatorAnswers, EffectiveYearlyRateOfReturnCompounds)
{
    struct Row {
        InvestmentInput in;
        double value, realValue;
    };
    const Row rows[] = {
        {{"1000", "10", "10", "0", "0"}, 1000 * std::pow(1.10, 10), 1000 * std::pow(1.10, 10)},
        {{"10,000", "20", "6", "25", "2"}, 10000 * std::pow(1.045, 20), 10000 * std::pow(1.045 / 1.02, 20)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in.amount);
        auto out = CalculateInvestment(r.in);
        ASSERT_TRUE(out.ok()) << out.failure->text;
        EXPECT_NEAR(Number(out.result.value), r.value, 0.05 * r.value / 1000);
        EXPECT_NEAR(Number(out.result.realValue), r.realValue, 0.05 * r.realValue / 1000);
        const int years = std::stoi(r.in.years);
        const double amount = r.in.amount == "10,000" ? 10000 : 1000;
        const double compound = (std::pow(r.realValue / amount, 1.0 / years) - 1) * 100;
        EXPECT_NEAR(Number(out.result.effectiveRate), compound, 0.006);
    }
    // 10 % a year for ten years is 10.00 % a year, not the simple average 15.94.
    EXPECT_EQ(CalculateInvestment({"1000", "10", "10", "0", "0"}).result.effectiveRate, "10.00%");
    // A 50 % tax rate is a rate like any other.
    EXPECT_TRUE(CalculateInvestment({"1000", "10", "10", "50", "0"}).ok());
    EXPECT_TRUE(AnalyzeAcceleratedPayment({"100000", "30", "30", "6", "100", "5", "50", "3"}).ok());
}

TEST(CalculatorAnswers, InflationForwardsAndBackwards)
{
    auto forwards = CalculateInflation({"60", "65", "3", "1,000"});
    ASSERT_TRUE(forwards.ok());
    EXPECT_NEAR(forwards.result.amount, 1000 * std::pow(1.03, 5), 0.01);
    auto backwards = CalculateInflation({"65", "60", "3", "1,159.27"});
    ASSERT_TRUE(backwards.ok()) << backwards.failure->text;
    EXPECT_NEAR(backwards.result.amount, 1159.27 / std::pow(1.03, 5), 0.01);
    EXPECT_FALSE(CalculateInflation({"60", "65", "3", "1e3"}).ok());
}

TEST(CalculatorAnswers, TradeOffDifferencesKeepTheirSign)
{
    TradeOffData d;
    // Option 1 earns 100 a period, option 2 costs 9,000 up front and earns 30 a period.
    const std::array<std::string, 13> texts = {"0", "9,000", "0", "0", "0", "0", "0", "0", "0", "100", "30", "0", "4"};
    auto read = TradeOffFromTexts(d, texts);
    ASSERT_TRUE(read.ok()) << read.failure->text;
    const TradeOffResult r = CalculateTradeOff(read.result, 0);
    const double one = 4 * 100.0, two = -9000 + 4 * 30.0, three = 0;
    EXPECT_EQ(Number(r.differenceTexts[0]), one - two);
    EXPECT_EQ(Number(r.differenceTexts[1]), two - three);   // -8,880: the sign says option 3 is ahead
    EXPECT_EQ(Number(r.differenceTexts[2]), one - three);
    for (const char* periods : {"-5", "2.5", "101", "abc"}) {
        SCOPED_TRACE(periods);
        std::array<std::string, 13> bad = texts;
        bad[12] = periods;
        auto refused = TradeOffFromTexts(d, bad);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.field, "12");
    }
}

// The card paid off by the rule of the manual: each month the purchases are added, a month's
// interest (the yearly rate / 12) is charged and the payment taken off.
TEST(CalculatorAnswers, CardPayoffFollowsTheMonthlyRule)
{
    struct Row {
        double balance, rate, payment, purchases;
    };
    const Row rows[] = {{5000, 18, 200, 0}, {2500, 21.5, 120, 30}, {1000, 12, 2000, 0}, {800, 0, 100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.balance);
        double b = r.balance, interest = 0;
        int months = 0;
        while (b > 0 && months < 1200) {
            b += r.purchases;
            const double i = b * r.rate / 100 / 12;
            interest += i;
            b = b + i <= r.payment ? 0 : b + i - r.payment;
            ++months;
        }
        const CardPayoff p = SimulateCardPayoff(static_cast<float>(r.balance), static_cast<float>(r.rate),
                                                static_cast<float>(r.payment), static_cast<float>(r.purchases));
        EXPECT_EQ(p.months, months);
        EXPECT_NEAR(p.interest, interest, 0.01);
        EXPECT_TRUE(p.paidOff);
    }
    const CardPayoff report = SimulateCardPayoff(5000, 18, 200, 0);
    EXPECT_EQ(report.months, 32);
    EXPECT_NEAR(report.interest, 1313.96, 0.005);
    // A payment below the interest never pays it off: said, not answered with 1200 months.
    EXPECT_TRUE(CheckCardPayment(10000, 24, 10, 0));
    EXPECT_FALSE(SimulateCardPayoff(10000, 24, 10, 0).paidOff);
}

} // namespace
} // namespace tv
