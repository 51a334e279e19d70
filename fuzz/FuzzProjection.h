// Shared by the fuzz targets that load a scenario: what loaded must also project. The year loop
// is bounded by the ages the readers clamp into 0..120, so a run is short; libFuzzer's -timeout
// reports any input that makes it long.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"

#include <filesystem>
#include <memory>

namespace tv::fuzz {

inline void Project(Scenario& s, const std::filesystem::path& workDir)
{
    static const auto results = std::make_unique<RunResults>(); // large: allocated once
    RunOptions options;
    // One input in four runs with random rates and the whole journal, so both paths are fuzzed
    // without doubling the cost of every input.
    const bool detailed = (s.initial.eventCount & 3) == 1;
    options.detailedResults = detailed;
    options.showSummary = detailed;
    options.showAccounts = detailed;
    options.randomAccountRates = detailed;
    options.randomGroupRates = detailed;
    options.seed = 1;
    options.today = DateTime{2026, 12, 13, 12, 0, 0};
    RunContext context;
    context.workDir = workDir;
    RunProjection(s, options, context, *results);
}

} // namespace tv::fuzz
