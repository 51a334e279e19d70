// What the benchmarks share: the example scenarios and a scratch directory for run files.
#pragma once

#include "model/ScenarioLoad.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv::bench {

// examples/<stem>.json; a benchmark cannot go on without it.
inline Scenario LoadExample(const char* stem)
{
    Scenario s;
    NewScenario(s);
    if (auto m = LoadScenarioAnyFormat(s, std::string(TV_EXAMPLES_JSON) + "/" + stem + ".json")) {
        std::fprintf(stderr, "%s: %s\n", m->caption.c_str(), m->text.c_str());
        std::abort();
    }
    return s;
}

// A directory of this process's own under the temporary directory, removed afterwards.
struct BenchDir {
    std::filesystem::path path;
    explicit BenchDir(const char* prefix)
    {
        path = std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~BenchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
};

} // namespace tv::bench
