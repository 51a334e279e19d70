// tallyvale-cli montecarlo: one JSON object, the same for a seed whatever the threads; the return
// models and the solver as a user reaches them.
#include "CliRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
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
    // The command line's own faults exit with 2, a plan that cannot answer with 1; each value is
    // refused with the message of its rule.
    struct Case { const char* arguments; const char* message; int code; };
    const Case cases[] = {
        {"--trials 0", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000.\n", 2},
        {"--trials 99999999999999999999", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000.\n", 2},
        {"--trials x", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000.\n", 2},
        {"--rates all", "tallyvale-cli: --rates takes accounts or groups\n", 2},
        {"--jobs 0", "tallyvale-cli: Monte Carlo: The number of threads must be between 1 and 256.\n", 2},
        {"--json --csv out.csv", "tallyvale-cli: --csv and --json cannot be used together\n", 2},
        {"--model random", "tallyvale-cli: --model takes uniform, historical, bootstrap or lognormal\n", 2},
        {"--solve-event 1", "tallyvale-cli: --solve-event and --target go together\n", 2},
        {"--solve-event 1 --target 90", "tallyvale-cli: Monte Carlo: The target share must be between 0 and 1.\n", 2},
        {"--solve-event 1 --target 0x1p-1", "tallyvale-cli: Monte Carlo: The target share must be between 0 and 1.\n", 2},
        {"--solve-event 1 --target nan", "tallyvale-cli: Monte Carlo: The target share must be between 0 and 1.\n", 2},
        {"--solve-event 0 --target 0.9", "tallyvale-cli: EVENT ERROR: The event number must be between 1 and 120.\n", 2},
        {"--solve-event 99 --target 0.9", "tallyvale-cli: Monte Carlo: There is no event 99.\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = MonteCarlo(c.arguments);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.code, c.code);
    }
}

TEST(MonteCarloCli, HistoricalModelAndSolver)
{
    // The couple with its first account all in stocks, spending solved for 90 % of start years.
    tv::test::TempDir dir;
    std::ifstream in(std::string(TV_EXAMPLES_JSON) + "/couple.json");
    auto plan = nlohmann::ordered_json::parse(in);
    plan["accounts"][0]["marketMix"] = {{"stocks", 60}, {"bonds", 40}};
    dir.write("mixed.json", plan.dump());
    const std::string file = tv::test::Quoted((dir.path() / "mixed.json").string());

    const auto run = tv::test::RunCli("montecarlo " + file + " --json");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["model"], "historical"); // the default once an account has a mix
    EXPECT_FALSE(j.contains("rates"));
    const int trials = j["trials"];
    ASSERT_EQ(j["startYears"].size(), static_cast<std::size_t>(trials));
    EXPECT_EQ(j["startYears"][0]["year"], 1871);
    EXPECT_EQ(j["startYears"][trials - 1]["year"], 2022 - (static_cast<int>(j["ages"].size()) - 1) + 1);
    int held = 0;
    for (const auto& y : j["startYears"]) held += y["held"].get<bool>();
    EXPECT_DOUBLE_EQ(j["successProbability"].get<double>(), static_cast<double>(held) / trials);

    // The spending events of the couple are the withdrawals; solve the first one found.
    int event = 0;
    for (std::size_t i = 0; i < plan["events"].size() && !event; ++i)
        if (plan["events"][i]["kind"] == "withdrawal") event = static_cast<int>(i) + 1;
    ASSERT_GT(event, 0);
    const auto solved = tv::test::RunCli("montecarlo " + file + " --solve-event " + std::to_string(event) + " --target 0.9 --json");
    ASSERT_EQ(solved.code, 0) << solved.err;
    const auto s = nlohmann::json::parse(solved.out);
    ASSERT_TRUE(s["solvedAmount"].is_number());
    // The report is of the plan with the amount found: it holds in at least 90 %, a dollar more does not.
    EXPECT_GE(s["successProbability"].get<double>(), 0.9);
    plan["events"][static_cast<std::size_t>(event - 1)]["amount"] = s["solvedAmount"].get<double>() + 1;
    dir.write("more.json", plan.dump());
    const auto more = tv::test::RunCli("montecarlo " + tv::test::Quoted((dir.path() / "more.json").string()) + " --json");
    EXPECT_LT(nlohmann::json::parse(more.out)["successProbability"].get<double>(), 0.9);
    const auto text = tv::test::RunCli("montecarlo " + file + " --solve-event " + std::to_string(event) + " --target 0.9");
    EXPECT_NE(text.out.find("Model: historical"), std::string::npos);
    EXPECT_NE(text.out.find("Worst start years:"), std::string::npos);
    EXPECT_NE(text.out.find("Highest first-year amount of event"), std::string::npos);
}

} // namespace
