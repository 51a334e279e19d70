// From an edit of the maximal example (50 accounts, 120 events, 100 years) to the updated folder
// on screen, through the desktop program's own windows: the edit recorded as a dialog's OK
// records it, the folder refreshed as the edit path refreshes it (the projection runs again),
// and the page drawn. The goal is 30 ms for the Net Worth chart and for the Results list.
#include "../BenchSupport.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/montecarlo/LiveProbability.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The edit each iteration makes: the first account's rate moved one point up and back in turn,
// recorded as the account dialog's OK records it.
class RateEdit {
public:
    explicit RateEdit(tv::app::AppState& app) : app_(app), base_(app.scenario.account(0).initialRate) {}
    void operator()()
    {
        app_.scenario.account(0).initialRate = base_ + static_cast<float>(++step_ % 2);
        app_.MarkEdited("Edit Account");
    }

private:
    tv::app::AppState& app_;
    float base_;
    int step_ = 0;
};

void EditAndShow(benchmark::State& state, int folder)
{
    tv::bench::BenchDir dir("tv-gui-bench");
    auto app = std::make_unique<tv::app::AppState>(dir.path);
    auto window = std::make_unique<tv::app::MainWindow>(*app);
    window->resize(1280, 800);
    window->show();
    app->ReplaceScenario(tv::bench::LoadExample("maximal"), tv::app::ScenarioSource::Opened);
    app->RunProjection(tv::RunMode::List);
    window->folderControl()->setCurrentIndex(folder);
    QCoreApplication::processEvents();
    RateEdit edit(*app);
    for (auto _ : state) {
        edit();
        app->FolderRefresh(folder);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->centralWidget()->grab());
    }
    state.counters["lines"] = app->LastRun ? app->LastRun->list.size() : 0;
}

void BM_EditToNetWorthChart(benchmark::State& state) { EditAndShow(state, tv::app::NetWorthFolder); }
void BM_EditToResultsList(benchmark::State& state) { EditAndShow(state, tv::app::ResultsFolder); }

// From an edit of the couple example to the status bar's new probability of success (1,000 trials
// worked out on the bar's own thread). The goal is 100 ms.
void BM_EditToStatusBarProbability(benchmark::State& state)
{
    tv::bench::BenchDir dir("tv-gui-bench");
    auto app = std::make_unique<tv::app::AppState>(dir.path);
    auto window = std::make_unique<tv::app::MainWindow>(*app);
    window->show();
    auto* live = window->findChild<tv::app::LiveProbability*>();
    if (!live) {
        state.SkipWithError("no status-bar probability");
        return;
    }
    auto waitForFigure = [&] {
        QEventLoop loop;
        QObject::connect(live, &tv::app::LiveProbability::updated, &loop, &QEventLoop::quit);
        loop.exec();
    };
    app->ReplaceScenario(tv::bench::LoadExample("couple"), tv::app::ScenarioSource::Opened);
    waitForFigure();
    RateEdit edit(*app);
    for (auto _ : state) {
        edit();
        waitForFigure();
    }
    state.counters["runs"] = live->finishedRuns();
}

BENCHMARK(BM_EditToStatusBarProbability)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditToNetWorthChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditToResultsList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
