// Redrawing a chart of the maximal example (50 accounts, 100 years) as the chart folder does after
// an edit: the projection rerun without its journal, the chart's series built from its tables and
// the chart painted into a 1280 x 800 window-sized image. The goal is one frame (16 ms).
#include "../BenchSupport.h"
#include "charts/ChartData.h"
#include "charts/ChartKinds.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "render/ChartPainter.h"
#include "render/SummaryPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

tv::Scenario Maximal() { return tv::bench::LoadExample("maximal"); }

// Selects what Redraw paints: two chart kinds through PaintChart, or the summary through
// PaintSummary.
enum class Paint { NetWorth, Accounts, Summary };

// With `project` false only building the series and painting are timed, on the one projection run
// before the loop. With it true each iteration first reruns the projection, as the folder does
// after an edit.
void Redraw(benchmark::State& state, Paint what, bool project)
{
    const tv::Scenario base = Maximal();
    tv::bench::BenchDir dir("tv-chart-bench");
    tv::RunOptions options;
    options.today = tv::DateTime{2026, 3, 15, 12, 0, 0};
    tv::RunContext context;
    context.workDir = dir.path;
    context.keepJournal = false;
    tv::RunResults results;
    // This run fills `results` so the paint-only variants have tables to build from.
    tv::RunProjection(base, options, context, results);
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (project) tv::RunProjection(base, options, context, results);
        // Rebuilt on every iteration from `results` and its own scenario, so a rerun projection's
        // tables are the ones drawn.
        tv::charts::ChartData data = tv::charts::ChartDataFromRun(results, results.scenario);
        // Each iteration paints onto a blank image rather than over the last frame.
        image.fill(Qt::white);
        QPainter painter(&image);
        QRectF rect(0, 0, 1280, 800);
        switch (what) {
        case Paint::NetWorth: tv::render::PaintChart(painter, rect, tv::charts::BuildChart(data, tv::charts::ChartKind::NetWorth)); break;
        case Paint::Accounts: tv::render::PaintChart(painter, rect, tv::charts::BuildChart(data, tv::charts::ChartKind::Accounts)); break;
        case Paint::Summary: tv::render::PaintSummary(painter, rect, data, {}); break;
        }
        // Painting is finished before the image's bits are handed on below.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_NetWorthPaint(benchmark::State& state) { Redraw(state, Paint::NetWorth, false); }
void BM_AccountsPaint(benchmark::State& state) { Redraw(state, Paint::Accounts, false); }
void BM_SummaryPaint(benchmark::State& state) { Redraw(state, Paint::Summary, false); }
// Compared with BM_NetWorthPaint and BM_SummaryPaint, this pair adds the cost of the projection.
void BM_NetWorthAfterEdit(benchmark::State& state) { Redraw(state, Paint::NetWorth, true); }
void BM_SummaryAfterEdit(benchmark::State& state) { Redraw(state, Paint::Summary, true); }

BENCHMARK(BM_NetWorthPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetWorthAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set, so the benchmarks run
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The application object exists before any benchmark paints and lives until all have finished.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
