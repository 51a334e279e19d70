// What the result charts are drawn from: the yearly rows of a projection, the balance of every
// account in every year, the account and group names. Filled from a run in memory or from a plot
// information file (a saved graph), so the desktop program, the command line, the graph viewer and
// the scenario comparison draw the same charts.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"

#include <array>
#include <string>
#include <vector>

namespace tv::charts {

struct ChartData {
    std::vector<YearRow> rows;                  // one per year shown; value 0 is the age
    std::vector<std::vector<float>> balances;   // per row, the balance of each account
    std::vector<std::string> accountNames;      // in the run's order (Windows-1252)
    std::vector<int> accountGroups;             // group 0..9 of each account
    std::array<std::string, GroupCount> groupNames{};
    float startAge = 0;                         // the scenario's ages (zoom limits)
    float endAge = 0;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int accountCount() const { return static_cast<int>(accountNames.size()); }
    // The whole age of row r (0 outside the rows).
    int ageOfRow(int r) const;
};

// The tables a projection left behind, with the names and groups of the scenario's accounts
// (which the run left in its own order).
ChartData ChartDataFromRun(const RunResults& results, const Scenario& scenario);

} // namespace tv::charts
