#include "calculators/MortgageCalculators.h"
#include "calculators/RateCalculators.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(InflationCalculator, FiveYearsAtThreePercent)
{
    // 1000 x 1.03^5, each step rounded to single precision: 1159.27
    auto out = CalculateInflation({"60", "65", "3", "1000"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.amountText, "1159.27      ");
    // Only whole years count: 60.9 to 61.2 is one step.
    auto one = CalculateInflation({"60.9", "61.2", "10", "1000"});
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.result.amountText, "1100.00      ");
}

TEST(InflationCalculator, ChecksInOrder)
{
    struct Case {
        InflationInput in;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {{"0", "0", "200", "0"}, "Start Age Error!", "Start age must be a value from 1 - 120."},
        {{"60", "121", "200", "0"}, "End Age Error!", "End Age must be a value from 1 - 120."},
        {{"60", "60", "200", "0"}, "End Age Error!", "End Age must be greater the Start Age."},
        {{"60", "59", "3", "1000"}, "End Age Error!", "End Age must be greater the Start Age."},
        {{"60", "65", "-101", "0"}, "Rate Error!", "Inflation Rate must be a value from -100 - 100."},
        {{"60", "65", "3", "0.5"}, "Amount Error!", "This amount must be a value from 1.0 - 99999999.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto out = CalculateInflation(c.in);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(*out.failure, (Message{c.caption, c.text}));
    }
}

TEST(EffectiveRateCalculator, CompoundingChoices)
{
    struct Case {
        Compounding choice;
        const char* other;
        const char* expected;
    };
    const Case cases[] = {
        {Compounding::Monthly, "", "12.6825 "},      // 1.01^12 - 1
        {Compounding::None, "", "12.0000 "},         // no choice: once a year
        {Compounding::Semiannually, "", "12.3600 "}, // 1.06^2 - 1
        {Compounding::Other, "4.9", "12.5509 "},     // the whole part, 4: 1.03^4 - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto out = CalculateEffectiveRate({"12", c.choice, c.other});
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out.result.rateText, c.expected);
    }
    EXPECT_FLOAT_EQ(EffectiveYearlyRate(7.5f, 0), 7.5f);
}

TEST(EffectiveRateCalculator, Checks)
{
    const Message period{"Period Error!", "The number of compounding periods per year must be "
                                          "greater than or equal to 1 and less than 365"};
    const Message rate{"Rate Error!",
                       "The Nominal Rate must be a value greater than -200 and less than 200.00"};
    EXPECT_EQ(*CalculateEffectiveRate({"201", Compounding::Other, "0"}).failure, rate);
    EXPECT_EQ(*CalculateEffectiveRate({"12", Compounding::Other, "0.5"}).failure, period);
    EXPECT_EQ(*CalculateEffectiveRate({"12", Compounding::Other, "366"}).failure, period);
    EXPECT_TRUE(CalculateEffectiveRate({"12", Compounding::Other, "365.5"}).ok());
    // The typed number is read only when Other is chosen.
    EXPECT_TRUE(CalculateEffectiveRate({"12", Compounding::Daily, "0"}).ok());
}

TEST(InvestmentCalculator, TenYearsAtTenPercent)
{
    auto out = CalculateInvestment({"1000", "10", "10", "0", "0"});
    ASSERT_TRUE(out.ok());
    const InvestmentResult& r = out.result;
    EXPECT_EQ(r.years, "10");
    EXPECT_EQ(r.taxRate, "0.00%");
    EXPECT_EQ(r.value, "2593.74");     // 1.1^10
    EXPECT_EQ(r.realValue, "2593.74"); // no inflation
    EXPECT_EQ(r.inflationRate, "0.00%");
    EXPECT_EQ(r.effectiveRate, "15.94%"); // 159.374 % over 10 years
}

TEST(InvestmentCalculator, TaxAndInflation)
{
    // 10 % taxed at 50 % earns 5 %; against 5 % inflation the real rate is 0.
    auto out = CalculateInvestment({"1000", "2", "10", "50", "5"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.value, "1102.50");
    EXPECT_EQ(out.result.realValue, "1000.00");
    EXPECT_EQ(out.result.taxRate, "50.00%");
}

TEST(InvestmentCalculator, Checks)
{
    EXPECT_EQ(*CalculateInvestment({"0", "0", "1", "1", "1"}).failure,
              (Message{"Amount Error!", "The investment amount must be greater than $0.00."}));
    EXPECT_EQ(*CalculateInvestment({"10", "0", "1", "1", "1"}).failure,
              (Message{"Number of Years Error!", "The number of years be greater than 0."}));
}

} // namespace
} // namespace tv
