// What the user changes in a chart window: the kind shown (and the one before a composition),
// the years shown, the selected year, the style, the legend and the zoom. The rules here are the
// chart window's; the window only turns pointer and keys into these calls and repaints.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"
#include "charts/ChartKinds.h"

namespace tv::charts {

struct ChartState {
    ChartKind kind = ChartKind::NetWorth;
    ChartKind previousKind = ChartKind::NetWorth; // shown before switching to the composition
    int firstRow = 0;   // the years shown: firstRow .. firstRow + yearCount - 1
    int yearCount = 0;  // 0 with no zoom: every year
    int selectedRow = 0;
    AccountSpan accounts;
    ChartStyle style = ChartStyle::Line;
    bool legendHidden = false;
    bool legendAfter = false;
    bool classicLook = false; // Graphs > Classic Chart Scaling: the original axis steps and colours

    bool zoomed = false;
    float zoomMaximum = 0;   // the value where the last mark was set; the axis maximum while zoomed
    int zoomStart = 0;       // ages (whole years) of the two marks; 0 when not set
    int zoomEnd = 0;

    LegendPlacement legend() const
    {
        return legendHidden ? LegendPlacement::Hidden : legendAfter ? LegendPlacement::After : LegendPlacement::Before;
    }
    // The years shown of a chart of rowCount years.
    int shownFirst(int rowCount) const;
    int shownCount(int rowCount) const;
};

// Shows every year again (first row 0); the marks are left alone.
void RemoveZoom(ChartState& s);

enum class MarkStep { StartSet, EndSet, Cleared };

// A Shift press on the plot at the year of `age` and the value under the pointer: the first
// press sets the start mark, the second the end mark, a third clears both.
MarkStep SetZoomMark(ChartState& s, int age, float value);

// A Shift right press: removes any zoom, then zooms to the marks (one mark: from the first year to
// it). Marks less than three years apart, or ending beyond the scenario's end age, are dropped and
// the years shown stay as they were. The marks are cleared either way.
void ApplyZoom(ChartState& s, const ChartData& data);

// Right double click: back from the composition, the next style (line, bar, 3-D bar); line while
// fewer than three years are shown.
void CycleStyle(ChartState& s, int rowCount);

// "L" shows the legend and moves it before or after the series; "N" hides it. Returns whether the
// key did anything.
bool LegendKey(ChartState& s, char key);

// Left double click at row `row` on the plot: to the composition of that year; or back.
void ToggleComposition(ChartState& s, bool onPlot, int row);

// The folder shown changed: the summary, accounts, scenario and results folders drop the zoom;
// chart folders keep it. Showing the summary also sets net worth, line style.
void FolderShown(ChartState& s, int folder);

} // namespace tv::charts
