/*
 * Keeps the chart window's rules as plain changes to a ChartState. Zooming is two steps:
 * SetZoomMark records up to two ages, and ApplyZoom turns them into firstRow and yearCount, which
 * shownFirst and shownCount clamp to the rows a chart has. The other calls switch kind, style and
 * legend, and entering the composition saves the kind shown so leaving or changing style can
 * restore it.
 */
#include "charts/ChartState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tv::charts {

int ChartState::shownFirst(int rowCount) const
{
    if (yearCount <= 0) return 0;
    // The first row is kept inside the chart, 0 when it has no rows.
    return std::clamp(firstRow, 0, std::max(0, rowCount - 1));
}

// Example: 40 rows, firstRow 35 and yearCount 10 show rows 35 to 39, a count of 5.
int ChartState::shownCount(int rowCount) const
{
    int first = shownFirst(rowCount);
    if (yearCount <= 0) return std::max(0, rowCount - first);
    return std::clamp(yearCount, 0, std::max(0, rowCount - first));
}

void RemoveZoom(ChartState& s)
{
    s.zoomed = false;
    s.firstRow = 0;
    s.yearCount = 0;
}

// Each mark set also sets zoomMaximum; a third press clears the marks but leaves zoomMaximum as it
// was.
MarkStep SetZoomMark(ChartState& s, int age, float value)
{
    if (s.zoomStart == 0) {
        s.zoomStart = age;
        s.zoomMaximum = value;
        return MarkStep::StartSet;
    }
    if (s.zoomEnd == 0) {
        s.zoomEnd = age;
        s.zoomMaximum = value;
        return MarkStep::EndSet;
    }
    s.zoomStart = 0;
    s.zoomEnd = 0;
    return MarkStep::Cleared;
}

void ApplyZoom(ChartState& s, const ChartData& data)
{
    // Saved so a refused zoom can put back the zoom that was in force.
    int before = s.firstRow, beforeCount = s.yearCount;
    bool wasZoomed = s.zoomed;
    if (s.zoomed) RemoveZoom(s);
    // Marks set right to left work the same as left to right.
    if (s.zoomStart != 0 && s.zoomEnd != 0 && s.zoomEnd < s.zoomStart) std::swap(s.zoomStart, s.zoomEnd);
    if (s.zoomStart == 0) {
        RemoveZoom(s);
        return;
    }
    if (s.zoomEnd == 0) {
        s.zoomEnd = s.zoomStart;
        // With one mark the zoom runs from the age of firstRow, which the RemoveZoom above has
        // reset to 0 when a zoom was in force.
        s.zoomStart = data.ageOfRow(s.firstRow);
    }
    int start = s.zoomStart, end = s.zoomEnd;
    s.zoomStart = 0;
    s.zoomEnd = 0;
    float endAge = std::isfinite(data.endAge) ? std::trunc(data.endAge) : 0.0f;
    // Fewer than three years is refused: 60 to 61 is, 60 to 62 gives three years. A non-finite end
    // age reads as 0, so every zoom is then refused.
    if (end - start < 2 || static_cast<float>(end) > endAge) {
        // The years shown do not change: a zoom in force stays.
        if (wasZoomed) {
            s.zoomed = true;
            s.firstRow = before;
            s.yearCount = beforeCount;
        }
        return;
    }
    s.zoomed = true;
    s.yearCount = end - start + 1;
    // Rows are taken as one per age from row 0's age: with row 0 at 55, marks 60 and 70 give
    // firstRow 5 and yearCount 11.
    s.firstRow = start - data.ageOfRow(0);
}

void CycleStyle(ChartState& s, int rowCount)
{
    if (s.kind == ChartKind::Composition) s.kind = s.previousKind;
    switch (s.style) {
    case ChartStyle::Line: s.style = ChartStyle::FlatBar; break;
    case ChartStyle::FlatBar: s.style = ChartStyle::Bar3D; break;
    case ChartStyle::Bar3D: s.style = ChartStyle::Line; break;
    }
    // Bars need at least three years shown, so fewer always fall back to line.
    if (s.shownCount(rowCount) < 3) s.style = ChartStyle::Line;
}

// Keys are ignored on the composition. A second "N" returns false since the legend is already
// hidden.
bool LegendKey(ChartState& s, char key)
{
    if (s.kind == ChartKind::Composition) return false;
    if (key == 'L' || key == 'l') {
        s.legendHidden = false;
        s.legendAfter = !s.legendAfter;
        return true;
    }
    if ((key == 'N' || key == 'n') && !s.legendHidden) {
        s.legendHidden = true;
        return true;
    }
    return false;
}

void ToggleComposition(ChartState& s, bool onPlot, int row)
{
    // Entering needs a press on the plot; leaving works from anywhere and keeps selectedRow.
    if (s.kind != ChartKind::Composition) {
        if (!onPlot) return;
        s.previousKind = s.kind;
        s.kind = ChartKind::Composition;
        s.selectedRow = row;
        return;
    }
    s.kind = s.previousKind;
}

void FolderShown(ChartState& s, int folder)
{
    // Folders 0 to 3, and any negative number, drop the zoom and both marks.
    if (folder <= 3) {
        RemoveZoom(s);
        s.zoomStart = 0;
        s.zoomEnd = 0;
    }
    if (folder == 0) {
        s.kind = ChartKind::NetWorth;
        s.previousKind = ChartKind::NetWorth;
        s.style = ChartStyle::Line;
    }
}

} // namespace tv::charts
