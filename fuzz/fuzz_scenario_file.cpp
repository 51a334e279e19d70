// The scenario file reader on any bytes, the typed plan of whatever it loaded (which must store
// back to the same bytes), and a projection of it.
#include "FuzzInput.h"
#include "FuzzProjection.h"

#include "model/PlanCodec.h"
#include "model/ScenarioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    const auto path = dir.put("input.RET", data, size);
    tv::Scenario s;
    tv::NewScenario(s);
    if (!tv::ReadScenario(s, path).ok()) return 0;
    if (tv::ScenarioFileImage(tv::plan::EncodePlan(tv::plan::DecodePlan(s))) != tv::ScenarioFileImage(s)) std::abort();
    tv::fuzz::Project(s, dir.path());
    return 0;
}
