// Reading a chart back from the pointer: the year nearest to it and what is read out there.
#include "charts/AxisScale.h"
#include "charts/ChartReadout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv::charts {
namespace {

TEST(ChartReading, ThePointerTakesTheNearestYear)
{
    ChartGeometry line;
    line.valid = true;
    line.plotLeft = 100;
    line.slotWidth = 20;
    line.slotCount = 36;
    ChartGeometry bars = line;
    bars.bars = true;
    struct Case {
        double x;
        int lineSlot; // a year is the point at its slot's left edge
        int barSlot;  // a year fills its slot
    } cases[] = {
        {100, 0, 0},
        {109.9, 0, 0},
        {110.1, 1, 0},
        {299, 10, 9},   // a pixel left of the grid line of the eleventh year
        {300, 10, 10},
        {301, 10, 10},
        {95, 0, 0},     // left of the plot
        {100 + 36 * 20 - 1, 35, 35},
        {5000, 35, 35}, // right of the plot
        {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(NearestSlotAtX(line, c.x), c.lineSlot);
        EXPECT_EQ(NearestSlotAtX(bars, c.x), c.barSlot);
    }
    EXPECT_DOUBLE_EQ(SlotYearX(line, 10), 300);
    EXPECT_DOUBLE_EQ(SlotYearX(bars, 10), 310);
}

TEST(ChartReading, TheReadoutNamesEverySeriesWithItsValueThere)
{
    ChartDescription d;
    d.xLabels = {"60", "61", "62"};
    d.series.push_back({"Net Worth", {0, 0, 255}, {1234567.5f, -2500.25f, 0.004f}});
    d.series.push_back({"", {1, 1, 1}, {1, 2, 3}});        // a band's edge: not read out
    d.series.push_back({"Short", {0, 128, 0}, {10.0f}});    // ends after the first year
    d.series.push_back({"Gap", {9, 9, 9}, {1.0f, NAN, -0.001f}});

    ChartReadout first = ReadoutAt(d, 0, "60");
    EXPECT_EQ(first.title, "Age 60");
    ASSERT_EQ(first.lines.size(), 3u);
    EXPECT_EQ(first.lines[0].text, "Net Worth: $1,234,567.50");
    EXPECT_EQ(first.lines[0].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(first.lines[1].text, "Short: $10.00");

    ChartReadout second = ReadoutAt(d, 1, "61");
    ASSERT_EQ(second.lines.size(), 1u) << "the short series ended, the gap is no value";
    EXPECT_EQ(second.lines[0].text, "Net Worth: -$2,500.25");

    // Residues under a cent read 0, never "-$0.00".
    ChartReadout third = ReadoutAt(d, 2, "62.5");
    EXPECT_EQ(third.title, "Age 62.5");
    ASSERT_EQ(third.lines.size(), 2u);
    EXPECT_EQ(third.lines[0].text, "Net Worth: $0.00");
    EXPECT_EQ(third.lines[1].text, "Gap: $0.00");

    EXPECT_EQ(ReadoutAt(d, 3, "63").slot, -1);
    EXPECT_EQ(ReadoutAt(d, -1, "59").slot, -1);
    EXPECT_EQ(ReadoutValueText(12.5f, ValueLabels::Percent), "12.50%");
    EXPECT_EQ(ReadoutValueText(7.0f, ValueLabels::Number), "7.00");
}

} // namespace
} // namespace tv::charts
