/*
 * Builds the chart data from a finished run and answers questions about the ages of its rows.
 * ChartDataFromRun copies the year rows, the liabilities, the per-account balances and the names,
 * each clamped to the table limits. ageOfRow and ageText then read the age column of those rows
 * and give 0 outside them.
 */
#include "charts/ChartData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tv::charts {

int ChartData::ageOfRow(int r) const
{
    if (r < 0 || r >= rowCount()) return 0;
    float age = rows[static_cast<std::size_t>(r)][ColAge];
    if (!std::isfinite(age)) return 0;
    // Non-finite ages and rows outside the table give 0; the clamp keeps the cast in range, and
    // the cast truncates, so 20.9 gives 20.
    return static_cast<int>(std::clamp(age, -1000.0f, 1000.0f));
}

std::string ChartData::ageText(int r) const
{
    if (r < 0 || r >= rowCount()) return "0";
    const float age = rows[static_cast<std::size_t>(r)][ColAge];
    // A NaN age fails this test and falls through to ageOfRow, which makes it "0".
    if (std::isfinite(age) && age != std::trunc(age)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::clamp(age, -1000.0f, 1000.0f)));
        return text;
    }
    return std::to_string(ageOfRow(r));
}

ChartData ChartDataFromRun(const RunResults& results, const Scenario& scenario)
{
    ChartData d;
    int rows = std::clamp(results.rowCount(), 0, MaxYearRows);
    int accounts = std::min(scenario.accountCount(), MaxAccounts);
    d.rows.assign(results.yearTable.begin(), results.yearTable.begin() + rows);
    // The run's last row is its closing row of balances; with no rows this is 0, not -1, so no row
    // counts as having flows.
    d.flowRows = std::max(0, rows - 1);
    d.liabilities.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const float age = results.yearTable[static_cast<std::size_t>(r)][ColAge];
        // Liabilities are kept by whole age: a row at age 65.5 takes those of 65, and an age
        // outside 0..MaxAge takes the nearer end.
        const int whole = std::isfinite(age) ? std::clamp(static_cast<int>(age), 0, MaxAge) : 0;
        d.liabilities[static_cast<std::size_t>(r)] = results.liabilitiesByAge[static_cast<std::size_t>(whole)];
    }
    d.balances.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const auto& b = results.accountBalanceTable[static_cast<std::size_t>(r)];
        d.balances[static_cast<std::size_t>(r)].assign(b.begin(), b.begin() + accounts);
    }
    for (int i = 0; i < accounts; ++i) {
        const Account& a = scenario.account(i);
        // The names are fixed char arrays, so strnlen stops at the array size when a name has no
        // terminating zero.
        d.accountNames.emplace_back(a.name, strnlen(a.name, sizeof a.name));
        // A group number at or past GroupCount is shown in group 0.
        d.accountGroups.push_back(a.group < GroupCount ? static_cast<int>(a.group) : 0);
    }
    for (int g = 0; g < GroupCount; ++g) {
        const char* name = scenario.groups.groupName[g];
        d.groupNames[static_cast<std::size_t>(g)].assign(name, strnlen(name, sizeof scenario.groups.groupName[g]));
    }
    d.startAge = scenario.initial.startAge;
    d.endAge = scenario.initial.endAge;
    d.runNote = RunRatesNote(results.rates);
    return d;
}

} // namespace tv::charts
