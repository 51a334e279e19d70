// Every uniform Monte Carlo trial is the plain projection with the trial's seed, bit for bit, on
// the examples and the fuzz seeds: the bands, medians and outcomes of a run are worked out here
// again from those projections, with a full sort for the nearest ranks.
#include "engine/CompiledTrial.h"
#include "engine/MonteCarlo.h"
#include "model/MarketMix.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace tv {
namespace {

const DateTime Today{2026, 3, 15, 14, 5, 9};

std::vector<std::filesystem::path> Plans()
{
    std::vector<std::filesystem::path> files;
    for (const char* stem : {"couple", "maximal", "young-saver"})
        files.push_back(std::filesystem::path(TV_EXAMPLES_JSON) / (std::string(stem) + ".json"));
    const std::filesystem::path corpus = std::filesystem::path(TV_EXAMPLES_JSON) / ".." / "fuzz" / "corpus" / "fuzz_scenario_projection";
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    files.insert(files.end(), seeds.begin(), seeds.end());
    return files;
}

float SortedRank(std::vector<float> values, int percent)
{
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const std::size_t rank = std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(percent / 100.0 * n)), 1, values.size());
    return values[rank - 1];
}

// Whether the plan ran (a plan no projection takes is refused by both), and its trials ran
// compiled.
struct TrialsRan {
    bool ran = false;
    bool compiled = false;
};

TrialsRan ExpectTrialsAreProjections(const Scenario& plan, MonteCarloRates rates,
                                     ReturnModel model = ReturnModel::Uniform, int trialCount = 40)
{
    MonteCarloOptions options;
    options.model = model;
    options.trials = trialCount;
    options.jobs = 2;
    options.seed = 977;
    options.rates = rates;
    options.today = Today;
    const MonteCarloResult r = RunMonteCarlo(plan, options);
    if (r.failure) return {};
    const bool uniform = model == ReturnModel::Uniform;
    const int trials = r.trials; // every start year for the historical model

    RunOptions run;
    run.randomAccountRates = uniform && rates == MonteCarloRates::Accounts;
    run.randomGroupRates = uniform && rates == MonteCarloRates::Groups;
    run.today = Today;
    // A plan the compiler takes runs its trials compiled: the run's own check of its first trials
    // against the projection found nothing to fall back for.
    const CompiledTrial compiled = CompileTrial(plan, run, !uniform);
    EXPECT_EQ(r.compiledTrial, compiled.compiled) << compiled.unsupported;
    auto results = std::make_unique<RunResults>();
    std::vector<std::vector<float>> netWorth, liquid; // [row][trial]
    std::vector<std::array<std::vector<float>, YearRowSize>> columns;
    std::vector<float> amounts;
    std::map<int, int> ages;
    int successes = 0;
    for (int t = 0; t < trials; ++t) {
        RunContext context;
        context.keepJournal = false;
        context.writeRunFiles = false;
        context.random.seed(MonteCarloTrialSeed(options.seed, t));
        const std::vector<MarketYearRates> path =
            MarketPathOfTrial(model, options.seed, t, std::max(static_cast<int>(r.ages.size()) - 1, 1));
        context.market = path;
        EXPECT_EQ(RunProjection(plan, run, context, *results), 1);
        const int rows = results->rowCount();
        EXPECT_EQ(static_cast<std::size_t>(rows), r.ages.size());
        if (static_cast<std::size_t>(rows) != r.ages.size()) return {true, r.compiledTrial};
        netWorth.resize(static_cast<std::size_t>(rows));
        liquid.resize(static_cast<std::size_t>(rows));
        columns.resize(static_cast<std::size_t>(rows));
        for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row) {
            const YearRow& y = results->yearTable[row];
            netWorth[row].push_back(y[ColNetWorth]);
            liquid[row].push_back(y[ColInvestment] + y[ColTaxFree] + y[ColRetirement]);
            for (std::size_t c = 0; c < YearRowSize; ++c) columns[row][c].push_back(y[c]);
        }
        const RedFlag& flag = results->redFlags.liquidDepleted;
        if (!flag.raised) ++successes;
        else {
            ++ages[flag.age];
            amounts.push_back(results->firstShortfallAmount);
        }
    }
    EXPECT_EQ(r.successes, successes);
    EXPECT_EQ(r.shortfallAges, ages);
    if (!amounts.empty()) {
        EXPECT_EQ(r.shortfallAmountMedian, SortedRank(amounts, 50));
        EXPECT_EQ(r.shortfallAmountP10, SortedRank(amounts, 10));
    }
    for (std::size_t row = 0; row < r.ages.size(); ++row) {
        SCOPED_TRACE(row);
        for (std::size_t k = 0; k < MonteCarloPercentiles.size(); ++k) {
            EXPECT_EQ(r.netWorth.p[k][row], SortedRank(netWorth[row], MonteCarloPercentiles[k]));
            EXPECT_EQ(r.liquid.p[k][row], SortedRank(liquid[row], MonteCarloPercentiles[k]));
        }
        for (std::size_t c = 0; c < YearRowSize; ++c) EXPECT_EQ(r.medianRows[row][c], SortedRank(columns[row][c], 50)) << c;
    }
    return {true, r.compiledTrial};
}

TEST(TrialIdentity, EveryTrialIsTheProjectionWithItsSeed)
{
    int ran = 0, loaded = 0, compiled = 0, runCount = 0;
    const std::vector<std::filesystem::path> plans = Plans();
    for (const std::filesystem::path& file : plans) {
        SCOPED_TRACE(file.filename().string());
        auto plan = std::make_unique<Scenario>();
        NewScenario(*plan);
        if (LoadScenarioAnyFormat(*plan, file)) continue; // refused whole: nothing to project
        ++loaded;
        // As stored (its own ranges, if any), then every account and group drawing.
        const TrialsRan stored = ExpectTrialsAreProjections(*plan, DefaultMonteCarloRates(*plan));
        if (!stored.ran) continue;
        ++ran;
        const bool couple = file.filename() == "couple.json";
        // Enough trials that the summary's selection takes its long-column path.
        if (couple) {
            EXPECT_TRUE(ExpectTrialsAreProjections(*plan, MonteCarloRates::Groups, ReturnModel::Uniform, 700).compiled);
        }
        for (int i = 0; i < plan->accountCount(); ++i) {
            plan->account(i).randomMinRate = -6;
            plan->account(i).randomMaxRate = 14;
        }
        for (int g = 0; g < GroupCount; ++g) {
            plan->groups.groupRandomMin[g] = -8;
            plan->groups.groupRandomMax[g] = 16;
        }
        std::vector<TrialsRan> runs = {stored, ExpectTrialsAreProjections(*plan, MonteCarloRates::Accounts),
                                       ExpectTrialsAreProjections(*plan, MonteCarloRates::Groups)};
        // The market models, on accounts that follow the market wholly, in part or not at all.
        const MarketMix mixes[] = {{60, 30}, {100, 0}, {0, 50}, {0, 0}};
        for (int i = 0; i < plan->accountCount(); ++i) AccountMarketMix(*plan, plan->account(i)) = mixes[i % 4];
        for (ReturnModel model : {ReturnModel::Historical, ReturnModel::Bootstrap, ReturnModel::Lognormal}) {
            SCOPED_TRACE(ReturnModelName(model));
            runs.push_back(ExpectTrialsAreProjections(*plan, MonteCarloRates::Groups, model));
        }
        for (const TrialsRan& run : runs) {
            compiled += run.compiled;
            ++runCount;
            // The couple example is the plan the compiled trial is made for.
            if (couple) {
                EXPECT_TRUE(run.ran && run.compiled);
            }
        }
    }
    std::printf("%d of %d runs compiled\n", compiled, runCount);
    // Every plan a reader takes (clamping what it must) projects.
    EXPECT_EQ(ran, loaded);
    EXPECT_GE(loaded, 15);
}

// A plan the compiled trial does not take (an event before the start age) runs every trial as
// the projection, with the same figures.
TEST(TrialIdentity, APlanTheCompilerDoesNotTakeRunsItsTrialsAsProjections)
{
    auto plan = std::make_unique<Scenario>();
    NewScenario(*plan);
    ASSERT_FALSE(LoadScenarioAnyFormat(*plan, std::filesystem::path(TV_EXAMPLES_JSON) / "couple.json"));
    ASSERT_GT(plan->eventCount, 0);
    plan->events[0].startAge = plan->initial.startAge - 2.0f;
    RunOptions run;
    run.randomGroupRates = true;
    run.today = Today;
    EXPECT_FALSE(CompileTrial(*plan, run).compiled);
    const TrialsRan r = ExpectTrialsAreProjections(*plan, MonteCarloRates::Groups);
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.compiled);
}

} // namespace
} // namespace tv
