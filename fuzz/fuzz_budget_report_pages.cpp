// The budget report input "pbudout.tmp" on any bytes, building the report's page files from it.
#include "FuzzInput.h"

#include "reports/PrintedTables.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    dir.clear(); // the page files of the previous input
    dir.put("pbudout.tmp", data, size);
    tv::BuildBudgetReport(dir.path());
    return 0;
}
