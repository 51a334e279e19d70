// tallyvale-cli montecarlo: one JSON object, the same for a seed whatever the threads.
#include "CliRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

tv::test::CliRun MonteCarlo(const std::string& arguments)
{
    return tv::test::RunCli("montecarlo " + tv::test::Quoted(std::string(TV_EXAMPLES_JSON) + "/couple.json") + " " + arguments);
}

TEST(MonteCarloCli, JsonIsTheSameWhateverTheJobs)
{
    const auto one = MonteCarlo("--trials 200 --seed 42 --jobs 1 --json");
    EXPECT_EQ(one.code, 0) << one.err;
    const auto two = MonteCarlo("--trials 200 --seed 42 --jobs 2 --json");
    EXPECT_EQ(one.out, two.out);
    const auto j = nlohmann::json::parse(one.out);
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
        const auto run = MonteCarlo(c.arguments);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.code, 0);
    }
}

} // namespace
