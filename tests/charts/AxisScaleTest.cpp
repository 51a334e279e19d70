#include "charts/AxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace tv::charts;

namespace {

struct ScaleCase {
    float min, max;
    float axisMinimum, range, step;
};

// Expected values worked out separately in single precision (a Python rendition rounding every
// operation to a 32-bit float), spot-checked by hand: 73000 -> leading 0.73, 8 x 10^4 x 1.1 =
// 88000, 88000 >= 73000 + 8800 so the top stays; -500..1000 -> bottom -500, top 1100 raised to
// 1210 (1100 < 1000 + 110), range 1710, step 171, zero three steps up from -513.
const ScaleCase kCases[] = {
    {0, 0, 0, 1.0f, 0.1f},
    {0, 73000, 0, 88000, 8800},
    {0, 999, 0, 1210, 121},
    {0, 1000, 0, 1210, 121},
    {0, 123456, 0, 143000, 14300},
    {0, 2.5e6f, 0, 2860000, 286000},
    {0, 1e9f, 0, 1.21e9f, 1.21e8f},
    {0, 0.5f, 0, 5.5f, 0.55f},
    {-500, 1000, -513, 1710, 171},
    {-73000, 250000, -77220, 386100, 38610},
    {-12345, 67890, -18000, 90000, 9000},
    {-500, 0, -550, 550, 55},
    {-1900, 0, -2090, 2090, 209},
};

} // namespace

TEST(AxisScale, MatchesSeparateComputation)
{
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "min " << c.min << " max " << c.max);
        AxisScale s = ScaleValueAxis(c.min, c.max);
        EXPECT_FLOAT_EQ(s.minimum, c.axisMinimum);
        EXPECT_FLOAT_EQ(s.range, c.range);
        EXPECT_FLOAT_EQ(s.step, c.step);
    }
}

TEST(AxisScale, FirstTopOf73000Is88000)
{
    // The first top is kept: 88000 already clears 73000 by a step.
    EXPECT_FLOAT_EQ(ScaleValueAxis(0, 73000).top, 88000.0f);
}

// Over a spread of ranges every value fits on the axis, and a negative bottom puts a grid line
// on zero.
TEST(AxisScale, SpreadCoversValuesAndPutsZeroOnGrid)
{
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 2000; ++i) {
        float max = std::pow(10.0f, next() * 12.0f) * (next() < 0.2f ? 0.0f : 1.0f);
        float min = next() < 0.5f ? 0.0f : -std::pow(10.0f, next() * 8.0f);
        SCOPED_TRACE(testing::Message() << "min " << min << " max " << max);
        AxisScale s = ScaleValueAxis(min, max);
        ASSERT_GT(s.step, 0.0f);
        EXPECT_LE(s.minimum, min);
        EXPECT_GE(s.minimum + 10.0f * s.step, max - s.step * 1e-3f);
        if (s.minimum < 0.0f) {
            bool zeroOnGrid = false;
            for (int k = 0; k <= 10; ++k)
                if (std::fabs(AxisLabelValue(s, k)) <= s.step * 1e-4f) zeroOnGrid = true;
            EXPECT_TRUE(zeroOnGrid);
        }
    }
}

TEST(AxisScale, ValueRangeIncludesZeroAndSkipsBadValues)
{
    ChartDescription d;
    d.xLabels = {"55", "56", "57", "58"};
    d.series.push_back({"a", {}, {100, NAN, 300, 50}});
    d.series.push_back({"b", {}, {-20, INFINITY, 40}});
    struct Case { int first, count; float min, max; } cases[] = {
        {0, 4, -20, 300},
        {1, 1, 0, 0},   // only NaN and infinity: 0..0
        {3, 1, 0, 50},  // series b has no value there
        {2, 99, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        ValueRange r = ChartValueRange(d, c.first, c.count);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
    }
    d.fixedMaximum = 1000.0f;
    EXPECT_EQ(ChartValueRange(d, 0, 4).max, 1000.0f);
}

TEST(AxisScale, LabelTexts)
{
    struct Case { float v; ValueLabels kind; const char* text; } cases[] = {
        {0, ValueLabels::Money, "0"},
        {8800, ValueLabels::Money, "$8,800"},
        {1234567.0f, ValueLabels::Money, "$1,234,567"},
        {-513, ValueLabels::Money, "-$513"},
        {12.5f, ValueLabels::Percent, "12.5%"},
        {0.1f, ValueLabels::Number, "0.1"},
        {-0.001f, ValueLabels::Number, "0"},
        // Money labels are whole dollars, rounded: never "$0" or "-$0" beside a "0".
        {0.7f, ValueLabels::Money, "$1"},
        {-0.7f, ValueLabels::Money, "-$1"},
        {1.6f, ValueLabels::Money, "$2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AxisLabelText(c.v, c.kind), c.text);
    }
    // Labels are worked out in double precision: nine steps of 165,000,000 are 1,485,000,000.
    AxisScale s;
    s.step = 165000000.0f;
    EXPECT_EQ(AxisLabelText(AxisLabelValue(s, 9), ValueLabels::Money), "$1,485,000,000");
}

// Counts (trials per age) get whole-number grid lines that clear the largest count by a step,
// without growing far beyond it.
TEST(WholeStepAxisTest, CountsGetWholeGridLinesClearingTheMaximum)
{
    for (int count = 0; count <= 100000; count += (count < 200 ? 1 : 997)) {
        SCOPED_TRACE(count);
        const float max = static_cast<float>(count);
        AxisScale axis = WholeStepAxis(max);
        EXPECT_EQ(axis.minimum, 0.0f);
        EXPECT_GE(axis.step, 1.0f);
        EXPECT_EQ(axis.step, std::floor(axis.step));
        EXPECT_EQ(axis.range, 10.0f * axis.step);
        EXPECT_GE(10.0f * axis.step, max + axis.step);
        EXPECT_LE(10.0f * axis.step, 1.5f * 10.0f / 9.0f * max + 20.0f);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(AxisLabelText(AxisLabelValue(axis, i), ValueLabels::Number).find('.'), std::string::npos);
    }
    struct Case { float max, step; } cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {24, 3}, {90, 10}, {91, 15}, {5000, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(WholeStepAxis(c.max).step, c.step);
    }
}

namespace tv::charts {
namespace {

TEST(RoundStepAxis, StepsOfOneTwoTwoAndAHalfOrFiveCoverTheValuesWithZeroOnALine)
{
    struct Case {
        float min, max;
        float minimum, step;
        int steps;
    };
    const Case cases[] = {
        {0, 1000000, 0, 100000, 10},          // exactly ten steps
        {0, 1050000, 0, 200000, 6},           // 0 .. 1,200,000
        {-0.001f, 986000, 0, 100000, 10},     // a residue under a cent adds no step below zero
        {-3482, 2593368, -500000, 500000, 7}, // -500,000 .. 3,000,000
        {0, 73000, 0, 10000, 8},              // 0 .. 80,000
        {-1900, 0, -2000, 200, 10},           // all below zero
        {0, 0, 0, 1, 5},                      // an empty plan: 0, $1 .. $5, no "$0" ticks
        {0, 230, 0, 25, 10},                  // 2.5 times a power of ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        const AxisScale a = RoundStepAxis(c.min, c.max, 1.0);
        EXPECT_FLOAT_EQ(a.minimum, c.minimum);
        EXPECT_FLOAT_EQ(a.step, c.step);
        EXPECT_EQ(a.steps, c.steps);
        EXPECT_FLOAT_EQ(a.range, a.step * static_cast<float>(a.steps));
        EXPECT_LE(a.minimum, std::min(0.0f, c.min < -0.01f ? c.min : 0.0f));
        EXPECT_GE(a.minimum + a.range, c.max);
    }
}

TEST(RoundStepAxis, ZeroReadsZero)
{
    for (double v : {0.0, -1e-9, 1e-7, -0.3})
        EXPECT_EQ(AxisLabelText(v, ValueLabels::Money), "0") << v;
    EXPECT_EQ(AxisLabelText(-250000.0, ValueLabels::Money), "-$250,000");
}

} // namespace
} // namespace tv::charts
