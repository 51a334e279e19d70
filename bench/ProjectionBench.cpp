// Projection of the maximal example (50 accounts, 120 events, 100 years): with the whole journal
// kept in memory, and with the journal dropped.
#include "BenchSupport.h"
#include "engine/Projection.h"
#include "model/PlanCodec.h"
#include "model/ScenarioLoad.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

tv::Scenario Maximal() { return tv::bench::LoadExample("maximal"); }

// `typed`: the plan decoded once and run through the typed entry, as the Monte Carlo trials run
// it; else through the entry on stored records, which decodes it on every run.
void Project(benchmark::State& state, bool journal, bool typed = false)
{
    const tv::Scenario base = Maximal();
    const tv::plan::Plan plan = tv::plan::DecodePlan(base);
    tv::bench::BenchDir dir("tv-bench");
    tv::RunOptions options;
    options.detailedResults = journal;
    options.showSummary = journal;
    options.showAccounts = journal;
    options.today = tv::DateTime{2026, 3, 15, 12, 0, 0};
    tv::RunContext context;
    context.workDir = dir.path;
    context.keepJournal = journal;
    auto results = std::make_unique<tv::RunResults>();
    std::size_t lines = 0;
    for (auto _ : state) {
        const int returned = typed ? tv::RunProjection(plan, options, context, *results)
                                   : tv::RunProjection(base, options, context, *results);
        if (returned != 1) state.SkipWithError("run failed");
        lines = static_cast<std::size_t>(results->list.size());
        benchmark::DoNotOptimize(results->yearTable[0][0]);
    }
    state.counters["rows"] = results->rowCount();
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_ProjectMaximalFullJournal(benchmark::State& state) { Project(state, true); }
void BM_ProjectMaximalNoJournal(benchmark::State& state) { Project(state, false); }
void BM_ProjectMaximalPlanNoJournal(benchmark::State& state) { Project(state, false, true); }

BENCHMARK(BM_ProjectMaximalFullJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectMaximalNoJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectMaximalPlanNoJournal)->Unit(benchmark::kMicrosecond);

} // namespace
