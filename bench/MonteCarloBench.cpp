// Monte Carlo speed: one trial of the couple example (no journal, no run files), 10,000 trials on
// every core, and the maximal example's full journal kept in memory without run files.
#include "BenchSupport.h"
#include "engine/CompiledTrial.h"
#include "engine/MonteCarlo.h"
#include "model/MarketMix.h"
#include "model/PlanCodec.h"
#include "model/ScenarioLoad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

tv::Scenario Example(const char* stem) { return tv::bench::LoadExample(stem); }

const tv::DateTime Today{2026, 3, 15, 12, 0, 0};

void BM_CoupleOneTrial(benchmark::State& state)
{
    const tv::plan::Plan base = tv::plan::DecodePlan(Example("couple"));
    tv::RunOptions options;
    options.randomGroupRates = true;
    options.today = Today;
    tv::RunContext context;
    context.keepJournal = false;
    context.writeRunFiles = false;
    auto results = std::make_unique<tv::RunResults>();
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // As the Monte Carlo run does for each trial: the plan decoded once, the results value reused.
        context.random.seed(++seed);
        if (tv::RunProjection(base, options, context, *results) != 1) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(results->yearTable[0][0]);
    }
}

// One couple trial as the Monte Carlo run makes it when the plan compiles.
void BM_CoupleOneCompiledTrial(benchmark::State& state)
{
    const tv::Scenario base = Example("couple");
    tv::RunOptions options;
    options.randomGroupRates = true;
    options.today = Today;
    const tv::CompiledTrial trial = tv::CompileTrial(base, options);
    if (!trial.compiled) state.SkipWithError(("not compiled: " + trial.unsupported).c_str());
    tv::CompiledTrialResult result;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        tv::RunCompiledTrial(trial, ++seed, result);
        benchmark::DoNotOptimize(result.rows.data());
    }
}

// `trials` couple trials on `state.range(0)` threads, as tallyvale-cli runs them (each trial a
// full projection when `state.range(1)` is 0).
void CoupleTrials(benchmark::State& state, int trials)
{
    const tv::Scenario base = Example("couple");
    tv::MonteCarloOptions options;
    options.trials = trials;
    options.seed = 1;
    options.jobs = static_cast<int>(state.range(0));
    options.compiledTrials = state.range(1) != 0;
    options.today = Today;
    double probability = 0;
    for (auto _ : state) {
        const tv::MonteCarloResult r = tv::RunMonteCarlo(base, options);
        if (r.failure) state.SkipWithError("run failed");
        probability = r.successProbability;
    }
    state.counters["probability"] = probability;
}

void BM_CoupleTenThousandTrials(benchmark::State& state) { CoupleTrials(state, 10000); }

// A million: bands over the first 50,000 trials, medians over the first 10,000.
void BM_CoupleMillionTrials(benchmark::State& state) { CoupleTrials(state, 1000000); }

void BM_MaximalJournalInMemory(benchmark::State& state)
{
    const tv::Scenario base = Example("maximal");
    tv::RunOptions options;
    options.detailedResults = true;
    options.showSummary = true;
    options.showAccounts = true;
    options.today = Today;
    tv::RunContext context;
    context.writeRunFiles = false;
    auto results = std::make_unique<tv::RunResults>();
    for (auto _ : state) {
        if (tv::RunProjection(base, options, context, *results) != 1) state.SkipWithError("run failed");
        benchmark::DoNotOptimize(results->list.text.data());
    }
    state.counters["lines"] = results->list.size();
}

// Every historical start year of the maximal example, its first account all in stocks.
void BM_MaximalHistorical(benchmark::State& state)
{
    tv::Scenario base = Example("maximal");
    if (base.accountCount() > 0) tv::AccountMarketMix(base, base.account(0)) = {100, 0};
    tv::MonteCarloOptions options;
    options.model = tv::ReturnModel::Historical;
    options.jobs = static_cast<int>(state.range(0));
    options.compiledTrials = state.range(1) != 0;
    options.today = Today;
    int trials = 0;
    for (auto _ : state) {
        const tv::MonteCarloResult r = tv::RunMonteCarlo(base, options);
        if (r.failure) state.SkipWithError("run failed");
        trials = r.trials;
    }
    state.counters["trials"] = trials;
}

BENCHMARK(BM_CoupleOneTrial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoupleOneCompiledTrial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoupleTenThousandTrials)
    ->Args({1, 1})->Args({2, 1})->Args({2, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CoupleMillionTrials)->Args({2, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MaximalHistorical)->Args({2, 1})->Args({2, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MaximalJournalInMemory)->Unit(benchmark::kMicrosecond);

} // namespace
