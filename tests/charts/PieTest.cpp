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
