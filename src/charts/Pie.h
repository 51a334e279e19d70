// The parts of a pie: cumulative sums, the angles the slices are drawn at, the legend, and which
// slice or legend line lies under the pointer. Slices are laid clockwise on the screen from three
// o'clock, in part order; parts at or below 0 get no slice.
#pragma once

#include "charts/ChartDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::charts {

inline constexpr float TwoPi = 6.28318f;

// Entry 0 is 0, entry i the sum of the positive parts 1..i; the last entry is the total.
std::vector<float> PieCumulativeSums(const std::vector<float>& values);

// Start and end angle (radians, clockwise on the screen from three o'clock) of part i (from 1).
struct SliceAngles {
    float start = 0;
    float end = 0;
};
SliceAngles SliceAnglesOf(const std::vector<float>& cumulative, int part);

// The part (from 1) whose slice lies under the pointer, or 0 when the pointer is not on the pie.
int SliceAt(const PieGeometry& pie, const std::vector<float>& cumulative, double x, double y);

// The part (from 1) on the legend line under pointer height y, or 0 when none.
int LegendPartAt(const PieGeometry& pie, int partCount, double y);

// The value of part i (from 1) as the tips show it: its cumulative sum minus the one before.
float PartValue(const std::vector<float>& cumulative, int part);

// "% 6.2f%" of the part's share of the total (0 for parts without a slice).
std::string ShareText(const std::vector<float>& cumulative, int part);

// "Total = $1,234.00".
std::string TotalText(float total);

// A part's amount as the legend and the tips write it: "$1,234.50", "-$8,000.00", never "-$0.00".
std::string PartAmountText(float value);

// The legend of a pie. A part drawn as a slice shows its share of the slices. A part below zero
// (what is owed, an overdrawn account, a year's loss) cannot be drawn: its line shows its amount,
// and the slices' sum is listed before the total, so the amounts listed add up to the total to the
// cent (each figure rounded to the cent first, as every other view adds them).
struct PieLegendLine {
    std::string figure; // " 25.00%" for a slice or a part of 0, "-$8,000.00" for a part below zero
    bool slice = false; // drawn as a slice
    bool belowZero = false; // the figure is the part's amount: it has no slice
};
struct PieLegend {
    std::vector<PieLegendLine> parts; // one per part, in part order
    // Without a part below zero: "Total = $..."; with one: "Slices = $..." then "Total = $...".
    // Empty for a pie without a total line.
    std::vector<std::string> totals;
    std::int64_t totalCents = 0; // every part's cents added up
};
PieLegend PieLegendOf(const PieDescription& pie);

} // namespace tv::charts
