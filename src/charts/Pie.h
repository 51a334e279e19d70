// The parts of a pie: cumulative sums, the angles the slices are drawn at, and which slice or
// legend line lies under the pointer. Slices are laid clockwise on the screen from three o'clock,
// in part order; parts at or below 0 get no slice.
#pragma once

#include "charts/ChartDescription.h"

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

} // namespace tv::charts
