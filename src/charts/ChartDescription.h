// A chart as plain data: what to draw, never how. Every chart of the program - the result charts,
// the calculators' graphs, the Monte Carlo fan chart - is described by one of these and painted by
// render::PaintChart (render/ChartPainter.h) on screen, paper, PNG, SVG or PDF alike.
//
// Building one:
//   charts::ChartDescription d;
//   d.title = "TRADE-OFF";
//   d.xLabels = {"1", "2", "3"};                         // one slot per label, left to right
//   d.series.push_back({"Payment", charts::ColourTable[1], {10.0f, 12.5f, 15.0f}});
//   d.series.push_back({"Balance", charts::ColourTable[2], {900.0f, 700.0f, 400.0f}});
//   d.bands.push_back({0, 1, {200, 200, 255}});          // fill between series 0 and 1
//   render::PaintChart(painter, rect, d, {});
//
// Texts are in the program's 8-bit encoding (Windows-1252, as the records hold them); plain ASCII
// is fine. Values are floats; NaN and infinite values are left out of the value range and drawn as
// gaps. The value axis is scaled by ScaleValueAxis (charts/AxisScale.h) from the range of all
// series over all slots, 0 always included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::charts {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One named line (or set of bars): values[i] belongs to slot i; missing trailing values are gaps.
struct ChartSeries {
    std::string name;   // legend text
    Rgb colour;
    std::vector<float> values;
};

// A filled area between two series (by index in ChartDescription::series), drawn under the lines
// in line style; bar styles ignore it. A band's series may be left out of the legend with
// ChartSeries names left empty.
struct ChartBand {
    int lower = 0;
    int upper = 1;
    Rgb colour;
};

enum class ChartStyle { Line, FlatBar, Bar3D };

// The legend is drawn before the series (they are drawn over it), after them (over the series),
// or not at all.
enum class LegendPlacement { Before, After, Hidden };

// How the value-axis labels are written.
enum class ValueLabels {
    Money,   // "$1,234" (money text without the cents), "-$1,234" below zero
    Number,  // "1234.5" with at most two decimals, as short as it goes
    Percent, // "12.5%"
};

struct ChartDescription {
    std::string title;                 // centred at the top
    std::string xTitle;                // under the slot labels; empty for none
    std::string yTitle;                // beside the value axis; empty for none
    std::vector<std::string> xLabels;  // one per slot; the slot count is xLabels.size()
    std::vector<ChartSeries> series;
    std::vector<ChartBand> bands;
    ValueLabels valueLabels = ValueLabels::Money;
    // When set, the value range's maximum (a zoom keeps the value where its mark was set).
    std::optional<float> fixedMaximum;
    // A line segment whose two ends are both 0 is not drawn, so series that start or stop late are
    // not joined to the zero line.
    bool skipZeroSegments = true;
    // The values are counts: the grid steps are whole numbers, so no label reads 5.28 trials.
    bool wholeSteps = false;

    int slotCount() const { return static_cast<int>(xLabels.size()); }
};

// Where the painting put the plot, in the painter's coordinates; what the pointer handling needs
// to turn a position back into a slot and a value.
struct ChartGeometry {
    bool valid = false;     // false when nothing was plotted (no slots)
    double plotLeft = 0;    // x of the left edge of slot 0
    double plotBottom = 0;  // y of the axis minimum
    double plotHeight = 0;  // height of the value axis from minimum to minimum + range
    double slotWidth = 0;   // width of one slot
    int slotCount = 0;
    float axisMinimum = 0;  // the value at plotBottom
    float range = 1;        // the value at plotBottom - plotHeight is axisMinimum + range
    float step = 0.1f;
    // Bar styles: a year fills its slot. Line style: a year is the point at its slot's left edge.
    bool bars = false;
};

// A pie as plain data (the composition of one year).
struct PieDescription {
    std::string title;
    std::vector<std::string> names;    // one per part
    std::vector<Rgb> colours;          // one per part
    std::vector<float> values;         // one per part; parts at or below 0 get no slice
    bool showTotal = true;             // legend ends with "Total = $..."
};

// Where a pie was painted.
struct PieGeometry {
    bool valid = false;
    double centreX = 0, centreY = 0, radius = 0;
    double legendLeft = 0, legendTop = 0, legendRight = 0, legendBottom = 0;
    double lineHeight = 0; // legend line height
};

} // namespace tv::charts
