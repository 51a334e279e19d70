// What a chart reads out at one year while the pointer hovers over it: the year's age and every
// series' value there, in the chart's own colours, to the cent.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"
#include "charts/ChartKinds.h"

#include <string>
#include <vector>

namespace tv::charts {

struct ReadoutLine {
    std::string name; // the series' legend text (Windows-1252)
    Rgb colour;
    float value = 0;
    std::string text; // "Net Worth: $1,972,689.62"
    bool onChart = true; // a line of the chart (marked by the crosshair), not a figure beside it
};

struct ChartReadout {
    int slot = -1;               // the chart's slot (not the shown part's); -1: nothing to read
    std::string title;           // "Age 70"
    std::vector<ReadoutLine> lines;
};

// The readout of slot `slot` of `chart`, titled "Age " + ageText. Series with no value there (a gap
// or a series that ended) and unnamed series (the edges of a band) are left out.
ChartReadout ReadoutAt(const ChartDescription& chart, int slot, const std::string& ageText);

// The net worth chart's readout at row `row` made to add up as the Summary's panel does: net
// worth is its parts less the liabilities to the cent, and the liabilities are read out too. The
// readout's lines are the net worth chart's: net worth, then the five kinds of account.
void AddUpNetWorth(ChartReadout& readout, const ChartData& data, int row);

// The incoming, outgoing and incoming/outgoing charts' readouts at row `row` made to add up as the
// Summary's panel does: each total is its parts to the cent (the run's float total can be a cent
// away). `kind` is the chart's kind; other kinds are left as they are.
void AddUpFlows(ChartReadout& readout, const ChartData& data, int row, ChartKind kind);

// A value as a readout writes it: money "$1,234.56" and "-$1,234.56", numbers with two decimals,
// percentages with two decimals and "%".
std::string ReadoutValueText(float value, ValueLabels labels);

} // namespace tv::charts
