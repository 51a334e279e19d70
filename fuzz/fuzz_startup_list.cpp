// The start-up list "finance.dat" on any bytes. The reader rewrites the file; what it wrote must
// read back to the same list (with the counter advanced once more).
#include "FuzzInput.h"

#include "model/StartupList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    dir.put(tv::StartupListFileName, data, size);
    tv::StartupList list;
    tv::ReadStartupList(dir.path(), list);
    if (list.startCounter < 0 || list.startCounter > 8) std::abort();
    for (const auto& entry : list.recent)
        if (entry.size() > tv::StartupLineMax) std::abort();
    if (list.currentScenario.size() > tv::StartupLineMax) std::abort();

    tv::StartupList again;
    if (!tv::ReadStartupList(dir.path(), again)) std::abort();
    if (again.currentScenario != list.currentScenario || again.recent != list.recent) std::abort();
    if (again.startCounter != (list.startCounter + 1) % 9) std::abort();
    return 0;
}
