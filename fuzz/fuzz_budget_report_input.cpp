// The budget report input "pbudout.tmp" on any bytes, read from memory into the report's rows: the
// reader alone, so that it is fuzzed fast. fuzz_budget_report_pages also writes the page files.
#include "model/Records.h"
#include "reports/PrintedTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const tv::BudgetReportInput input = tv::ReadBudgetReportInput(in);
    if (!input.valid) return 0;
    if (input.items.size() > static_cast<std::size_t>(tv::BudgetItemMax)) std::abort();
    const auto table = tv::BudgetReportTable(input);
    // One row per age of a life at most, each with every item and the total.
    if (table.size() > 121) std::abort();
    for (const auto& row : table)
        if (row.size() != input.items.size() + 1) std::abort();
    return 0;
}
