// tallyvale-cli montecarlo: one JSON object, the same for a seed whatever the threads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string Output(const std::string& arguments, int& status)
{
    const std::string command = std::string(TV_CLI_PATH) + " montecarlo '" + TV_EXAMPLES_JSON + "/couple.json' " +
                                arguments + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    status = ::pclose(pipe);
    return out;
}

TEST(MonteCarloCli, JsonIsTheSameWhateverTheJobs)
{
    int status = -1;
    const std::string one = Output("--trials 200 --seed 42 --jobs 1 --json", status);
    EXPECT_EQ(status, 0) << one;
    const std::string two = Output("--trials 200 --seed 42 --jobs 2 --json", status);
    EXPECT_EQ(one, two);
    const auto j = nlohmann::json::parse(one);
    EXPECT_EQ(j["trials"], 200);
    EXPECT_EQ(j["seed"], 42);
    EXPECT_EQ(j["rates"], "groups"); // the couple's groups have ranges
    const double p = j["successProbability"];
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    const std::size_t ages = j["ages"].size();
    EXPECT_EQ(j["ages"][0], 60.0);
    for (const char* series : {"netWorth", "liquid"})
        for (const char* band : {"p5", "p10", "p25", "p50", "p75", "p90", "p95"}) EXPECT_EQ(j[series][band].size(), ages);
}

TEST(MonteCarloCli, RefusesBadArguments)
{
    struct Case { const char* arguments; const char* message; };
    const Case cases[] = {
        {"--trials 0", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000.\n"},
        {"--trials 99999999999999999999", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000.\n"},
        {"--trials x", "tallyvale-cli: --trials needs a whole number\n"},
        {"--rates all", "tallyvale-cli: --rates takes accounts or groups\n"},
        {"--jobs 0", "tallyvale-cli: --jobs needs a whole number between 1 and 256\n"},
        {"--json --csv out.csv", "tallyvale-cli: --csv and --json cannot be used together\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = -1;
        EXPECT_EQ(Output(c.arguments, status), c.message);
        EXPECT_NE(status, 0);
    }
}

} // namespace
