#include "app/montecarlo/LiveProbability.h"

#include "app/AppState.h"
#include "engine/MonteCarlo.h"

#include <QLocale>

namespace tv::app {

LiveProbability::LiveProbability(AppState& state, QWidget* parent) : QLabel(parent), state_(state)
{
    setObjectName(QStringLiteral("liveProbability"));
    setToolTip(QStringLiteral("The share of Monte Carlo runs in which the money lasts to the end age, worked out "
                              "again after every change"));
    connect(&state_, &AppState::scenarioEdited, this, &LiveProbability::scenarioChanged);
    connect(&state_, &AppState::scenarioReplaced, this, &LiveProbability::scenarioChanged);
    connect(&state_, &AppState::scenarioRestored, this, &LiveProbability::scenarioChanged);
    // The window is built before any plan is read (the start scenario comes after): the empty
    // plan held meanwhile has no figure to show.
    if (state_.ScenarioOpen) scenarioChanged();
}

LiveProbability::~LiveProbability()
{
    if (cancel_) *cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void LiveProbability::scenarioChanged()
{
    if (!state_.ScenarioOpen) {
        if (running_) *cancel_ = true;
        pending_ = false;
        setText(QString());
        return;
    }
    // The figure shown is of the plan before the change: greyed until the new one comes.
    setEnabled(false);
    if (running_) {
        // The run under way is of an older plan: stop it, and start again when it has ended.
        *cancel_ = true;
        pending_ = true;
        return;
    }
    startRun();
}

void LiveProbability::startRun()
{
    if (worker_.joinable()) worker_.join(); // the last run has posted its result: it is ending
    pending_ = false;
    running_ = true;
    const unsigned run = ++run_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto scenario = std::make_shared<Scenario>(state_.scenario);
    MonteCarloOptions options;
    options.model = DefaultReturnModel(*scenario);
    options.rates = DefaultMonteCarloRates(*scenario);
    options.trials = Trials;
    options.seed = 1;
    options.outcomesOnly = true;
    options.cancel = cancel_.get();
    auto cancel = cancel_;
    if (text().isEmpty()) setText(QStringLiteral("Plan holds: ..."));
    worker_ = std::thread([this, scenario, options, cancel, run] {
        auto result = std::make_shared<MonteCarloResult>(RunMonteCarlo(*scenario, options));
        QMetaObject::invokeMethod(this, [this, result, run] { show(*result, run); }, Qt::QueuedConnection);
    });
}

void LiveProbability::show(const MonteCarloResult& r, unsigned run)
{
    running_ = false;
    ++finished_;
    // A run that ended after a change is of a plan no longer shown: its figure is never shown
    // as current, the run of the plan as it now stands follows at once.
    if (run == run_ && !r.cancelled && !pending_) {
        if (r.failure) {
            setText(QString());
        } else {
            const QString runs = r.model == ReturnModel::Historical
                                     ? QStringLiteral("%1 historical start years").arg(r.trials)
                                     : QStringLiteral("%1 %2 runs").arg(QLocale(QLocale::English).toString(r.trials),
                                                                        QString::fromLatin1(ReturnModelName(r.model)));
            setText(QStringLiteral("Plan holds in %1 % of %2").arg(r.successProbability * 100.0, 0, 'f', 1).arg(runs));
        }
        setEnabled(true);
        Q_EMIT updated();
    }
    if (pending_) startRun();
}

} // namespace tv::app
