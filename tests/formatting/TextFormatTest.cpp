// FormatText against the C library's own snprintf, which is independent of it: every case must
// give the same text and the same count.
#include "model/TextFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tv {
namespace {

// Pairs the text with the returned count so one comparison checks both; operator<< prints the pair
// when a check fails.
struct Result {
    std::string text;
    int count = 0;
    bool operator==(const Result& o) const { return text == o.text && count == o.count; }
};

std::ostream& operator<<(std::ostream& os, const Result& r)
{
    return os << '"' << r.text << "\" (" << r.count << ')';
}

// Both formatters into a buffer of `size` bytes (0: no buffer at all).
Result Fast(std::size_t size, const char* fmt, ...)
{
    // With size 0 a null pointer is passed, which vsnprintf allows, and only the count is
    // compared. Otherwise the text is read up to the terminator the formatter writes.
    std::vector<char> buffer(size + 1, 'x');
    va_list args;
    va_start(args, fmt);
    const int n = FormatText(size ? buffer.data() : nullptr, size, fmt, args);
    va_end(args);
    return {size ? std::string(buffer.data()) : std::string(), n};
}

Result Slow(std::size_t size, const char* fmt, ...)
{
    std::vector<char> buffer(size + 1, 'x');
    va_list args;
    va_start(args, fmt);
    // vsnprintf returns the length the whole text would have, so FormatText must return that same
    // full count even when the buffer cuts the text.
    const int n = std::vsnprintf(size ? buffer.data() : nullptr, size, fmt, args);
    va_end(args);
    return {size ? std::string(buffer.data()) : std::string(), n};
}

// Each side starts its own va_list from the same arguments.
#define EXPECT_AS_PRINTF(size, ...) EXPECT_EQ(Fast(size, __VA_ARGS__), Slow(size, __VA_ARGS__))

// The fixed-point forms the engine and the program's texts use, and some they might.
const char* const FloatFormats[] = {"%f", "%.0f", "%.1f", "%.2f", "%.3f", "%5.1f", "%-5.1f", "%13.2f",
                                    "%-13.2f", "%-11.2f", "%-6.2f", "%-7.2f", "%-8.4f", "%010.3f",
                                    "%-010.2f", "%08.2f", "%.20f", "%3f", "%.60f"};

// Every format is run against values near rounding edges: exact halves, binary values just above
// or below a decimal half, float and double extremes, subnormals and large integers. FormatText
// must round digit for digit as the C library does.
TEST(FormatText, FixedPointNumbersAsPrintf)
{
    const double values[] = {
        0.0, -0.0, 0.125, -0.125, 0.375, 2.5, 3.5, -2.5,          // exact halves: ties to even
        static_cast<double>(2.675f), 2.675, 1.005, 0.045, -0.005, // just above or below a half
        0.015, 999999.995, -999.995, 1234567.5, 16777216.0, 0.1, 1e-7, -1e-7,
        1e15, 1e30, -1e30, static_cast<double>(FLT_MAX), -static_cast<double>(FLT_MAX), DBL_MAX,
        -DBL_MAX, DBL_MIN, 5e-324, 123456789.987654321, 9.5, 99.95, 0.05, 0.95, 1e22, 4294967296.5};
    for (const char* fmt : FloatFormats) {
        for (double v : values) {
            SCOPED_TRACE(std::string(fmt) + " of " + std::to_string(v));
            // 1024 bytes holds even %.60f of DBL_MAX: 309 integer digits, a point and 60 decimals
            // make 370 characters, so no case is cut.
            EXPECT_AS_PRINTF(1024, fmt, v);
        }
    }
}

// The 20000 draws alternate between random 32-bit patterns, which include NaNs, infinities and
// subnormals, and amounts drawn uniformly from -1e7 to 1e7. Each value is widened to double as a
// float passed through varargs would be.
TEST(FormatText, RandomNumbersAsPrintf)
{
    std::mt19937 random(15);
    std::uniform_real_distribution<float> money(-1e7f, 1e7f);
    for (int i = 0; i < 20000; ++i) {
        // Every float bit pattern is fair; floats are what the engine prints.
        float v;
        if (i % 2) {
            const std::uint32_t bits = static_cast<std::uint32_t>(random());
            std::memcpy(&v, &bits, sizeof v);
        } else {
            v = money(random);
        }
        // Formats cycle through the table by index, so each one meets about the same number of
        // values.
        const char* fmt = FloatFormats[static_cast<std::size_t>(i) % std::size(FloatFormats)];
        const Result fast = Fast(1024, fmt, static_cast<double>(v));
        const Result slow = Slow(1024, fmt, static_cast<double>(v));
        // ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(fast, slow) << fmt << " of " << v;
    }
}

// Signed NaN and infinity are tested with plain, left-aligned and zero-padded widths.
TEST(FormatText, NotNumbersGoToPrintf)
{
    for (const char* fmt : {"%f", "%-5.1f", "%013.2f", "%-6.2f"}) {
        SCOPED_TRACE(fmt);
        EXPECT_AS_PRINTF(64, fmt, std::nan(""));
        EXPECT_AS_PRINTF(64, fmt, -std::nan(""));
        EXPECT_AS_PRINTF(64, fmt, HUGE_VAL);
        EXPECT_AS_PRINTF(64, fmt, -HUGE_VAL);
    }
}

// Cases include widths, zero padding, a 0 flag together with left alignment (which printf
// ignores), and INT_MIN, whose magnitude does not fit in an int.
TEST(FormatText, WholeNumbersAsPrintf)
{
    const int values[] = {0, 7, -7, 42, -42, 100, 65535, INT_MAX, INT_MIN, -1000000};
    for (const char* fmt : {"%d", "%i", "%02d", "%-3d", "%5d", "%-5d", "%05d", "%-05d", "%1d", "%12d"}) {
        for (int v : values) {
            SCOPED_TRACE(std::string(fmt) + " of " + std::to_string(v));
            EXPECT_AS_PRINTF(64, fmt, v);
        }
    }
    // 4294967295 is the largest 32-bit unsigned value.
    for (unsigned v : {0u, 9u, 4294967295u}) {
        EXPECT_AS_PRINTF(64, "%u", v);
        EXPECT_AS_PRINTF(64, "%-12u|", v);
        EXPECT_AS_PRINTF(64, "%012u", v);
    }
}

// Covers %s with widths, precisions (including 0) and strings both shorter and longer than the
// field.
TEST(FormatText, TextsAsPrintf)
{
    // Windows-1252 bytes pass through as they are.
    const char* const texts[] = {"", "a", "Checking", "$1,234,567.50", "A long account name of 29 ch",
                                 "Caf\xe9 \x80 \xff", "   spaces   "};
    for (const char* fmt : {"%s", "%15s", "%-15s", "%-20s", "%.2s", "%5.3s", "%-8.0s", "[%s]", "%1s"}) {
        for (const char* t : texts) {
            SCOPED_TRACE(std::string(fmt) + " of \"" + t + "\"");
            EXPECT_AS_PRINTF(128, fmt, t);
        }
    }
}

// Lines shaped like the program's own output mix floats, padded strings, %02d times and a literal
// %%.
TEST(FormatText, TheEngineLinesAsPrintf)
{
    EXPECT_AS_PRINTF(1024, "%-5.1f\t%15s\t%15s\t%15s\t%15s\t%15s\t%15s\t%15s", 61.0, "$1,234.00", "$0.00",
                     "$12,345,678.90", "$-5.00", "$100,000,000.00", "$1.95", "$-999,999.99");
    EXPECT_AS_PRINTF(1024, "Average %s Rate = %-6.2f Number = %-3d Min = %-6.2f Max = %-6.2f", "Brokerage 01",
                     7.123456, 40, -3.0, 12.0);
    EXPECT_AS_PRINTF(1024, "  %s=%-20s", "Roth IRA 02", "$-634.39");
    EXPECT_AS_PRINTF(1024, "Time: %d:%02d:%02d %s \n", 2, 5, 9, "PM");
    EXPECT_AS_PRINTF(1024, "  Required Minimum Distribution - Detected a possible problem with the Life "
                           "Expectancy Values in Table 2.-%d,%f", 3, 27.4);
    EXPECT_AS_PRINTF(1024, "100%% of %s, %d%%", "it", 5);
    EXPECT_AS_PRINTF(1024, "no conversion at all");
    EXPECT_AS_PRINTF(1024, "");
}

// Covers conversions and flags outside the fixed set above, a null %s, and field sizes of
// thousands of characters; for each, FormatText's output and count must match the C library's.
TEST(FormatText, OtherConversionsGoToPrintf)
{
    EXPECT_AS_PRINTF(64, "%x|%X|%o", 255u, 255u, 8u);
    EXPECT_AS_PRINTF(64, "%+d % d %+.2f", 5, 5, 1.5);
    EXPECT_AS_PRINTF(64, "%ld %lu %lld", 1L << 40, 7UL, -(1LL << 50));
    EXPECT_AS_PRINTF(64, "%*d|%-*s|%.*f", 6, 42, 8, "ab", 2, 3.14159);
    EXPECT_AS_PRINTF(64, "%c%c", 'o', 'k');
    EXPECT_AS_PRINTF(64, "%e %g %a", 1234.5, 0.0001, 1.0);
    EXPECT_AS_PRINTF(64, "%#x %5.3d", 255u, 7);
    EXPECT_AS_PRINTF(64, "%05s", "ab");
    // Read through a volatile pointer, the argument is not a constant null at the call.
    const char* volatile missing = nullptr;
    EXPECT_AS_PRINTF(64, "[%s] [%.3s]", missing, missing);
    // Absurd widths and precisions.
    EXPECT_AS_PRINTF(8000, "%5000d", 1);
    EXPECT_AS_PRINTF(8000, "%.100f", 1.0 / 3.0);
}

// Sizes 0 to 12 cut each line at several points. Example: "%-5.1f|%s|%5d" of 61.5, "name" and 7 is
// the 16 characters "61.5 |name|    7". Size 10 keeps 9 of them and a NUL, and both sides still
// return 16.
TEST(FormatText, CutsAtTheBufferAsPrintf)
{
    for (std::size_t size : {0u, 1u, 2u, 5u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE(size);
        EXPECT_AS_PRINTF(size, "%-5.1f|%s|%5d", 61.5, "name", 7);
        EXPECT_AS_PRINTF(size, "%20s", "right");
        EXPECT_AS_PRINTF(size, "%-20s|", "left");
        EXPECT_AS_PRINTF(size, "%010.2f", -3.25);
        EXPECT_AS_PRINTF(size, "%x and more", 255u);
    }
    // A line longer than the journal's 1024-byte buffer.
    const std::string name(1500, 'n');
    // The full line is 2 + 1500 + 11 + 5 + 4 + 8 = 1530 characters, so it is cut at 1023
    // characters and both sides must return 1530.
    EXPECT_AS_PRINTF(1024, "  %s - Deposit %s to %s", name.c_str(), "$1.00", "Checking");
}

} // namespace
} // namespace tv
