/*
 * Tests the inflation, effective rate and investment calculators, each fed the field texts as
 * typed. Every call returns an outcome whose ok() tells whether formatted result texts or a
 * failure Message came back. The ChecksInOrder and Checks tests spoil several fields at once and
 * expect the message of the field checked first, compared against RangeMessage for that field.
 */
#include "calculators/MortgageCalculators.h"
#include "calculators/RateCalculators.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The fields are start age, end age, yearly rate in percent and starting amount. 60 to 65 gives
// five yearly steps.
TEST(InflationCalculator, FiveYearsAtThreePercent)
{
    // 1000 x 1.03^5, each step rounded to single precision: 1159.27
    auto out = CalculateInflation({"60", "65", "3", "1000"});
    ASSERT_TRUE(out.ok());
    // The amount is written left-aligned and padded with spaces to a fixed width.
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
        Field field;
    };
    // In each row the fields after the expected one are wrong as well, so only the check order
    // decides which message comes back. The last row shows that commas are read before the
    // amount's upper bound is applied.
    const Case cases[] = {
        {{"0", "0", "200", "0"}, Field::CalcStartAge},
        {{"60", "121", "200", "0"}, Field::CalcEndAge},
        {{"60", "65", "-101", "0"}, Field::CalcInflationCalcRate},
        {{"60", "65", "3", "0.5"}, Field::CalcStartAmount},
        {{"60", "65", "3", "100,000,001"}, Field::CalcStartAmount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RuleOf(c.field).name);
        auto out = CalculateInflation(c.in);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(*out.failure, RangeMessage(c.field));
    }
    // The same age at both ends leaves the amount as it is.
    EXPECT_EQ(CalculateInflation({"60", "60", "3", "1000"}).result.amountText, "1000.00      ");
}

TEST(EffectiveRateCalculator, CompoundingChoices)
{
    struct Case {
        Compounding choice;
        const char* other;
        const char* expected;
    };
    // Monthly splits 12 % into 1 % a month, and Other with 4 splits it into 3 % a quarter. The
    // result keeps four decimals and a trailing space.
    const Case cases[] = {
        {Compounding::Monthly, "", "12.6825 "},      // 1.01^12 - 1
        {Compounding::None, "", "12.0000 "},         // no choice: once a year
        {Compounding::Semiannually, "", "12.3600 "}, // 1.06^2 - 1
        {Compounding::Other, "4", "12.5509 "},       // 1.03^4 - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto out = CalculateEffectiveRate({"12", c.choice, c.other});
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out.result.rateText, c.expected);
    }
    // With zero periods the nominal rate is returned unchanged.
    EXPECT_FLOAT_EQ(EffectiveYearlyRate(7.5f, 0), 7.5f);
}

TEST(EffectiveRateCalculator, Checks)
{
    EXPECT_EQ(*CalculateEffectiveRate({"201", Compounding::Other, "0"}).failure, RangeMessage(Field::CalcNominalRate));
    // Periods must be a whole number from 1 to 365, so fractions and text with letters are
    // refused.
    for (const char* periods : {"0", "0.5", "366", "4.9", "12x"}) {
        SCOPED_TRACE(periods);
        EXPECT_EQ(*CalculateEffectiveRate({"12", Compounding::Other, periods}).failure, RangeMessage(Field::CalcPeriods));
    }
    EXPECT_TRUE(CalculateEffectiveRate({"12", Compounding::Other, "365"}).ok());
    // The typed number is read only when Other is chosen.
    EXPECT_TRUE(CalculateEffectiveRate({"12", Compounding::Daily, "0"}).ok());
}

// The fields are amount, years, yearly return, tax percent and inflation percent.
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
    EXPECT_EQ(r.effectiveRate, "10.00%"); // 1.1^10 compounded back to a yearly rate
}

TEST(InvestmentCalculator, TaxAndInflation)
{
    // 10 % taxed at 50 % earns 5 %; against 5 % inflation the real rate is 0.
    auto out = CalculateInvestment({"1000", "2", "10", "50", "5"});
    ASSERT_TRUE(out.ok());
    // The taxed return is 5 %, so 1000 x 1.05^2 = 1102.50. Dividing by 1.05^2 for inflation brings
    // the real value back to 1000.
    EXPECT_EQ(out.result.value, "1102.50");
    EXPECT_EQ(out.result.realValue, "1000.00");
    EXPECT_EQ(out.result.taxRate, "50.00%");
}

TEST(InvestmentCalculator, Checks)
{
    // Each call repairs the field that failed in the call before, so the next check in line fails.
    EXPECT_EQ(*CalculateInvestment({"0", "0", "1", "1", "1"}).failure, RangeMessage(Field::CalcInvestedAmount));
    EXPECT_EQ(*CalculateInvestment({"10", "0", "1", "1", "1"}).failure, RangeMessage(Field::CalcInvestedYears));
    EXPECT_EQ(*CalculateInvestment({"10", "5", "abc", "1", "1"}).failure, RangeMessage(Field::CalcRateOfReturn));
    EXPECT_EQ(*CalculateInvestment({"10", "5", "5", "101", "1"}).failure, RangeMessage(Field::CalcTaxRate));
}

} // namespace
} // namespace tv
