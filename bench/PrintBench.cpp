// The maximal example's whole printed schedule: projection into the print file, pagination into
// page files and every page (title page included) drawn into a PDF.
#include "BenchSupport.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "render/GuiSession.h"
#include "render/PagedOutput.h"
#include "render/PrintablePages.h"
#include "reports/SchedulePages.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Each iteration copies the loaded scenario into `s` and projects it into the print file in the
// scratch directory. It then builds the schedule's page files from that directory and draws every
// page into schedule.pdf, so the time covers the whole chain.
void PrintMaximalSchedule(benchmark::State& state)
{
    // Called once, before the loop draws any page.
    tv::render::EnsureGuiApplication();
    const tv::bench::BenchDir scratch("tv-print-bench");
    const std::filesystem::path& dir = scratch.path;
    // Kept apart from `s` and copied into it at the top of each iteration, so every iteration
    // starts from the same loaded scenario.
    auto loaded = std::make_unique<tv::Scenario>(tv::bench::LoadExample("maximal"));
    auto s = std::make_unique<tv::Scenario>();
    int pages = 0;
    for (auto _ : state) {
        *s = *loaded;
        tv::RunOptions options;
        tv::RunContext context;
        context.workDir = dir;
        context.mode = tv::RunMode::PrintFile;
        auto results = std::make_unique<tv::RunResults>();
        tv::RunProjection(*s, options, context, *results);
        const tv::PageBuild b = tv::BuildSchedulePages(dir, false);
        // A fixed time, so the drawn pages come out the same on every iteration.
        const tv::DateTime now{2026, 3, 5, 9, 7, 3};
        const auto printable = tv::render::SchedulePrintable(
            dir, b.pages, tv::render::PageSetupOf(s->settings), tv::render::FurnitureOf(*s, s->settings, now));
        // A true return from the writer counts as failure and marks the run skipped.
        if (tv::render::WritePdfPages(dir / "schedule.pdf", printable.documentName,
                                      tv::render::PageSetupOf(s->settings), printable.pageCount, printable.draw))
            state.SkipWithError("the schedule could not be written");
        // The count reported is the last iteration's.
        pages = printable.pageCount;
    }
    state.counters["pages"] = pages;
}
// Three repetitions, with only their aggregates reported.
BENCHMARK(PrintMaximalSchedule)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
