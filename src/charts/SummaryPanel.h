// The Summary folder's value panel: the selected year's figures, three headed blocks.
#pragma once

#include "charts/ChartData.h"

#include <string>
#include <vector>

namespace tv::charts {

struct PanelLine {
    std::string label;
    double value = 0; // net worth is a sum of cents, beyond a float's precision
    bool heading = false; // "Net Worth", "Incoming", "Outgoing": the block's heading and its figure
};

// The lines for row `row` (no lines when the row does not exist).
std::vector<PanelLine> SummaryPanelLines(const ChartData& data, int row);

} // namespace tv::charts
