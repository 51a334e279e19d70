// The text form of a scenario on any bytes. What it accepts must write back to text that reads
// to the same file image, and must project.
#include "FuzzInput.h"
#include "FuzzProjection.h"

#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tv::Scenario s;
    tv::NewScenario(s);
    if (tv::ScenarioFromJsonText(std::string_view(reinterpret_cast<const char*>(data), size), s)) return 0;

    tv::Scenario again;
    tv::NewScenario(again);
    if (tv::ScenarioFromJsonText(tv::ScenarioToJsonText(s), again)) std::abort();
    if (tv::ScenarioFileImage(again) != tv::ScenarioFileImage(s)) std::abort();

    tv::fuzz::Project(s, tv::fuzz::Dir().path());
    return 0;
}
