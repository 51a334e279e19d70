// The plan's probability of success in the main window's status bar, worked out again after each
// edit on a thread of its own: 1,000 trials of the plan's default return model (every start year
// for the historical one). An edit made while a run goes on cancels it and starts another; the
// edit itself never waits.
#pragma once

#include <QLabel>

#include <atomic>
#include <memory>
#include <thread>

namespace tv {
struct MonteCarloResult;
}

namespace tv::app {

class AppState;

class LiveProbability : public QLabel {
    Q_OBJECT

public:
    LiveProbability(AppState& state, QWidget* parent = nullptr);
    ~LiveProbability() override;

    static constexpr int Trials = 1000;
    // For tests: runs started and finished so far.
    int finishedRuns() const { return finished_; }

Q_SIGNALS:
    void updated();

private:
    void scenarioChanged();
    void startRun();
    void show(const MonteCarloResult& result, unsigned run);

    AppState& state_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool running_ = false;
    bool pending_ = false;
    unsigned run_ = 0;
    int finished_ = 0;
};

} // namespace tv::app
