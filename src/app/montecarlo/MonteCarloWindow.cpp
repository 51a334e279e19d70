#include "app/montecarlo/MonteCarloWindow.h"

#include "app/AppState.h"
#include "charts/ChartColours.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

namespace tv::app {

namespace {

std::string AgeLabel(float age)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(age));
    return text;
}

// Net worth over the ages: the 5th-95th and 25th-75th percentile bands filled, the median drawn
// over them.
charts::ChartDescription FanChart(const MonteCarloResult& r)
{
    charts::ChartDescription d;
    d.title = "NET WORTH PERCENTILES";
    d.xTitle = "Age";
    for (float age : r.ages) d.xLabels.push_back(AgeLabel(age));
    const auto& p = r.netWorth.p;
    const charts::Rgb outer{196, 214, 240}, inner{120, 160, 220}, median{20, 60, 140};
    d.series.push_back({"5th-95th percentile", outer, p[0]});
    d.series.push_back({"", outer, p[6]});
    d.series.push_back({"25th-75th percentile", inner, p[2]});
    d.series.push_back({"", inner, p[4]});
    d.series.push_back({"Median", median, p[3]});
    d.bands.push_back({0, 1, outer});
    d.bands.push_back({2, 3, inner});
    d.skipZeroSegments = false;
    return d;
}

// Trials by the age their money first ran short.
charts::ChartDescription ShortfallHistogram(const MonteCarloResult& r)
{
    charts::ChartDescription d;
    d.title = "FIRST SHORTFALL AGE";
    d.xTitle = "Age";
    d.valueLabels = charts::ValueLabels::Number;
    d.wholeSteps = true;
    charts::ChartSeries trials{"Trials running short", charts::Rgb{200, 60, 50}, {}};
    for (float age : r.ages) {
        d.xLabels.push_back(AgeLabel(age));
        const auto it = r.shortfallAges.find(static_cast<int>(age));
        trials.values.push_back(it == r.shortfallAges.end() ? 0.0f : static_cast<float>(it->second));
    }
    d.series.push_back(std::move(trials));
    return d;
}

QString Thousands(long long n)
{
    QString digits = QString::number(n);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

MonteCarloChartView::MonteCarloChartView(render::ChartPaintOptions options, QWidget* parent)
    : QWidget(parent), options_(options)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 180);
}

void MonteCarloChartView::setChart(charts::ChartDescription chart)
{
    chart_ = std::move(chart);
    update();
}

void MonteCarloChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    render::PaintChart(painter, QRectF(rect()), chart_, options_);
}

MonteCarloWindow::MonteCarloWindow(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName(QStringLiteral("monteCarloWindow"));
    setWindowTitle(QStringLiteral("Monte Carlo"));
    setAttribute(Qt::WA_DeleteOnClose);

    trials_ = new QSpinBox;
    trials_->setObjectName(QStringLiteral("trials"));
    trials_->setRange(1, MonteCarloMaxTrials);
    trials_->setValue(MonteCarloDefaultTrials);
    trials_->setGroupSeparatorShown(true);
    seed_ = new QLineEdit;
    seed_->setObjectName(QStringLiteral("seed"));
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,19}")), seed_));
    seed_->setText(QString::number(static_cast<qulonglong>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000000LL)));
    rates_ = new QComboBox;
    rates_->setObjectName(QStringLiteral("rates"));
    rates_->addItem(QStringLiteral("Group random rates"));
    rates_->addItem(QStringLiteral("Account random rates"));
    rates_->setCurrentIndex(DefaultMonteCarloRates(state_.scenario) == MonteCarloRates::Groups ? 0 : 1);
    run_ = new QPushButton(QStringLiteral("&Run"));
    run_->setObjectName(QStringLiteral("run"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setEnabled(false);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);

    probability_ = new QLabel(QStringLiteral("-"));
    probability_->setObjectName(QStringLiteral("probability"));
    QFont big = probability_->font();
    big.setPointSizeF(big.pointSizeF() * 3.0);
    big.setBold(true);
    probability_->setFont(big);
    auto* caption = new QLabel(QStringLiteral("chance that the money lasts to the end age"));
    status_ = new QLabel(QStringLiteral("Press Run to project the scenario many times with random rates."));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    render::ChartPaintOptions line;
    line.legend = charts::LegendPlacement::Before;
    fan_ = new MonteCarloChartView(line);
    fan_->setObjectName(QStringLiteral("fanChart"));
    render::ChartPaintOptions bars;
    bars.style = charts::ChartStyle::FlatBar;
    bars.legend = charts::LegendPlacement::Hidden;
    histogram_ = new MonteCarloChartView(bars);
    histogram_->setObjectName(QStringLiteral("histogram"));
    histogram_->setMinimumHeight(140);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Trials"), trials_);
    form->addRow(QStringLiteral("&Seed"), seed_);
    form->addRow(QStringLiteral("R&andom rates"), rates_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run_);
    buttons->addWidget(cancel_);
    buttons->addWidget(progress_, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(probability_);
    right->addWidget(caption);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(status_);
    layout->addWidget(fan_, 3);
    layout->addWidget(histogram_, 1);
    // The charts appear with the first results.
    fan_->setVisible(false);
    histogram_->setVisible(false);
    layout->addStretch();
    resize(900, 680);

    connect(run_, &QPushButton::clicked, this, &MonteCarloWindow::start);
    connect(cancel_, &QPushButton::clicked, this, &MonteCarloWindow::cancel);
    connect(&state_, &AppState::resultsStaleChanged, this, [this](bool stale) {
        if (stale) markStale();
    });
    connect(&state_, &AppState::scenarioReplaced, this, &MonteCarloWindow::markStale);
    connect(&state_, &AppState::scenarioEdited, this, &MonteCarloWindow::markStale);
    connect(&state_, &AppState::scenarioRestored, this, &MonteCarloWindow::markStale);
}

MonteCarloWindow::~MonteCarloWindow()
{
    cancelFlag_ = true;
    joinWorker();
}

void MonteCarloWindow::joinWorker()
{
    if (worker_.joinable()) worker_.join();
}

void MonteCarloWindow::start()
{
    if (running()) return;
    joinWorker();
    bool ok = false;
    const qulonglong seed = seed_->text().toULongLong(&ok);
    if (!ok) {
        platform::ShowMessage(this, Message{"Monte Carlo", "The seed must be a whole number from 0 up."});
        return;
    }
    MonteCarloOptions options;
    options.trials = trials_->value();
    options.seed = seed;
    options.rates = rates_->currentIndex() == 0 ? MonteCarloRates::Groups : MonteCarloRates::Accounts;
    options.cancel = &cancelFlag_;
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] {
                progress_->setValue(total > 0 ? static_cast<int>(100LL * done / total) : 0);
            },
            Qt::QueuedConnection);
    };
    cancelFlag_ = false;
    finished_ = false;
    run_->setEnabled(false);
    cancel_->setEnabled(true);
    progress_->setValue(0);
    status_->setText(QStringLiteral("Running %1 trials...").arg(Thousands(options.trials)));
    // The trials work on a copy: edits made meanwhile only mark the result out of date.
    auto scenario = std::make_shared<Scenario>(state_.scenario);
    stale_ = false;
    worker_ = std::thread([this, scenario, options] {
        MonteCarloResult result = RunMonteCarlo(*scenario, options);
        QMetaObject::invokeMethod(this, [this, result = std::move(result)]() mutable { finish(std::move(result)); },
                                  Qt::QueuedConnection);
    });
}

void MonteCarloWindow::cancel()
{
    if (!running()) return;
    cancelFlag_ = true;
    cancel_->setEnabled(false);
    status_->setText(QStringLiteral("Cancelling..."));
}

void MonteCarloWindow::finish(MonteCarloResult result)
{
    finished_ = true;
    joinWorker();
    run_->setEnabled(true);
    cancel_->setEnabled(false);
    if (result.failure) {
        status_->setText(QString::fromStdString(result.failure->text));
        platform::ShowMessage(this, *result.failure);
    } else if (result.cancelled) {
        // The results of the last finished run stay as they were.
        status_->setText(QStringLiteral("Cancelled after %1 of %2 trials; the results shown are those of the last finished run.")
                             .arg(Thousands(result.completed), Thousands(result.trials)));
    } else {
        result_ = std::move(result);
        progress_->setValue(100);
        showResult();
    }
    Q_EMIT runEnded();
}

void MonteCarloWindow::showResult()
{
    if (!result_) return;
    const MonteCarloResult& r = *result_;
    probability_->setText(QString::asprintf("%.1f %%", r.successProbability * 100.0));
    QString text = QStringLiteral("%1 trials, seed %2, %3 random rates: the plan holds in %4 of them (no money short "
                                  "that no account could cover).")
                       .arg(Thousands(r.trials), QString::number(static_cast<qulonglong>(r.seed)),
                            r.rates == MonteCarloRates::Groups ? QStringLiteral("group") : QStringLiteral("account"),
                            Thousands(r.successes));
    if (!HasRandomRanges(state_.scenario, r.rates))
        text += r.rates == MonteCarloRates::Groups
                    ? QStringLiteral(" No group has a random range (set them in the group names dialog): every trial is the plain projection.")
                    : QStringLiteral(" No account has a random range (set them in the account dialog): every trial is the plain projection.");
    if (stale_) text += QStringLiteral(" The scenario has changed since: these results are out of date.");
    status_->setText(text);
    fan_->setChart(FanChart(r));
    histogram_->setChart(ShortfallHistogram(r));
    fan_->setVisible(true);
    histogram_->setVisible(true);
}

void MonteCarloWindow::markStale()
{
    if (stale_) return;
    stale_ = true;
    if (result_ && !running()) showResult();
    if (result_) probability_->setText(probability_->text() + QStringLiteral(" (out of date)"));
}

} // namespace tv::app
