// The Monte Carlo window: many projections of the open scenario with fresh random rates or market
// returns (the return model is picked here), run off the GUI thread with a progress bar and
// Cancel; the probability that the plan holds in large type, a fan chart of the net-worth
// percentile bands, a histogram of the first shortfall ages and, for the historical model, the
// worst start years; the liquid savings' bands; a table of the percentiles by age that can be
// exported as CSV. The charts read out the values at the year under the pointer. The solver finds
// the highest spending, or the earliest start age, of a chosen withdrawal that holds in a share
// of the runs. Any edit of the scenario marks the results shown as out of date.
#pragma once

#include "charts/ChartDescription.h"
#include "charts/ChartReadout.h"
#include "engine/MonteCarlo.h"
#include "render/ChartPainter.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace tv::app {

class AppState;

// A chart description painted as it is, in the style given; over the plot a crosshair at the
// nearest age reads out the values there (hovering or with a button held).
class MonteCarloChartView : public QWidget {
    Q_OBJECT

public:
    using ReadoutFn = std::function<charts::ChartReadout(const charts::ChartDescription& chart, int slot)>;

    explicit MonteCarloChartView(render::ChartPaintOptions options, QWidget* parent = nullptr);
    void setChart(charts::ChartDescription chart);
    // What is read out at a slot; by default every named series.
    void setReadout(ReadoutFn readout) { readoutOf_ = std::move(readout); }
    const charts::ChartDescription& chart() const { return chart_; }
    const charts::ChartGeometry& geometry() const { return geometry_; }
    // The readout shown; no slot (-1) when the pointer is not over the plot.
    const charts::ChartReadout& readout() const { return readout_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void readAt(QPointF p);

    charts::ChartDescription chart_;
    render::ChartPaintOptions options_;
    charts::ChartGeometry geometry_;
    charts::ChartReadout readout_;
    ReadoutFn readoutOf_;
    double pointerY_ = 0;
};

class MonteCarloWindow : public QWidget {
    Q_OBJECT

public:
    explicit MonteCarloWindow(AppState& state, QWidget* parent = nullptr);
    ~MonteCarloWindow() override;

    // Starts a run with the values in the fields (refused with a message box when they are bad).
    void start();
    // Asks a running run to stop; the results shown before stay.
    void cancel();
    // The solver on the withdrawal chosen in its list, with the model, trials and seed of the
    // fields: the highest first-year amount, or the earliest start age, holding in the target.
    enum class SolveFor { Amount, StartAge };
    void solve(SolveFor what);
    bool running() const { return worker_.joinable() && !finished_; }

    // For tests.
    const std::optional<MonteCarloResult>& result() const { return result_; }
    bool stale() const { return stale_; }
    QLabel* probabilityLabel() const { return probability_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLineEdit* trialsField() const { return trials_; }
    QLineEdit* seedField() const { return seed_; }
    QComboBox* ratesField() const { return rates_; }
    QComboBox* modelField() const { return model_; }
    QListWidget* worstYearsList() const { return worstYears_; }
    QComboBox* solveEventField() const { return solveEvent_; }
    QSpinBox* targetField() const { return target_; }
    QPushButton* solveAmountButton() const { return solveAmount_; }
    QPushButton* solveAgeButton() const { return solveAge_; }
    QLabel* solvedLabel() const { return solved_; }
    const std::optional<SolveResult>& solveResult() const { return solveResult_; }
    MonteCarloChartView* fanChart() const { return fan_; }
    MonteCarloChartView* liquidChart() const { return liquid_; }
    MonteCarloChartView* histogram() const { return histogram_; }
    QTableWidget* percentileTable() const { return table_; }
    QTabWidget* views() const { return views_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* helpButton() const { return help_; }
    // Export...: the percentile table as CSV, in the form of `tallyvale-cli montecarlo --csv`.
    void exportTable();

Q_SIGNALS:
    // A run ended (finished, cancelled or refused).
    void runEnded();

private:
    MonteCarloOptions fieldOptions(bool& ok);
    void startWorker(std::function<void()> work);
    void finish(MonteCarloResult result);
    void finishSolve(SolveResult result, SolveFor what, int event, int targetPercent);
    void fillWithdrawals();
    void modelChosen();
    void showResult();
    void fillTable();
    void markStale();
    void joinWorker();

    AppState& state_;
    QLineEdit* trials_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QComboBox* rates_ = nullptr;
    QComboBox* model_ = nullptr;
    QListWidget* worstYears_ = nullptr;
    QLabel* worstCaption_ = nullptr;
    QComboBox* solveEvent_ = nullptr; // plain withdrawals; the item data is the table position
    QSpinBox* target_ = nullptr;      // percent of runs
    QPushButton* solveAmount_ = nullptr;
    QPushButton* solveAge_ = nullptr;
    QLabel* solved_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* probability_ = nullptr;
    QLabel* status_ = nullptr;
    MonteCarloChartView* fan_ = nullptr;
    MonteCarloChartView* liquid_ = nullptr;
    MonteCarloChartView* histogram_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTabWidget* views_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* help_ = nullptr;

    std::optional<MonteCarloResult> result_;
    std::optional<SolveResult> solveResult_;
    bool stale_ = false;
    bool hinting_ = true; // the status line still says what Run will do (nothing has run)
    std::thread worker_;
    std::atomic<bool> cancelFlag_{false};
    bool finished_ = true;
};

} // namespace tv::app
