// Hand-filled run results for the report builders.
#pragma once

#include "engine/Projection.h"

#include <memory>
#include <string>

namespace tv::test {

// `years` projected rows from age `startAge` (plus the closing row); every value of row r in
// column c is r x 100 + c, liabilities at age a are a x 10.
inline std::unique_ptr<RunResults> Results(int years, float startAge = 30.0f, int accounts = 0)
{
    auto r = std::make_unique<RunResults>();
    r->yearRowIndex = years;
    for (int row = 0; row <= years && row < MaxYearRows; ++row) {
        r->yearTable[row][ColAge] = startAge + static_cast<float>(row);
        for (int c = 1; c < YearRowSize; ++c) r->yearTable[row][c] = static_cast<float>(row * 100 + c);
        for (int a = 0; a < accounts; ++a)
            r->accountBalanceTable[row][a] = static_cast<float>(row * 1000 + a);
    }
    for (int a = 0; a < AgeTableSize; ++a) r->liabilitiesByAge[a] = static_cast<float>(a * 10);
    for (int a = 0; a < accounts; ++a) r->accountNameTable.push_back("Acct" + std::to_string(a));
    r->projectionStartAge = startAge;
    return r;
}

// Items kept by a hand-filled run: an event's record (its name added to the run's event names),
// a yearly total, and an account's incoming or outgoing money.
inline void AddEventRecord(RunResults& r, float age, const std::string& name, int kind, float amount)
{
    r.items.kept = true;
    r.items.eventNames.push_back(name);
    r.items.records.push_back({age, static_cast<int>(r.items.eventNames.size()) - 1, YearTotal::None, kind, amount});
}

inline void AddYearTotal(RunResults& r, float age, YearTotal total, float amount)
{
    r.items.kept = true;
    r.items.records.push_back({age, -1, total, YearTotalCategory(total), amount});
}

inline void AddAccountItem(RunResults& r, bool incoming, float age, int account, float amount)
{
    r.items.kept = true;
    (incoming ? r.items.incoming : r.items.outgoing).push_back({age, account, amount});
}

// The number of lines of a page file that are report rows (they begin with an age).
inline int RowLines(const std::string& page)
{
    int rows = 0;
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = page.substr(at, end - at);
        if (line.size() > 5 && line[3] == '.') ++rows;
        at = end + 1;
    }
    return rows;
}

} // namespace tv::test
