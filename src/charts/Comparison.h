// The scenario comparison: one figure of several projections (net worth unless another is chosen)
// on one chart, one colour per scenario, and a table of the differences at chosen ages.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"

#include <optional>
#include <string>
#include <vector>

namespace tv::charts {

struct ComparedScenario {
    std::string name; // shown in the legend and the table
    ChartData data;
};

// The figures a comparison can show: a YearRow column (1..19) and its name.
struct ComparedFigure {
    int column;
    const char* name;
};
const std::vector<ComparedFigure>& ComparedFigures();

// One slot per whole age from the youngest first age to the oldest last age; each scenario's
// series has its values at its own ages and gaps elsewhere.
ChartDescription BuildComparison(const std::vector<ComparedScenario>& scenarios, int column);

struct DifferenceRow {
    int age = 0;
    std::vector<float> values;      // per scenario; NaN where it has no such age
    std::vector<float> differences; // per scenario after the first: its value less the first's
};

std::vector<DifferenceRow> ComparisonTable(const std::vector<ComparedScenario>& scenarios, int column,
                                           const std::vector<int>& ages);

// Every fifth age from the first age shown, and the last.
std::vector<int> DefaultComparisonAges(const std::vector<ComparedScenario>& scenarios);

// "60, 65, 70-75" as ages (0..120, ascending, without repeats); nullopt when the text is not such
// a list.
std::optional<std::vector<int>> ParseAges(const std::string& text);

} // namespace tv::charts
