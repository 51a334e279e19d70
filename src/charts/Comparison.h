// The scenario comparison: one figure of several projections (net worth unless another is chosen)
// on one chart, one colour per scenario, and a table of the differences at chosen ages.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"
#include "model/Message.h"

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

struct AgesRead {
    std::optional<std::vector<int>> ages; // set when accepted
    std::optional<Message> error;         // set when refused: the piece at fault and its rule
};

// "60, 65, 70-75" as ages (0..120, ascending, without repeats): each age is read whole by the
// number reader against its rule. A piece that is not an age, an empty piece or a span that ends
// before it starts refuses the whole list, with a message naming the piece.
AgesRead ParseAges(const std::string& text);

} // namespace tv::charts
