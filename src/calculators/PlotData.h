// The curves of the trade-off and refinance graphs, read back from the files the two analyses
// write ("trade.tmp", "ref.tmp"): a header line, "Dummy" lines, the length of the horizontal axis,
// the number of curves and their names, then rows of "0.0" lines followed by "x v1 v2 ...", and
// "Done" at the end.
#pragma once

#include "charts/ChartDescription.h"
#include "model/Message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct PlotCurve {
    std::string name;
    std::vector<float> values; // one per point, in the order of PlotData::x
};

struct PlotData {
    float xLength = 0; // the horizontal axis runs from 0 to here
    std::vector<float> x;
    std::vector<PlotCurve> curves;
};

// At most this many curves and points are read; the rest of a damaged file is ignored.
inline constexpr int PlotMaxCurves = 16;
inline constexpr int PlotMaxPoints = 100000;

// Reads the text of a plot file. Damaged text gives what could be read before the damage;
// a file that does not even name its curves gives nothing.
std::optional<PlotData> ParsePlotData(const std::string& text);

// Reads `path`; a missing or unreadable file gives "Cannot open <name>." ("FILE ERROR").
std::optional<PlotData> ReadPlotData(const std::filesystem::path& path, Message* failure);

// The graph as a chart: one slot per point, labelled with its position on the horizontal axis,
// one line per curve in the chart colours.
charts::ChartDescription PlotChart(const PlotData& data, const std::string& title,
                                   const std::string& xTitle);

// The value tip of slot `slot`: the position, then each curve's name and its value as money.
std::string PlotTipText(const PlotData& data, const std::string& xTitle, int slot);

} // namespace tv
