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
