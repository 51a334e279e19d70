// The chart colour table: the n-th series of a chart is drawn in colour n + 1.
#pragma once

#include "charts/ChartDescription.h"

#include <array>

namespace tv::charts {

inline constexpr std::array<Rgb, 13> ColourTable = {{
    {0, 0, 0},       // 0: text, axes, outlines
    {0, 0, 255},     // 1
    {255, 0, 0},     // 2
    {255, 255, 0},   // 3
    {170, 0, 255},   // 4
    {0, 255, 0},     // 5
    {136, 0, 72},    // 6
    {10, 85, 85},    // 7
    {255, 170, 0},   // 8
    {255, 68, 255},  // 9
    {52, 255, 255},  // 10
    {100, 100, 100}, // 11: grid lines
    {200, 200, 200}, // 12: text background
}};
inline constexpr Rgb GridColour = ColourTable[11];
inline constexpr Rgb PieOutline = {119, 119, 119};

// The series colours as drawn by default: the same hues, darkened where they are hard to read on
// white (yellow, light green, cyan, orange, pink), so that every line and legend box keeps a
// contrast of at least 3:1 against the page. The classic look draws ColourTable as it is.
inline constexpr std::array<Rgb, 13> ContrastTable = {{
    {0, 0, 0},
    {0, 0, 255},
    {214, 0, 0},
    {150, 120, 0},   // yellow -> dark gold
    {136, 0, 204},
    {0, 140, 0},     // green -> darker green
    {136, 0, 72},
    {10, 85, 85},
    {200, 100, 0},   // orange -> darker orange
    {196, 0, 196},   // pink -> magenta
    {0, 128, 140},   // cyan -> teal
    {100, 100, 100},
    {200, 200, 200},
}};

// The colour drawn for a chart colour: a table colour becomes its ContrastTable counterpart
// unless `classic`; any other colour stays as it is.
inline constexpr Rgb DrawnColour(Rgb c, bool classic)
{
    if (classic) return c;
    for (std::size_t i = 1; i <= 10; ++i)
        if (ColourTable[i] == c) return ContrastTable[i];
    return c;
}

// Colour of the n-th series (from 0): colour n + 1, the ten series colours repeating.
inline constexpr Rgb SeriesColour(int n)
{
    return ColourTable[static_cast<std::size_t>(1 + (n < 0 ? 0 : n % 10))];
}

} // namespace tv::charts
