#include "charts/Pie.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tv::charts;

TEST(Pie, CumulativeSumsSkipPartsWithoutSlice)
{
    std::vector<float> sums = PieCumulativeSums({10, -5, 0, 30, NAN});
    std::vector<float> expected = {0, 10, 10, 10, 40, 40};
    EXPECT_EQ(sums, expected);
    EXPECT_EQ(PartValue(sums, 4), 30.0f);
    EXPECT_EQ(PartValue(sums, 2), 0.0f);
    EXPECT_EQ(ShareText(sums, 1), " 25.00%");
    EXPECT_EQ(ShareText(sums, 4), " 75.00%");
    EXPECT_EQ(TotalText(40), "Total = $40.00");
    // A part that rounds to nothing shows no sign.
    EXPECT_EQ(ShareText({0.0f, -0.00001f, 1000.0f}, 1), "  0.00%");
}

// A point in the middle of every drawn slice (by its drawn angles, clockwise from three o'clock)
// is found to be that slice; so are points just inside both of its edges.
TEST(Pie, SliceUnderPointerIsTheDrawnSlice)
{
    PieGeometry pie;
    pie.valid = true;
    pie.centreX = 200;
    pie.centreY = 150;
    pie.radius = 100;
    const std::vector<std::vector<float>> partSets = {
        {1, 1, 1, 1},
        {70, 5, 20, 5},
        {5, 0, 90, 3, 2},
        {100},
    };
    for (const auto& parts : partSets) {
        std::vector<float> sums = PieCumulativeSums(parts);
        for (int i = 1; i <= static_cast<int>(parts.size()); ++i) {
            if (PartValue(sums, i) <= 0) continue;
            SliceAngles a = SliceAnglesOf(sums, i);
            for (double t : {0.5, 0.02, 0.98}) {
                double angle = a.start + (a.end - a.start) * t;
                // Clockwise on the screen: y grows downward.
                double x = pie.centreX + 60 * std::cos(angle);
                double y = pie.centreY + 60 * std::sin(angle);
                SCOPED_TRACE(testing::Message() << "parts " << parts.size() << " slice " << i << " at " << t);
                EXPECT_EQ(SliceAt(pie, sums, x, y), i);
            }
        }
    }
    std::vector<float> sums = PieCumulativeSums({1, 1});
    EXPECT_EQ(SliceAt(pie, sums, 200, 150 + 100), 0) << "on the rim is outside";
    EXPECT_EQ(SliceAt(pie, sums, 200, 150), 1) << "the centre counts as angle 0";
}

TEST(Pie, LegendLines)
{
    PieGeometry pie;
    pie.valid = true;
    pie.legendTop = 20;
    pie.lineHeight = 10;
    EXPECT_EQ(LegendPartAt(pie, 3, 20), 1);
    EXPECT_EQ(LegendPartAt(pie, 3, 39.9), 2);
    EXPECT_EQ(LegendPartAt(pie, 3, 45), 3);
    EXPECT_EQ(LegendPartAt(pie, 3, 50), 0);
    EXPECT_EQ(LegendPartAt(pie, 3, 19), 0);
}

// A pie cannot draw a part below zero: its legend line shows the amount, the slices' sum is listed
// before the total, and the figures listed add up to the total to the cent.
TEST(Pie, LegendAmountsAddUpWithPartsBelowZero)
{
    struct Case {
        const char* what;
        std::vector<float> values;
        bool showTotal;
        std::vector<std::string> figures;
        std::vector<std::string> totals;
    };
    const Case cases[] = {
        {"all positive", {300, 100}, true, {" 75.00%", " 25.00%"}, {"Total = $400.00"}},
        // 10,000 + 4,400 drawn; a loss of 8,000 listed by amount: 14,400 - 8,000 = 6,400.
        {"a loss", {10000, -8000, 4400}, true, {" 69.44%", "-$8,000.00", " 30.56%"},
         {"Slices = $14,400.00", "Total = $6,400.00"}},
        // What is owed: 2,148,123.56 of parts less 33,001.33 = 2,115,122.23.
        {"a liability", {345048.56f, 999472.69f, 38177.43f, 765424.88f, -33001.33f}, true,
         {" 16.06%", " 46.53%", "  1.78%", " 35.63%", "-$33,001.33"},
         {"Slices = $2,148,123.56", "Total = $2,115,122.23"}},
        {"less than a cent below zero is nothing", {50, -0.001f}, true, {" 100.00%", "  0.00%"}, {"Total = $50.00"}},
        {"all below zero", {-20, 0}, true, {"-$20.00", "  0.00%"}, {"Slices = $0.00", "Total = -$20.00"}},
        {"no total line", {5, -5}, false, {" 100.00%", "-$5.00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieDescription pie;
        pie.values = c.values;
        pie.names.assign(c.values.size(), "part");
        pie.showTotal = c.showTotal;
        const PieLegend legend = PieLegendOf(pie);
        ASSERT_EQ(legend.parts.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(legend.parts[i].figure, c.figures[i]) << "part " << i + 1;
            EXPECT_EQ(legend.parts[i].slice, c.values[i] > 0) << "part " << i + 1;
        }
        EXPECT_EQ(legend.totals, c.totals);
    }
    EXPECT_EQ(PartAmountText(-8000), "-$8,000.00");
    EXPECT_EQ(PartAmountText(-0.001f), "$0.00");
}
