#include "engine/Loan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

TEST(Loan, PowerIntBelowOneReturnsBase)
{
    EXPECT_FLOAT_EQ(PowerInt(1.5f, 0), 1.5f);
    EXPECT_FLOAT_EQ(PowerInt(1.5f, 1), 1.5f);
    EXPECT_FLOAT_EQ(PowerInt(1.5f, 3), 3.375f);
}

TEST(Loan, MonthlyPaymentOfThirtyYearsAtSixPercent)
{
    // 100000 at 6 %: 100000 x 0.005 / (1 - 1.005^-360) = 599.55
    EXPECT_NEAR(monthlyPayment(100000.0f, 6.0f * 0.01f / 12.0f, 360), 599.55f, 0.005f);
}

TEST(Loan, MonthlyPaymentWithNoMonthsUsesOnePeriod)
{
    // With n = 0 the power is 1 + r: 1200 x 0.01 / (1 - 1/1.01) = 1212
    EXPECT_NEAR(monthlyPayment(1200.0f, 0.01f, 0), 1212.0f, 0.01f);
}

TEST(Loan, AmortizedYearsAddUpToThePrincipal)
{
    const float r = 0.005f;
    float total = 0.0f;
    int payments = 0;
    for (int year = 0; year < 30; ++year) {
        AmortizedRange y = amortizeMonths(100000.0f, r, 360, year * 12, year * 12 + 11, 0.0f, 0);
        total += y.principal;
        payments += y.payments;
    }
    EXPECT_NEAR(total, 100000.0f, 1.0f);
    EXPECT_EQ(payments, 360);
    // First month: interest 500, principal 599.55 - 500.
    AmortizedRange first = amortizeMonths(100000.0f, r, 360, 0, 0, 0.0f, 0);
    EXPECT_NEAR(first.interest, 500.0f, 0.01f);
    EXPECT_NEAR(first.principal, 99.55f, 0.01f);
    EXPECT_NEAR(monthPrincipal(100000.0f, r, 360, 0), 99.55f, 0.01f);
}

TEST(Loan, ExtraPrincipalClearsTheLoanEarly)
{
    // 2000 extra a month on a 12000 loan at 1 % a month clears it in the sixth month.
    AmortizedRange y = amortizeMonths(12000.0f, 0.01f, 360, 0, 11, 2000.0f, 0);
    EXPECT_NEAR(y.principal, 12000.0f, 0.01f);
    EXPECT_EQ(y.payments, 6);
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(Loan, PowerIntStopsOnceTheProductRepeats)
{
    // A rate of 0 over an absurd number of years answers at once, and the fixed points (1, 0,
    // infinity, NaN) are what the long multiplication would give.
    EXPECT_EQ(PowerInt(1.0f, 2000000000), 1.0f);
    EXPECT_EQ(PowerInt(0.5f, 2000000000), 0.0f);
    EXPECT_EQ(PowerInt(2.0f, 2000000000), INFINITY);
    EXPECT_TRUE(std::isnan(PowerInt(NAN, 2000000000)));
    // A negative base keeps alternating signs: the zero it ends in is negative after an odd number of factors.
    EXPECT_TRUE(std::signbit(PowerInt(-0.5f, 1001)));
    EXPECT_FALSE(std::signbit(PowerInt(-0.5f, 1000)));
    EXPECT_TRUE(std::signbit(PowerInt(-0.5f, 999)));
}

} // namespace
} // namespace tv
