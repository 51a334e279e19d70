/*
 * Parses the text of a plot file into axis length, curve names and aligned point rows, and turns
 * the result into a chart or a value tip. ParsePlotData reads line by line through a small reader
 * that trims each line, so the order of header lines is fixed: first line, "Dummy" lines, axis
 * length, curve count, names, then rows until "Done". ReadPlotData only loads the file and hands
 * its whole text to ParsePlotData. PlotChart and PlotTipText both label points with the same "%g"
 * text of their x position.
 */
#include "calculators/PlotData.h"

#include "charts/ChartColours.h"
#include "engine/MoneyText.h"
#include "model/Text.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tv {

namespace {

// Trailing CR, blanks and tabs go first, so lines of a CRLF file still compare equal to "Dummy"
// and "Done"; an all-blank line comes back empty.
std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The numbers of a line ("%f %f %f "); nothing when any word is not a finite number.
std::optional<std::vector<float>> Numbers(const std::string& line)
{
    // An empty line gives an empty vector, not nothing; "nan" and "inf" parse but are refused by
    // the finiteness check.
    std::vector<float> out;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        double v = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // A word with anything after its number, such as "1.5x", leaves `end` short of the word's
        // end and refuses the whole line.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
            return std::nullopt;
        out.push_back(static_cast<float>(v));
    }
    return out;
}

} // namespace

std::optional<PlotData> ParsePlotData(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    // Reads one line into `line`, trimmed; false only at the end of the text.
    auto next = [&]() -> bool {
        if (!std::getline(in, line)) return false;
        line = Trimmed(line);
        return true;
    };
    // The first line is read but its content is never checked.
    if (!next()) return std::nullopt; // "1"
    while (next() && line == "Dummy") {}
    PlotData data;
    auto length = Numbers(line);
    // The axis length must be the only number on its line.
    if (!length || length->size() != 1) return std::nullopt;
    data.xLength = (*length)[0];
    if (!next()) return std::nullopt;
    auto count = Numbers(line);
    // Counts from 0 to PlotMaxCurves pass; a fractional count is cut by the cast below, so "2.7"
    // gives 2 curves.
    if (!count || count->size() != 1 || (*count)[0] < 0 || (*count)[0] > PlotMaxCurves)
        return std::nullopt;
    const int m = static_cast<int>((*count)[0]);
    for (int k = 0; k < m; ++k) {
        if (!next()) return std::nullopt;
        // The whole trimmed line is the name, blanks inside included.
        data.curves.push_back(PlotCurve{line, {}});
    }
    // Rows: m filler lines, then the point. A line with m + 1 numbers is the point.
    while (next() && line != "Done" && static_cast<int>(data.x.size()) < PlotMaxPoints) {
        auto numbers = Numbers(line);
        // The first line that is not all numbers ends the rows, keeping the points read so far.
        if (!numbers) break;
        // The one-number filler lines are skipped here; with no curves, m + 1 is 1, so every such
        // line counts as a point.
        if (static_cast<int>(numbers->size()) != m + 1) continue;
        data.x.push_back((*numbers)[0]);
        // Each point adds one value to every curve, keeping each curve's values the same length as
        // `x`.
        for (int k = 0; k < m; ++k) data.curves[k].values.push_back((*numbers)[k + 1]);
    }
    return data;
}

std::optional<PlotData> ReadPlotData(const std::filesystem::path& path, Message* failure)
{
    // Read in binary, so CR bytes reach the parser, where Trimmed removes them.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (failure) *failure = Message{"FILE ERROR", "Cannot open " + path.filename().string() + "."};
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto data = ParsePlotData(text.str());
    // An opened file that does not parse gets "Cannot read" rather than "Cannot open"; `failure`
    // may be null.
    if (!data && failure)
        *failure = Message{"FILE ERROR", "Cannot read " + path.filename().string() + "."};
    return data;
}

namespace {

std::string PositionText(float x)
{
    // "%g" drops trailing zeros: 4 shows as "4", 12.5 as "12.5".
    return Format("%g", static_cast<double>(x));
}

} // namespace

charts::ChartDescription PlotChart(const PlotData& data, const std::string& title,
                                   const std::string& xTitle)
{
    charts::ChartDescription chart;
    chart.title = title;
    chart.xTitle = xTitle;
    chart.skipZeroSegments = false;
    for (float x : data.x) chart.xLabels.push_back(PositionText(x));
    for (std::size_t k = 0; k < data.curves.size(); ++k)
        chart.series.push_back({data.curves[k].name, charts::SeriesColour(static_cast<int>(k)),
                                data.curves[k].values});
    return chart;
}

std::string PlotTipText(const PlotData& data, const std::string& xTitle, int slot)
{
    // A slot outside the points gives an empty tip.
    if (slot < 0 || slot >= static_cast<int>(data.x.size())) return {};
    const auto at = static_cast<std::size_t>(slot);
    std::string text = xTitle + " " + PositionText(data.x[at]);
    for (const PlotCurve& c : data.curves)
        if (at < c.values.size()) text += "\n" + c.name + ": " + Money13(c.values[at]);
    return text;
}

} // namespace tv
