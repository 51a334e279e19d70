/*
 * Tests the amortization schedules built from a mortgage event. fillMortgageSchedule gives a row
 * for the purchase age and one for each year paid after it, in floats. fillMortgageScheduleMonths
 * gives one row per monthly payment in whole cents. writeMortgageScheduleFile writes the yearly
 * rows as a tab-separated file. The checks are that the term settles the loan exactly, that a
 * payoff or sale age cuts the rows short, how extra principal changes them, that each invalid
 * input gives no rows, and that the monthly figures add up to the yearly ones.
 */
#include "engine/MortgageSchedule.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

// Returns the Mortgage alternative of the event's variant; std::get throws if the detail holds
// another alternative, and every event in these tests comes from Mortgage().
plan::Mortgage& M(plan::Event& e) { return std::get<plan::Mortgage>(e.detail); }

// 200000 with 40000 down at 6 % for 30 years from age 40, appreciating 3 % a year.
plan::Event Mortgage()
{
    plan::Event e;
    e.startAge = 40;
    plan::Mortgage m;
    m.price = 200000;
    m.downPayment = 40000;
    m.ratePercent = 6;
    m.years = 30;
    m.appreciationPercent = 3;
    e.detail = m;
    return e;
}

TEST(MortgageSchedule, ThirtyYearsFromForty)
{
    // The second argument is the scenario's start age, which matters only for extra principal paid
    // from the plan's start.
    const auto rows = fillMortgageSchedule(Mortgage(), 40.0f);
    // Row 0 is the purchase at 40 with nothing yet paid (equity is the 40000 down, liability the
    // 160000 borrowed); rows 1 to 30 are the years ending at 41 to 70.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows.front().age, 40);
    EXPECT_EQ(rows.front().equity, 40000.0f);
    EXPECT_EQ(rows.front().liability, 160000.0f);
    EXPECT_EQ(rows.front().propertyValue, 200000.0f);
    EXPECT_EQ(rows.back().age, 70);
    // The term's last payment settles the loan: nothing owed, the whole principal repaid.
    EXPECT_EQ(rows.back().liability, 0.0f);
    EXPECT_FLOAT_EQ(rows.back().totalPrincipal, 160000.0f);
    // 160000 x 0.005 / (1 - 1.005^-360) = 959.28 a month; the first 12 months, worked out month
    // by month in single precision with a separate script.
    const auto year = rows[1].texts();
    EXPECT_EQ(year[0], " 41");
    EXPECT_EQ(year[1], "       1964.82");
    EXPECT_EQ(year[2], "       9546.55");
    EXPECT_EQ(year[5], "        11511.38");
    EXPECT_EQ(year[8], "       206000.00"); // appreciation 3 %
    EXPECT_EQ(year[6], "        41964.82"); // down payment + principal
    EXPECT_EQ(year[7], "        47964.83"); // ... + the gain in value
}

TEST(MortgageSchedule, EveryTermEndsWithNothingOwed)
{
    struct Case { float amount, down, rate; int years; };
    const Case cases[] = {{200000, 40000, 6, 30}, {420000, 290000, 4.5f, 15}, {99999.99f, 0, 7.25f, 10},
                          {1500000, 300000, 3.1f, 25}};
    // Loans of different sizes, down payments, rates and terms each give years + 1 rows, and the
    // last leaves exactly zero owed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        plan::Event e = Mortgage();
        M(e).price = c.amount;
        M(e).downPayment = c.down;
        M(e).ratePercent = c.rate;
        M(e).years = c.years;
        const auto rows = fillMortgageSchedule(e, 40.0f);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.years + 1));
        EXPECT_EQ(rows.back().texts().back(), "            0.00");
        // EXPECT_FLOAT_EQ allows a few units in the last place, since 360 or more float steps need
        // not sum to the amount exactly.
        EXPECT_FLOAT_EQ(rows.back().totalPrincipal, c.amount - c.down);
    }
}

TEST(MortgageSchedule, PayoffOrSaleEndsIt)
{
    struct Case {
        float payoff, sale;
        int lastAge;
    };
    // Payoff at 50 stops at 50; a sale at 45 stops at 45 even with a later payoff at 60; a payoff
    // at the start age 40 still keeps the first year, to 41; zero for both runs the full term to
    // 70.
    const Case cases[] = {{50, 0, 50}, {0, 45, 45}, {60, 45, 45}, {40, 0, 41}, {0, 0, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastAge);
        plan::Event e = Mortgage();
        e.endAge = c.payoff;
        M(e).saleAge = c.sale;
        const auto rows = fillMortgageSchedule(e, 40.0f);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().age, c.lastAge);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.lastAge - 40 + 1));
    }
}

TEST(MortgageSchedule, ExtraPrincipalShortensTheLoan)
{
    plan::Event e = Mortgage();
    M(e).accelerated = plan::AcceleratedStart::AtMortgageStart;
    M(e).acceleratedPayment = 500;
    const auto rows = fillMortgageSchedule(e, 40.0f);
    ASSERT_EQ(rows.size(), 31u); // the rows run to the term, paying nothing once it is paid off
    // Twelve extra payments of 500 add about 6000 to the first year's 1964.82; the 300 margin
    // allows for interest falling as the balance drops faster.
    EXPECT_NEAR(rows[1].principal, 1964.82f + 6000.0f, 300.0f);
    EXPECT_LE(rows[20].liability, 0.0f);
    EXPECT_EQ(rows[25].principal, 0.0f);

    // Mode 2 pays extra only from the scenario's start age (45 here).
    M(e).accelerated = plan::AcceleratedStart::AtPlanStart;
    const auto late = fillMortgageSchedule(e, 45.0f);
    const auto plain = fillMortgageSchedule(Mortgage(), 45.0f);
    // With the plan starting at 45, row 5 (age 45) matches the plain loan and row 6 (age 46)
    // carries the extra principal.
    EXPECT_EQ(late[5].principal, plain[5].principal);
    EXPECT_GT(late[6].principal, plain[6].principal + 5000.0f);
}

TEST(MortgageSchedule, UnschedulableMortgagesGiveNoRows)
{
    // Each change breaks one input: a start age of 0 or 121, a payoff or sale before the start at
    // 40, nothing borrowed, a rate outside 0 to 100, or a term outside 1 to 100 years. Captureless
    // lambdas convert to the plain function pointers the array holds.
    void (*changes[])(plan::Event&) = {
        [](plan::Event& e) { e.startAge = 0; },
        [](plan::Event& e) { e.startAge = 121; },
        [](plan::Event& e) { e.endAge = 39; },
        [](plan::Event& e) { M(e).saleAge = 39; },
        [](plan::Event& e) { M(e).downPayment = M(e).price; },
        [](plan::Event& e) { M(e).ratePercent = -1; },
        [](plan::Event& e) { M(e).ratePercent = 101; },
        [](plan::Event& e) { M(e).years = 0; },
        [](plan::Event& e) { M(e).years = 101; },
    };
    int i = 0;
    for (auto change : changes) {
        SCOPED_TRACE(i++);
        plan::Event e = Mortgage();
        change(e);
        EXPECT_TRUE(fillMortgageSchedule(e, 40.0f).empty());
    }
    // Without interest the principal is spread evenly: 160000 / 360 x 12 a year.
    plan::Event free = Mortgage();
    M(free).ratePercent = 0;
    const auto rows = fillMortgageSchedule(free, 40.0f);
    ASSERT_EQ(rows.size(), 31u);
    // 160000 / 360 = 444.44 a month, and 12 months give 5333.33.
    EXPECT_NEAR(rows[1].principal, 5333.33f, 0.01f);
}

TEST(MortgageSchedule, File)
{
    test::TempDir dir;
    plan::Event e = Mortgage();
    // A payoff at 41 keeps two rows, the purchase at 40 and the first year's payments, so the file
    // has a header, two rows and the closing "Dooone" line.
    e.endAge = 41;
    // An empty optional means the file was written; on failure it holds the message shown below.
    ASSERT_FALSE(writeMortgageScheduleFile(dir.path(), fillMortgageSchedule(e, 40.0f)).has_value());
    EXPECT_EQ(dir.read("psched.tmp"),
              "Age\tPrincipal\tInterest\tTotal Principal\tTotal Interest\tTotal Payment\tEquity\t"
              "Inflated Equity\tProperty Value\tProperty Liability\t\n"
              " 40\t          0.00\t          0.00\t            0.00\t            0.00\t"
              "            0.00\t        40000.00\t        40000.00\t       200000.00\t"
              "       160000.00\t\n"
              " 41\t       1964.82\t       9546.55\t         1964.82\t         9546.55\t"
              "        11511.38\t        41964.82\t        47964.83\t       206000.00\t"
              "       158035.17\t\n"
              "Dooone\n");
    // A directory that does not exist makes the file impossible to open; an empty row list is
    // enough because the open fails first.
    EXPECT_EQ(*writeMortgageScheduleFile(dir.path() / "missing", {}),
              (Message{"FILE OPEN ERROR", "Cannot open temporary print file - psched.tmp"}));
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(MortgageScheduleMonths, EveryPaymentAddsUpAndTheLastSettlesTheLoan)
{
    // 360 rows: 30 years of twelve payments, from age 40 through 69.
    const auto months = fillMortgageScheduleMonths(Mortgage(), 40.0f);
    ASSERT_EQ(months.size(), 360u);
    // Month 1: 160,000 x 0.5 % = 800.00 interest; the level payment 160000 x 0.005 / (1 - 1.005^-360)
    // = 959.27 (959.2741 worked out in double here) leaves 159.27 or 159.28 of principal in floats.
    const double payment = 160000.0 * 0.005 / (1.0 - std::pow(1.005, -360));
    EXPECT_EQ(months[0].month, 1);
    EXPECT_EQ(months[0].age, 40);
    // Amounts are whole cents, so 80000 is the 800.00 of the first month's interest.
    EXPECT_EQ(months[0].interest, 80000);
    EXPECT_NEAR(static_cast<double>(months[0].principal), (payment - 800.0) * 100.0, 1.5);
    // The first month already shows the first year's 3 % appreciation: 200000 x 1.03 = 206000.00.
    EXPECT_EQ(months[0].propertyValue, 20600000); // the year's appreciation of 3 %
    // Index 12 is the thirteenth payment, the first of the second year.
    EXPECT_EQ(months[12].age, 41);
    std::int64_t principal = 0, interest = 0;
    // Running totals are rebuilt here in cents, so each row must match them exactly: liability is
    // 16,000,000 cents less principal paid, and equity is the 4,000,000 cents down plus principal
    // paid.
    for (const MortgageMonthRow& m : months) {
        SCOPED_TRACE(m.month);
        principal += m.principal;
        interest += m.interest;
        EXPECT_EQ(m.totalPrincipal, principal);
        EXPECT_EQ(m.totalInterest, interest);
        EXPECT_EQ(m.totalPayment, principal + interest);
        EXPECT_EQ(m.liability, 16000000 - principal);
        EXPECT_EQ(m.equity, 4000000 + principal);
    }
    EXPECT_EQ(months.back().month, 360);
    EXPECT_EQ(months.back().age, 69);
    EXPECT_EQ(months.back().texts().back(), "            0.00");
    EXPECT_EQ(months.back().totalPrincipal, 16000000);
    // A year's twelve payments are the yearly view's figure for that year, within rounding.
    const auto years = fillMortgageSchedule(Mortgage(), 40.0f);
    std::int64_t firstYear = 0;
    for (int i = 0; i < 12; ++i) firstYear += months[static_cast<std::size_t>(i)].principal;
    // The monthly cents are rounded one by one while the yearly figure sums floats, so the two may
    // differ by up to 3 cents.
    EXPECT_NEAR(static_cast<double>(firstYear), years[1].principal * 100.0, 3.0);
}

TEST(MortgageScheduleMonths, PayoffSaleAndExtraPrincipalEndIt)
{
    plan::Event payoff = Mortgage();
    payoff.endAge = 50;
    const auto toFifty = fillMortgageScheduleMonths(payoff, 40.0f);
    // A payoff at 50 keeps payments through age 49, ten years of twelve.
    ASSERT_EQ(toFifty.size(), 120u); // ten years of payments, the last at 49
    EXPECT_EQ(toFifty.back().age, 49);

    plan::Event extra = Mortgage();
    M(extra).accelerated = plan::AcceleratedStart::AtMortgageStart;
    M(extra).acceleratedPayment = 500;
    const auto early = fillMortgageScheduleMonths(extra, 40.0f);
    ASSERT_FALSE(early.empty());
    // The loan is cleared before 240 payments, yet the last row still owes exactly 0 and the
    // principal paid is exactly the 160,000.00 borrowed, so the final payment covers precisely
    // what is left.
    EXPECT_LT(early.size(), 240u); // 1,459 a month instead of 959 clears it well before 20 years
    EXPECT_EQ(early.back().liability, 0);
    EXPECT_EQ(early.back().totalPrincipal, 16000000);

    plan::Event broken = Mortgage();
    M(broken).years = 0;
    // The yearly rule holds here too: a term of 0 years gives no rows.
    EXPECT_TRUE(fillMortgageScheduleMonths(broken, 40.0f).empty());
}

} // namespace
} // namespace tv
