/*
 * Tests the chart view state. SetZoomMark records up to two marked ages, and ApplyZoom turns them
 * into a shown row range, always clearing the marks. FolderShown decides whether a zoom survives a
 * folder change. CycleStyle, LegendKey and ToggleComposition switch the drawing style, legend
 * placement and the composition view. The shown range is read back through shownFirst and
 * shownCount against the row count.
 */
#include "charts/ChartState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tv;
using namespace tv::charts;

namespace {

// Ages 55 to 90, one row each.
ChartData Years55To90()
{
    // Builds 36 rows for ages 55 to 90, with an empty balance list per row so balances and rows
    // stay the same length.
    ChartData d;
    for (int age = 55; age <= 90; ++age) {
        YearRow row{};
        row[ColAge] = static_cast<float>(age);
        d.rows.push_back(row);
        d.balances.emplace_back();
    }
    d.startAge = 55;
    d.endAge = 90;
    return d;
}

// One zoom scenario: the marks are set in order, ApplyZoom runs once, and the shown first and last
// ages are checked.
struct ZoomCase {
    const char* name;
    std::vector<int> marks;   // ages marked in order
    bool zoomedBefore;        // a zoom to 60..80 in force before
    bool zoomed;
    int firstAge, lastAge;    // the ages shown afterwards
};

} // namespace

TEST(ChartZoom, ApplyingMarks)
{
    const ZoomCase cases[] = {
        {"one mark from the first year", {70}, false, true, 55, 70},
        {"two marks", {60, 75}, false, true, 60, 75},
        {"marks right to left are swapped", {75, 60}, false, true, 60, 75},
        {"fewer than three years change nothing", {60, 61}, false, false, 55, 90},
        {"fewer than three years keep a zoom in force", {60, 61}, true, true, 60, 80},
        {"three years are enough", {60, 62}, false, true, 60, 62},
        {"beyond the end age is dropped", {60, 95}, false, false, 55, 90},
        {"up to the end age", {80, 90}, false, true, 80, 90},
        {"no marks remove the zoom", {}, true, false, 55, 90},
        {"one mark while zoomed counts from the first year", {70}, true, true, 55, 70},
    };
    ChartData data = Years55To90();
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChartState s;
        if (c.zoomedBefore) {
            // A prior zoom to 60..80 is set and applied first, so a case can check whether it
            // survives or is removed.
            SetZoomMark(s, 60, 1000);
            SetZoomMark(s, 80, 1000);
            ApplyZoom(s, data);
            ASSERT_TRUE(s.zoomed);
        }
        for (int age : c.marks) SetZoomMark(s, age, 5000);
        ApplyZoom(s, data);
        EXPECT_EQ(s.zoomed, c.zoomed);
        int first = s.shownFirst(data.rowCount());
        int count = s.shownCount(data.rowCount());
        EXPECT_EQ(data.ageOfRow(first), c.firstAge);
        EXPECT_EQ(data.ageOfRow(first + count - 1), c.lastAge);
        // ApplyZoom uses up the marks: both are 0 afterwards, whether or not the zoom changed.
        EXPECT_EQ(s.zoomStart, 0);
        EXPECT_EQ(s.zoomEnd, 0);
    }
}

TEST(ChartZoom, MarksRememberTheValueAndAThirdPressClears)
{
    ChartState s;
    // The second argument is the value at the mark. The end mark's value is kept as zoomMaximum.
    EXPECT_EQ(SetZoomMark(s, 60, 1234.0f), MarkStep::StartSet);
    EXPECT_EQ(SetZoomMark(s, 70, 4321.0f), MarkStep::EndSet);
    EXPECT_EQ(s.zoomMaximum, 4321.0f);
    EXPECT_EQ(SetZoomMark(s, 80, 1.0f), MarkStep::Cleared);
    EXPECT_EQ(s.zoomStart, 0);
    EXPECT_EQ(s.zoomEnd, 0);
}

TEST(ChartZoom, KeptAcrossChartFoldersDroppedByOthers)
{
    ChartData data = Years55To90();
    // Folders 0 to 3 drop the zoom. Folders 4 and up keep it, so 55..70 stays 16 rows instead of
    // all 36.
    for (int folder = 0; folder <= 13; ++folder) {
        SCOPED_TRACE(folder);
        ChartState s;
        SetZoomMark(s, 70, 100);
        ApplyZoom(s, data);
        FolderShown(s, folder);
        EXPECT_EQ(s.zoomed, folder >= 4);
        EXPECT_EQ(s.shownCount(data.rowCount()), folder >= 4 ? 16 : 36);
    }
}

TEST(ChartState, StyleCycleLegendKeysAndComposition)
{
    ChartState s;
    // The style cycles Line → FlatBar → Bar3D → Line. With only two years it stays on Line.
    CycleStyle(s, 36);
    EXPECT_EQ(s.style, ChartStyle::FlatBar);
    CycleStyle(s, 36);
    EXPECT_EQ(s.style, ChartStyle::Bar3D);
    CycleStyle(s, 36);
    EXPECT_EQ(s.style, ChartStyle::Line);
    CycleStyle(s, 2);
    EXPECT_EQ(s.style, ChartStyle::Line) << "two years keep the line style";

    EXPECT_EQ(s.legend(), LegendPlacement::Before);
    // 'L' moves the legend from Before to After, and from Hidden back to Before. 'N' hides it and
    // returns false when it is already hidden.
    EXPECT_TRUE(LegendKey(s, 'L'));
    EXPECT_EQ(s.legend(), LegendPlacement::After);
    EXPECT_TRUE(LegendKey(s, 'N'));
    EXPECT_EQ(s.legend(), LegendPlacement::Hidden);
    EXPECT_FALSE(LegendKey(s, 'N'));
    EXPECT_TRUE(LegendKey(s, 'L'));
    EXPECT_EQ(s.legend(), LegendPlacement::Before);

    s.kind = ChartKind::Incoming;
    // Only a double click on the plot enters the composition. It remembers the previous kind and
    // the chosen row, and the next toggle returns to the previous kind even off the plot.
    ToggleComposition(s, false, 5);
    EXPECT_EQ(s.kind, ChartKind::Incoming) << "a double click off the plot does nothing";
    ToggleComposition(s, true, 5);
    EXPECT_EQ(s.kind, ChartKind::Composition);
    EXPECT_EQ(s.previousKind, ChartKind::Incoming);
    EXPECT_EQ(s.selectedRow, 5);
    EXPECT_FALSE(LegendKey(s, 'L')) << "keys do nothing on the composition";
    CycleStyle(s, 36);
    EXPECT_EQ(s.kind, ChartKind::Incoming) << "the style cycle leaves the composition";
    ToggleComposition(s, true, 7);
    ToggleComposition(s, false, 0);
    EXPECT_EQ(s.kind, ChartKind::Incoming);
}
