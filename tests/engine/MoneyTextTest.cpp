/*
 * Checks the text forms of money and rates. MoneyText takes a figure already printed by printf,
 * padded or not, and gives the dollar form with thousands commas and the minus after the dollar
 * sign. Money11 and Money13 format a float directly, and RateText appends a two-decimal percentage
 * to a label. FixedText is held against snprintf over chosen, random and random-bit floats.
 * ShownFigure turns table cells into what a reader sees, changing only the cells the cases show as
 * money.
 */
#include "engine/MoneyText.h"
#include "model/NumberText.h"

#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace tv {
namespace {

TEST(MoneyText, FormsOfAmounts)
{
    // The printed forms carry the trailing blanks of a left-justified "%-13.2f", which MoneyText
    // must drop, as in "1234567.50   " giving "$1,234,567.50".
    struct Case { const char* printed; const char* money; };
    const Case cases[] = {
        {"1234567.50   ", "$1,234,567.50"},
        {"-1000.00     ", "$-1,000.00"},
        {"999.00       ", "$999.00"},
        {"0.00         ", "$0.00"},
        {"-0.40        ", "$-0.40"},
        {"100000.00    ", "$100,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(MoneyText(c.printed), c.money);
    }
    // Money11 gives the same form from a float, padding to no width: 12.3 shows as "$12.30".
    EXPECT_EQ(Money11(1234.5f), "$1,234.50");
    EXPECT_EQ(Money11(-1234.5f), "$-1,234.50");
    EXPECT_EQ(Money11(123456.0f), "$123,456.00");
    EXPECT_EQ(Money11(12.3f), "$12.30");
}

TEST(RateText, TwoDecimalsAndAPercentSign)
{
    EXPECT_EQ(RateText(" Tax = ", 5.0f), " Tax = 5.00%");
    EXPECT_EQ(RateText("rate=", -2.5f), "rate=-2.50%");
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(FixedText, PrintsExactlyAsPrintf)
{
    std::mt19937 random(11);
    // Fixed values cover signed zero, a subnormal, exact halves such as 0.125 at two decimals,
    // decimal fractions that floats hold inexactly such as 1.005, 2^24 and values near the float
    // maximum.
    std::vector<float> values = {0.0f, -0.0f, 0.125f, 0.375f, -0.005f, 1e-40f, 2.5f, 1234567.5f, 0.015f,
                                 -999.995f, 16777216.0f, 1e15f, 3.4e38f, -1e20f, 0.045f, 1.005f};
    std::uniform_real_distribution<float> wide(-1e9f, 1e9f);
    std::uniform_real_distribution<float> narrow(-100.0f, 100.0f);
    for (int i = 0; i < 40000; ++i) values.push_back(i % 2 ? wide(random) : narrow(random));
    // Random bit patterns reach exponents the two uniform ranges never produce; infinities and
    // NaNs are skipped because the comparison is only defined for finite values.
    for (int i = 0; i < 10000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    char fast[64];
    char slow[128];
    for (float v : values) {
        // Each value is printed with 0 to 3 decimals, so 0.125 at two decimals checks rounding of
        // an exact half.
        for (int d = 0; d <= 3; ++d) {
            FixedText(fast, v, d);
            // As printf prints, except that what rounds to zero has no sign.
            std::snprintf(slow, sizeof slow, "%.*f", d, Printable(v, d));
            // ASSERT stops the test at the first mismatch, so one fault does not report for every
            // one of the roughly 50,000 values.
            ASSERT_STREQ(fast, slow) << "decimals " << d;
        }
        // Money13 must equal the slow path: printf into a 13-wide left-justified field, then
        // MoneyText on that text.
        ASSERT_EQ(Money13(v), MoneyText(Format("%-13.2f", Printable(v))));
    }
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// In the cases, only figures with exactly two decimals turn into money; an age with one decimal, a
// whole count, three decimals, text with a word and a lone dash come back unchanged.
TEST(MoneyText, FiguresAsAPersonReadsThem)
{
    const struct {
        const char* cell;
        const char* shown;
    } cases[] = {
        {"     986000.00", "$986,000.00"},
        {"1034214656.00", "$1,034,214,656.00"}, // over a billion, whole
        {"-1000.00\t", "$-1,000.00"},
        {"   -0.00", "$0.00"},                  // never a negative zero
        {"0.00", "$0.00"},
        {" 61.0", "61.0"},                      // an age stays an age
        {"2", "2"},                             // a category or count
        {"12.345", "12.345"},
        {"Stocks 12.00", "Stocks 12.00"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownFigure(c.cell), c.shown) << '"' << c.cell << '"';
}

} // namespace
} // namespace tv
