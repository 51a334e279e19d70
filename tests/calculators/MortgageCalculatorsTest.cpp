#include "calculators/MortgageCalculators.h"

#include <gtest/gtest.h>

#include <optional>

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
    struct Case {
        MortgageCalcInput in;
        Field field;
    };
    const Case cases[] = {
        // The rate is checked first, even when everything else is wrong too.
        {{"0", "-1", "-0.5", "0"}, Field::LoanRate},
        {{"100000", "0", "1000.5", "30"}, Field::LoanRate},
        {{"0.5", "-1", "6", "0"}, Field::EventAmount},
        {{"100000010", "0", "6", "30"}, Field::EventAmount},
        {{"100000", "-1", "6", "0"}, Field::MortgageDownPayment},
        {{"100000", "0", "6", "0"}, Field::LoanYears},
        {{"100000", "0", "6", "101"}, Field::LoanYears},
        {{"100000", "0", "abc", "30"}, Field::LoanRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.amount + " " + c.in.downPayment + " " + c.in.rate + " " + c.in.years);
        auto out = CalculateMortgage(c.in);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(*out.failure, RangeMessage(c.field));
    }
    // The bounds themselves are accepted.
    EXPECT_TRUE(CalculateMortgage({"1", "0", "0", "1"}).ok());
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
    // 360 payments are 30 years.
    EXPECT_EQ(r.paymentYears, "30.00 ");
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
    // A 2-year mortgage with 1 extra a month is paid off in its last month: 2 whole years, 12
    // invested at the end of each. Year 1: B = 12; year 2: interest 0.60, B = 12 - 0.12 (tax) =
    // 11.88, - 2 % = 11.6424, + 0.60 + 12 = 24.24.
    auto out = AnalyzeAcceleratedPayment({"2400", "2", "2", "6", "1", "5", "20", "2"});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.result.investedYears, "  2");
    EXPECT_EQ(out.result.investedValue, "        24.24");
}

TEST(AcceleratedPayment, ChecksInOrder)
{
    struct Case {
        AcceleratedInput in;
        std::optional<Field> field; // nullopt: the years left
    };
    const Case cases[] = {
        {{"0", "0", "0", "0", "-1", "-1", "-1", "-1"}, Field::CalcAcceleratedAmount},
        {{"10000001", "30", "30", "6", "0", "5", "15", "4"}, Field::CalcAcceleratedAmount},
        {{"100000", "51", "0", "0", "-1", "-1", "-1", "-1"}, Field::CalcAcceleratedYears},
        {{"100000", "30", "31", "0", "-1", "-1", "-1", "-1"}, std::nullopt},
        {{"100000", "30", "0", "6", "0", "5", "15", "4"}, Field::CalcAcceleratedYearsLeft},
        {{"100000", "30", "30", "50.5", "-1", "-1", "-1", "-1"}, Field::CalcAcceleratedRate},
        {{"100000", "30", "30", "6", "100001", "-1", "-1", "-1"}, Field::CalcAcceleratedExtra},
        {{"100000", "30", "30", "6", "0", "51", "-1", "-1"}, Field::CalcInvestmentRate},
        {{"100000", "30", "30", "6", "0", "5", "-0.5", "-1"}, Field::CalcTaxRate},
        {{"100000", "30", "30", "6", "0", "5", "15", "50.5"}, Field::CalcInflationRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.amount + " " + c.in.years + " " + c.in.yearsLeft);
        auto out = AnalyzeAcceleratedPayment(c.in);
        ASSERT_FALSE(out.ok());
        if (c.field) {
            EXPECT_EQ(*out.failure, RangeMessage(*c.field));
        } else {
            EXPECT_EQ(out.failure->text, "The number of years left must not be more than the number of years.");
        }
    }
    EXPECT_TRUE(AnalyzeAcceleratedPayment({"1", "50", "1", "0", "0", "0", "0", "0"}).ok());
    EXPECT_TRUE(AnalyzeAcceleratedPayment({"10,000,000", "30", "30", "50", "100000", "50", "100", "50"}).ok());
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(AcceleratedPayment, OpenedFromTheMortgageBeingEntered)
{
    plan::Event e;
    e.startAge = 40;
    plan::Mortgage m;
    m.price = 200000;
    m.downPayment = 40000;
    m.ratePercent = 6.5f;
    m.years = 30;
    e.detail = m;
    AcceleratedInput remembered{"1", "2", "3", "4", "150", "5", "15", "4"};
    // Started five years before the scenario: 25 years are left. No additional payment typed in
    // the mortgage: the remembered one stays.
    AcceleratedInput in = AcceleratedInputFromMortgage(e, 45.5f, remembered);
    EXPECT_EQ(in.amount, "160000.00");
    EXPECT_EQ(in.years, "30");
    EXPECT_EQ(in.yearsLeft, "25");
    EXPECT_EQ(in.rate, "6.50");
    EXPECT_EQ(in.extra, "150");
    EXPECT_EQ(in.investmentRate, "5");
    std::get<plan::Mortgage>(e.detail).acceleratedPayment = 200;
    in = AcceleratedInputFromMortgage(e, 30.0f, remembered);
    EXPECT_EQ(in.yearsLeft, "30");
    EXPECT_EQ(in.extra, "200.00");
    EXPECT_TRUE(AnalyzeAcceleratedPayment(in).ok());
}

} // namespace
} // namespace tv
