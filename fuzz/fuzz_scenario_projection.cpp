// The scenario file reader on any bytes, and a projection of whatever it loaded.
#include "FuzzInput.h"
#include "FuzzProjection.h"

#include "model/ScenarioFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    const auto path = dir.put("input.RET", data, size);
    tv::Scenario s;
    tv::NewScenario(s);
    if (tv::ReadScenario(s, path).ok()) tv::fuzz::Project(s, dir.path());
    return 0;
}
