// What the result charts are drawn from: the yearly rows of a projection, the balance of every
// account in every year, the account and group names. Filled from a run in memory or from a plot
// information file (a saved graph), so the desktop program, the command line, the graph viewer and
// the scenario comparison draw the same charts.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"

#include <algorithm>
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
    std::vector<float> liabilities;             // per row, what is owed (empty: none known)
    // The rows with a year of flows: the projected years. A run's last row (and a plot file's row
    // of balances only) is the closing row at the end age: balances only.
    int flowRows = -1; // -1: every row

    // Said under every chart of the data: "One run with random account rates" when the run drew
    // its rates at random (empty for a run on the plan's own rates).
    std::string runNote;

    float startAge = 0;                         // the scenario's ages (zoom limits)
    float endAge = 0;

    int rowCount() const { return static_cast<int>(rows.size()); }
    bool hasFlows(int r) const { return r >= 0 && r < rowCount() && (flowRows < 0 || r < flowRows); }
    int flowRowCount() const { return flowRows < 0 ? rowCount() : std::min(flowRows, rowCount()); }
    float liabilitiesOf(int r) const
    {
        return r >= 0 && r < static_cast<int>(liabilities.size()) ? liabilities[static_cast<std::size_t>(r)] : 0.0f;
    }
    // The age as the views write it: "20.9" for a fractional start age, else "21".
    std::string ageText(int r) const;
    int accountCount() const { return static_cast<int>(accountNames.size()); }
    // The whole age of row r (0 outside the rows).
    int ageOfRow(int r) const;
};

// The tables a projection left behind, with the names and groups of the scenario's accounts
// (which the run left in its own order).
ChartData ChartDataFromRun(const RunResults& results, const Scenario& scenario);

} // namespace tv::charts
