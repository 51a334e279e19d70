#include "calculators/MortgageCalculators.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(MortgageCalculator, PaymentOfThirtyYearsAtSixPercent)
{
    auto out = CalculateMortgage({"120000", "20000", "6", "30"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.paymentText, "599.55   ");
}

TEST(MortgageCalculator, ChecksInOrder)
{
    const char* amount = "This amount must be greater than 0.00 and less than 99999999.00.";
    struct Case {
        MortgageCalcInput in;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        // The rate is checked first, even when everything else is wrong too.
        {{"0", "-1", "0.5", "0"}, "RATE ERROR",
         "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0."},
        {{"100000", "0", "1000.5", "30"}, "RATE ERROR",
         "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0."},
        {{"0.5", "-1", "6", "0"}, "AMOUNT ERROR", amount},
        {{"100000010", "0", "6", "30"}, "AMOUNT ERROR", amount},
        {{"100000", "-1", "6", "0"}, "DOWN PAYMENT ERROR", amount},
        {{"100000", "0", "6", "0"}, "NO OF YEARS ERROR",
         "The number of years must be between 1 and 100."},
        {{"100000", "0", "6", "101"}, "NO OF YEARS ERROR",
         "The number of years must be between 1 and 100."},
        {{"100000", "0", "abc", "30"}, "RATE ERROR",
         "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.amount + " " + c.in.downPayment + " " + c.in.rate + " " + c.in.years);
        auto out = CalculateMortgage(c.in);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.failure->caption, c.caption);
        EXPECT_EQ(out.failure->text, c.text);
    }
    // The bounds themselves are accepted.
    EXPECT_TRUE(CalculateMortgage({"1", "0", "1", "1"}).ok());
    EXPECT_TRUE(CalculateMortgage({"100000000", "100000000", "1000", "100"}).ok());
}

AcceleratedInput Accelerated(const char* extra, const char* yearsLeft = "30")
{
    return {"100000", "30", yearsLeft, "6", extra, "5", "15", "4"};
}

TEST(AcceleratedPayment, NoExtraPaymentGivesEqualTotals)
{
    auto out = AnalyzeAcceleratedPayment(Accelerated("0"));
    ASSERT_TRUE(out.ok());
    const AcceleratedResult& r = out.result;
    EXPECT_EQ(r.payment, "599.55");
    EXPECT_EQ(r.acceleratedPayment, "599.55");
    EXPECT_EQ(r.totalPayments, r.acceleratedTotalPayments);
    EXPECT_EQ(r.totalInterest, r.acceleratedTotalInterest);
    EXPECT_EQ(r.savings, "0.00");
    // The counter stops one month beyond the last payment: 361 / 12.
    EXPECT_EQ(r.paymentYears, "30.08 ");
    // 360 x 599.55 = 215838.27; the interest is summed month by month in single precision.
    EXPECT_NEAR(std::stod(r.totalPayments), 215838.27, 5.0);
    // Nothing to invest: the sentence says 0.00 after 30 years.
    EXPECT_EQ(r.investedValue, "         0.00");
    EXPECT_EQ(r.investedYears, " 30");
}

TEST(AcceleratedPayment, ExtraPaymentShortensTheMortgage)
{
    auto out = AnalyzeAcceleratedPayment(Accelerated("200"));
    ASSERT_TRUE(out.ok());
    const AcceleratedResult& r = out.result;
    EXPECT_EQ(r.acceleratedPayment, "799.55");
    EXPECT_LT(std::stod(r.acceleratedTotalInterest), std::stod(r.totalInterest));
    EXPECT_NEAR(std::stod(r.savings),
                std::stod(r.totalInterest) - std::stod(r.acceleratedTotalInterest), 0.02);
    EXPECT_LT(std::stod(r.paymentYears), 30.0);
}

TEST(AcceleratedPayment, PayingTheRestInOneMonthStopsTheInterest)
{
    // With one year left of a 1-year mortgage and an extra 99999, the first month clears it:
    // the accelerated side pays one month of interest only.
    auto out = AnalyzeAcceleratedPayment({"50000", "1", "1", "12", "99999", "5", "15", "4"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.acceleratedTotalInterest, "500.00"); // 50000 x 1 %
}

TEST(AcceleratedPayment, InvestmentComparison)
{
    // A 2-year mortgage with 1 extra a month is paid off in its last month: 2 whole years.
    // B = 12; year 1: interest 0.60, B = 12 - 0.12 (tax) = 11.88, - 2 % = 11.6424, + 0.60 + 12
    // = 24.2424; year 2: interest 1.21212, B = 24.2424 - 0.242424 = 23.999976, - 2 % =
    // 23.51997648, + 1.21212 + 12 = 36.73.
    auto out = AnalyzeAcceleratedPayment({"2400", "2", "2", "6", "1", "5", "20", "2"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.investedYears, "  2");
    EXPECT_EQ(out.result.investedValue, "        36.73");
}

TEST(AcceleratedPayment, ChecksInOrder)
{
    struct Case {
        AcceleratedInput in;
        const char* caption;
        const char* text;
    };
    const char* rateErr = "Rate Error!";
    const Case cases[] = {
        {{"0", "0", "0", "0", "-1", "-1", "-1", "-1"}, "Amount Error!",
         "The mortgage amount must be greater than $0.00 and less than $10,000,000.00."},
        {{"10000000", "30", "30", "6", "0", "5", "15", "4"}, "Amount Error!",
         "The mortgage amount must be greater than $0.00 and less than $10,000,000.00."},
        {{"100000", "51", "0", "0", "-1", "-1", "-1", "-1"}, "Number of Years Error!",
         "The number of years must be greater than 0 and less than 50."},
        {{"100000", "30", "31", "0", "-1", "-1", "-1", "-1"}, "Number of Years Error!",
         "The number of years left must be greater than 0 and less than the life of the "
         "mortgage."},
        {{"100000", "30", "0", "6", "0", "5", "15", "4"}, "Number of Years Error!",
         "The number of years left must be greater than 0 and less than the life of the "
         "mortgage."},
        {{"100000", "30", "30", "50", "-1", "-1", "-1", "-1"}, rateErr,
         "The mortgage rate must be greater than 0.0% and less than 50.0%"},
        {{"100000", "30", "30", "6", "100000", "-1", "-1", "-1"}, "Additional Amount Error!",
         "The addition monthly payment must be greater than $0.00 and less than $100,000.00"},
        {{"100000", "30", "30", "6", "0", "50", "-1", "-1"}, rateErr,
         "The investment rate must be greater than 0.0% and less than 50.0%"},
        {{"100000", "30", "30", "6", "0", "5", "-0.5", "-1"}, rateErr,
         "The tax rate must be greater than 0.0% and less than 50.0%"},
        {{"100000", "30", "30", "6", "0", "5", "15", "50"}, rateErr,
         "The inflation rate must be greater than 0.0% and less than 50.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto out = AnalyzeAcceleratedPayment(c.in);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.failure->caption, c.caption);
        EXPECT_EQ(out.failure->text, c.text);
    }
    EXPECT_TRUE(AnalyzeAcceleratedPayment({"1", "50", "1", "0.1", "0", "0", "0", "0"}).ok());
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(AcceleratedPayment, OpenedFromTheMortgageBeingEntered)
{
    ScenarioEvent m{};
    m.kind = 4;
    m.startAge = 40;
    m.amount = 200000;
    m.secondAmount = 40000;
    m.rate = 6.5f;
    m.years = 30;
    AcceleratedInput remembered{"1", "2", "3", "4", "150", "5", "15", "4"};
    // Started five years before the scenario: 25 years are left. No additional payment typed in
    // the mortgage: the remembered one stays.
    AcceleratedInput in = AcceleratedInputFromMortgage(m, 45.5f, remembered);
    EXPECT_EQ(in.amount, "160000.00");
    EXPECT_EQ(in.years, "30");
    EXPECT_EQ(in.yearsLeft, "25");
    EXPECT_EQ(in.rate, "6.50");
    EXPECT_EQ(in.extra, "150");
    EXPECT_EQ(in.investmentRate, "5");
    m.acceleratedPayment = 200;
    in = AcceleratedInputFromMortgage(m, 30.0f, remembered);
    EXPECT_EQ(in.yearsLeft, "30");
    EXPECT_EQ(in.extra, "200.00");
    EXPECT_TRUE(AnalyzeAcceleratedPayment(in).ok());
}

} // namespace
} // namespace tv
