// The value axis: the range of the values shown and its scaling into ten grid steps.
#pragma once

#include "charts/ChartDescription.h"

#include <string>

namespace tv::charts {

// The axis runs from `minimum` over ten steps of `step`; values map to the plot height through
// `range` (minimum at the bottom, minimum + range at the top).
struct AxisScale {
    float minimum = 0;
    float range = 1.0f;
    float step = 0.1f;
    float top = 0;   // the top found by the scaling, before the range is taken from it
    int steps = 10;  // grid steps from the minimum to minimum + range
};

// The axis in round steps (1, 2, 2.5 or 5 times a power of ten, at least `minimumStep`): the
// fewest steps, ten at most, that cover min .. max with 0 on a grid line. Residues under a cent
// (-0.001 of a rounded total) count as 0, so they never add a grid step below zero.
AxisScale RoundStepAxis(float min, float max, double minimumStep = 0.0);

// The axis of a chart of counts from 0 to `maximum`: ten whole-number steps that clear the
// maximum by a step, the step rounded up to a whole number below 10 and to a multiple of half its
// power of ten above (12 -> 15, 556 -> 600), so no label reads 5.28 trials.
AxisScale WholeStepAxis(float maximum);

// The largest and smallest values, 0 included in both.
struct ValueRange {
    float min = 0;
    float max = 0;
};

// The axis for values from min (<= 0) to max (>= 0): the first top is the maximum's leading digit
// and a half scaled by 1.1, the bottom a rounded step below the minimum; then the top is raised
// until it clears the maximum by one step, and a negative bottom is moved so that 0 falls on a
// grid line.
AxisScale ScaleValueAxis(float min, float max);

// The range of every series of the chart over slots first .. first + count - 1 (clamped to the
// slots there are); NaN and infinite values are ignored. fixedMaximum replaces the maximum.
ValueRange ChartValueRange(const ChartDescription& chart, int first, int count);

// Label i (0..10) of the axis: minimum + i x step, written as the labels ask. Worked out in double
// precision: in single precision 9 x 165,000,000 would print as $1,484,999,936.
double AxisLabelValue(const AxisScale& scale, int i);
std::string AxisLabelText(double value, ValueLabels labels);

// The value at pointer height y on a plotted chart, and the slot under pointer x (may lie outside
// 0 .. slotCount - 1 when the pointer is outside the plot).
float ValueAtY(const ChartGeometry& geometry, double y);
int SlotAtX(const ChartGeometry& geometry, double x);
// The slot of the year nearest to pointer x, within 0 .. slotCount - 1: in line style the nearer
// of the two year points around x (a press on the 70 grid line is 70, not 69), in bar styles the
// slot under x.
int NearestSlotAtX(const ChartGeometry& geometry, double x);
// Where slot `slot`'s year stands: its point (line style) or the middle of its bars.
double SlotYearX(const ChartGeometry& geometry, int slot);
// The pointer lies on the plot (edges included).
bool InPlot(const ChartGeometry& geometry, double x, double y);
// The pointer lies strictly inside the plot.
bool StrictlyInPlot(const ChartGeometry& geometry, double x, double y);

} // namespace tv::charts
