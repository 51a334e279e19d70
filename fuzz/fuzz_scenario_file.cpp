// The scenario file reader on any bytes, without projecting (fuzz_scenario_projection does that):
// whatever it accepts writes back to an image that reads again to the same image, and its typed
// plan stores back to the same bytes.
#include "model/PlanCodec.h"
#include "model/ScenarioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto s = std::make_unique<tv::Scenario>(); // large: allocated once
    tv::NewScenario(*s);
    if (!tv::ReadScenarioBytes(*s, data, size, "input.RET").ok()) return 0;
    if (s->eventCount < 0 || s->eventCount > tv::MaxEvents) std::abort();
    const std::vector<unsigned char> image = tv::ScenarioFileImage(*s);
    if (tv::ScenarioFileImage(tv::plan::EncodePlan(tv::plan::DecodePlan(*s))) != image) std::abort();
    static const auto t = std::make_unique<tv::Scenario>();
    tv::NewScenario(*t);
    if (!tv::ReadScenarioBytes(*t, image.data(), image.size(), "again.RET").ok()) std::abort();
    if (tv::ScenarioFileImage(*t) != image) std::abort();
    return 0;
}
