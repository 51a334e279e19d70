// Small scenarios built in code and a run of the projection into a private directory.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

// A new scenario from `start` to `end` with the given tax and inflation rates.
Scenario MakeScenario(float start, float end, float tax = 15.0f, float inflation = 4.0f);

// Appends an account; returns its id. Access order is the position ("0", "1", ...).
unsigned AddAccount(Scenario& s, const std::string& name, AccountKind kind, float amount, float rate);

// Appends an empty event of the kind with a description and ages; returns it.
ScenarioEvent& AddEvent(Scenario& s, EventKind kind, const std::string& description, float start, float end);

// One finished run with its results and the directory holding its run files.
struct Run {
    TempDir dir;
    RunContext context;
    std::unique_ptr<RunResults> results = std::make_unique<RunResults>();
    int returned = 0;

    // The results list as text lines.
    std::vector<std::string> lines() const;
    // The lines of the list that contain `part`.
    std::vector<std::string> linesWith(const std::string& part) const;
    // A run file's content.
    std::string file(const std::string& name) const;
};

// Options changed from the defaults by `set`.
template <typename Set>
RunOptions Options(Set set)
{
    RunOptions o;
    set(o);
    return o;
}

// Runs the scenario in the given mode with fixed "today" (15 March 2026, 14:05:09) and seed 1.
std::unique_ptr<Run> Project(Scenario& s, RunOptions options = {}, RunMode mode = RunMode::List);

// Reads a whole file.
std::string ReadFile(const std::filesystem::path& path);

} // namespace tv::test
