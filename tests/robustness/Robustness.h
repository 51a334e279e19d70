// Shared by the robustness tests: a small complete scenario and the checks
// that every damaged file must pass whether it was loaded or refused.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "model/ScenarioFile.h"

#include <filesystem>
#include <string>

namespace tv {

// Four accounts of four kinds, seven events of most kinds (RMD and budget withdrawal included),
// one active budget and a used group: tests/data/robustness/small-complete.json.
Scenario LoadSmallScenario();

// Each returns what is wrong, or "" when nothing is.

// A refused scenario file: the "doesn't seem to be a valid" warning for `name` and a new
// scenario named "tmp01.ret", with nothing of the partial read left.
std::string CheckRefused(const ReadScenarioResult& r, const Scenario& s, const std::string& name);

// What every loaded scenario promises the code that uses it: counts, kinds, groups, slots,
// item counts and RMD table numbers inside their tables, used accounts on distinct slots, every text ended by a NUL, and ages
// finite within 0..120.
std::string CheckWithinTables(const Scenario& s);

// The part of a loaded scenario that a projection reads, as bytes: two scenarios with the same
// view project alike. Fonts, window settings, records past the counts, budgets no event draws on,
// side data of unused slots, spare bytes and text after its NUL are left out.
std::string ProjectionView(const Scenario& s);

// A directory for the run files of many projections: in memory when the system offers a memory
// file system, since rewriting them on disk thousands of times is slow.
class RunFilesDir {
public:
    RunFilesDir();
    ~RunFilesDir();
    RunFilesDir(const RunFilesDir&) = delete;
    RunFilesDir& operator=(const RunFilesDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Projects the scenario into the results list (random rates and the detailed journal on, so
// that most of the engine runs) and checks that it ran and kept inside its tables.
std::string CheckProjects(Scenario& s, RunResults& results, const std::filesystem::path& workDir);

} // namespace tv
