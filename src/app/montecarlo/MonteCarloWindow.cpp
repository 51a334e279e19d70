/*
 * Builds the Monte Carlo window. It has fields for trials, seed, return model and rate source, a
 * solver for a withdrawal's highest spending or earliest start age, and charts and a table of
 * percentiles. start and solve read the fields into options, copy the scenario and hand the work
 * to one worker thread through startWorker. The thread posts its result back to the window's
 * thread, where finish or finishSolve joins it and updates the view. cancelFlag_ reaches the
 * worker through the options and stops a run early. Scenario edits only mark shown results as out
 * of date and rebuild the withdrawal list.
 */
#include "app/montecarlo/MonteCarloWindow.h"

#include "app/AppState.h"
#include "app/results/FlowLayout.h"
#include "charts/AxisScale.h"
#include "charts/ChartColours.h"
#include "engine/MoneyText.h"
#include "engine/MonteCarloTable.h"
#include "model/FieldRules.h"
#include "model/FileReplace.h"
#include "model/MarketMix.h"
#include "platform/FileDialog.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"
#include "render/ReadoutPainter.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>
#include <cstdio>

namespace tv::app {

namespace {

// Truncates toward zero, so an age of 64.9 reads "64". Sixteen bytes hold any int's digits, sign
// and terminator.
std::string AgeLabel(float age)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(age));
    return text;
}

// The three shades of one fan chart: the 5th-95th band, the 25th-75th band and the median line.
struct FanColours {
    charts::Rgb outer, inner, median;
};

// Percentiles over the ages: the 5th-95th and 25th-75th percentile bands filled, the median drawn
// over them. Series 0..4: the 5th, 95th, 25th, 75th percentiles and the median.
charts::ChartDescription FanChart(const MonteCarloResult& r, const PercentileBands& bands, const char* title,
                                  const FanColours& c)
{
    charts::ChartDescription d;
    d.title = title;
    d.xTitle = "Age";
    for (float age : r.ages) d.xLabels.push_back(AgeLabel(age));
    // Uses indices 0, 2, 3, 4 and 6 of bands.p as the 5th, 25th, median, 75th and 95th; any other
    // entries are not drawn here.
    const auto& p = bands.p;
    d.series.push_back({"5th-95th percentile", c.outer, p[0]});
    // The upper edge of each band carries no name; the band's label goes on its lower series.
    d.series.push_back({"", c.outer, p[6]});
    d.series.push_back({"25th-75th percentile", c.inner, p[2]});
    d.series.push_back({"", c.inner, p[4]});
    d.series.push_back({"Median", c.median, p[3]});
    // Bands name series by their push position: {0, 1} fills between the 5th and 95th series and
    // {2, 3} between the 25th and 75th. FanReadout also relies on this order, so the pushes must
    // not be reordered.
    d.bands.push_back({0, 1, c.outer});
    d.bands.push_back({2, 3, c.inner});
    d.skipZeroSegments = false;
    return d;
}

// RGB triples ordered light outer band, mid inner band, dark median; blue shades for net worth,
// green for liquid savings.
const FanColours NetWorthColours{{196, 214, 240}, {120, 160, 220}, {20, 60, 140}};
const FanColours LiquidColours{{200, 232, 200}, {110, 180, 120}, {20, 100, 40}};

// A fan chart reads out its five lines from the top: 95th, 75th, median, 25th, 5th.
charts::ChartReadout FanReadout(const charts::ChartDescription& d, int slot)
{
    charts::ChartReadout r;
    // Returns an empty readout (no slot) when the slot is outside the chart or the chart lacks the
    // five series FanChart builds. readAt treats that as no readout.
    if (slot < 0 || slot >= d.slotCount() || d.series.size() < 5) return r;
    r.slot = slot;
    r.title = "Age " + d.xLabels[static_cast<std::size_t>(slot)];
    // Series indices follow FanChart's push order: 1 is the 95th, 3 the 75th, 4 the median, 2 the
    // 25th and 0 the 5th.
    const std::pair<std::size_t, const char*> order[] = {
        {1, "95th percentile"}, {3, "75th percentile"}, {4, "Median"}, {2, "25th percentile"}, {0, "5th percentile"}};
    for (const auto& [series, name] : order) {
        const charts::ChartSeries& s = d.series[series];
        // A series with fewer values than the chart has slots leaves out its line instead of
        // reading past its end.
        if (slot >= static_cast<int>(s.values.size())) continue;
        const float v = s.values[static_cast<std::size_t>(slot)];
        r.lines.push_back({name, s.colour, v, std::string(name) + ": " + charts::ReadoutValueText(v, d.valueLabels)});
    }
    return r;
}

// Trials by the age their money first ran short.
charts::ChartDescription ShortfallHistogram(const MonteCarloResult& r)
{
    charts::ChartDescription d;
    d.title = "FIRST SHORTFALL AGE";
    d.xTitle = "Age";
    // The values are counts of trials, so the axis steps in whole numbers.
    d.valueLabels = charts::ValueLabels::Number;
    d.wholeSteps = true;
    charts::ChartSeries trials{"Trials running short", charts::Rgb{200, 60, 50}, {}};
    // Gives one bar for each age of the run. shortfallAges maps a whole age to its count of
    // trials, and an age with no entry gets 0. For example, ages 65, 66, 67 with {66: 12} give
    // bars 0, 12, 0, which line up with the fan charts' ages.
    for (float age : r.ages) {
        d.xLabels.push_back(AgeLabel(age));
        const auto it = r.shortfallAges.find(static_cast<int>(age));
        trials.values.push_back(it == r.shortfallAges.end() ? 0.0f : static_cast<float>(it->second));
    }
    d.series.push_back(std::move(trials));
    return d;
}

// The models in the order of the picker.
constexpr ReturnModel PickerModels[] = {ReturnModel::Uniform, ReturnModel::Historical, ReturnModel::Bootstrap,
                                        ReturnModel::Lognormal};

QString Money(float amount)
{
    return QString::fromStdString(Money13(amount));
}

// Inserts a comma every three digits from the right. For 1000000 (7 digits), i = 4 gives
// "1000,000" and i = 1 gives "1,000,000". The loop stops before i reaches 0, so 100000 reads
// "100,000" with no leading comma.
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
    // paintEvent fills the whole rectangle white before drawing, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets the readout follow the pointer without a button held.
    setMouseTracking(true);
    // Small enough for a laptop screen at 200 %; the window scrolls rather than overflows.
    setMinimumSize(240, 140);
    // The default readout lists every series at the slot, titled by its x label. The fan charts
    // replace it with FanReadout through setReadout. A slot past the labels gets an empty title
    // instead of an out-of-range read.
    readoutOf_ = [](const charts::ChartDescription& chart, int slot) {
        return charts::ReadoutAt(chart, slot, slot < chart.slotCount() ? chart.xLabels[static_cast<std::size_t>(slot)] : "");
    };
}

void MonteCarloChartView::setChart(charts::ChartDescription chart)
{
    // The readout is dropped so that a slot of the old chart is never painted over the new one.
    chart_ = std::move(chart);
    readout_ = {};
    update();
}

void MonteCarloChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // PaintChart returns the plot's geometry, kept in geometry_ so that readAt hit-tests against
    // the layout of the last paint. The readout is painted afterwards, so it lies over the chart.
    geometry_ = render::PaintChart(painter, QRectF(rect()), chart_, options_);
    render::PaintReadout(painter, geometry_, readout_.slot, readout_, pointerY_, QRectF(rect()), font(), true);
}

// Outside the plot, now stays empty (slot below 0). When neither the old nor the new readout has a
// slot, nothing repaints. Otherwise the new or cleared readout is stored and painted. pointerY_ is
// updated in every case, the early return included.
void MonteCarloChartView::readAt(QPointF p)
{
    charts::ChartReadout now;
    if (charts::InPlot(geometry_, p.x(), p.y()) && readoutOf_)
        now = readoutOf_(chart_, charts::NearestSlotAtX(geometry_, p.x()));
    pointerY_ = p.y();
    if (now.slot < 0 && readout_.slot < 0) return;
    readout_ = std::move(now);
    update();
}

void MonteCarloChartView::mouseMoveEvent(QMouseEvent* event)
{
    readAt(event->position());
}

void MonteCarloChartView::mousePressEvent(QMouseEvent* event)
{
    // A press reads out as well, so a click shows the values without any hover.
    readAt(event->position());
}

void MonteCarloChartView::leaveEvent(QEvent* event)
{
    // Repaints only when a readout was showing, so leaving an empty chart costs nothing.
    if (readout_.slot >= 0) {
        readout_ = {};
        update();
    }
    QWidget::leaveEvent(event);
}

MonteCarloWindow::MonteCarloWindow(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state)
{
    setObjectName(QStringLiteral("monteCarloWindow"));
    setWindowTitle(QStringLiteral("Monte Carlo"));
    // Closing deletes the window. DispatchMonteCarloCommand then finds no child window and builds
    // a new one on the next command.
    setAttribute(Qt::WA_DeleteOnClose);

    // Plain text fields read whole by the number reader when a run starts: a typing mistake is
    // refused with its rule's message instead of being corrected out of sight.
    trials_ = new QLineEdit;
    trials_->setObjectName(QStringLiteral("trials"));
    trials_->setText(Thousands(MonteCarloDefaultTrials));
    seed_ = new QLineEdit;
    seed_->setObjectName(QStringLiteral("seed"));
    // Seeds from the system clock's count since the epoch, reduced below 1,000,000,000. Each
    // opening of the window thus starts with a fresh seed, which the user can read and type back
    // to repeat a run.
    seed_->setText(QString::number(static_cast<qulonglong>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000000LL)));
    rates_ = new QComboBox;
    rates_->setObjectName(QStringLiteral("rates"));
    rates_->addItem(QStringLiteral("Group random rates"));
    rates_->addItem(QStringLiteral("Account random rates"));
    // Opens on the scenario's default rate source, the same default LiveProbability runs with.
    rates_->setCurrentIndex(DefaultMonteCarloRates(state_.scenario) == MonteCarloRates::Groups ? 0 : 1);
    model_ = new QComboBox;
    model_->setObjectName(QStringLiteral("model"));
    model_->addItem(QStringLiteral("Uniform: random ranges of the accounts or groups"));
    model_->addItem(QStringLiteral("Historical: every start year since 1871"));
    model_->addItem(QStringLiteral("Bootstrap: historical years drawn at random"));
    model_->addItem(QStringLiteral("Lognormal: the history's means and correlations"));
    model_->setToolTip(QStringLiteral("The market models give the accounts' market mixes stock and bond returns and the "
                                      "plan its inflation, year by year"));
    const ReturnModel defaultModel = DefaultReturnModel(state_.scenario);
    // Picker positions match PickerModels. A default model not in the list leaves the first item,
    // Uniform, chosen.
    for (int i = 0; i < 4; ++i)
        if (PickerModels[i] == defaultModel) model_->setCurrentIndex(i);
    worstYears_ = new QListWidget;
    worstYears_->setObjectName(QStringLiteral("worstYears"));
    worstYears_->setMaximumHeight(110);
    solveEvent_ = new QComboBox;
    solveEvent_->setObjectName(QStringLiteral("solveEvent"));
    target_ = new QSpinBox;
    target_->setObjectName(QStringLiteral("target"));
    // The target share of runs, from 1 to 100 %; solve passes it to the solver as a fraction, 90
    // becoming 0.9.
    target_->setRange(1, 100);
    target_->setValue(90);
    target_->setSuffix(QStringLiteral(" %"));
    solveAmount_ = new QPushButton(QStringLiteral("Highest &spending"));
    solveAmount_->setObjectName(QStringLiteral("solveAmount"));
    solveAmount_->setToolTip(QStringLiteral("Highest spending that holds in the target share of runs"));
    solveAge_ = new QPushButton(QStringLiteral("&Earliest start age"));
    solveAge_->setObjectName(QStringLiteral("solveAge"));
    solveAge_->setToolTip(QStringLiteral("Earliest start age of the withdrawal that holds in the target share of runs"));
    solved_ = new QLabel;
    solved_->setObjectName(QStringLiteral("solved"));
    solved_->setWordWrap(true);
    run_ = new QPushButton(QStringLiteral("&Run"));
    run_->setObjectName(QStringLiteral("run"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    // Cancel is enabled only while a worker runs: startWorker turns it on, and finish and
    // finishSolve turn it off.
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
    fan_->setReadout(FanReadout);
    liquid_ = new MonteCarloChartView(line);
    liquid_->setObjectName(QStringLiteral("liquidChart"));
    liquid_->setReadout(FanReadout);
    histogram_ = new MonteCarloChartView(bars);
    histogram_->setObjectName(QStringLiteral("histogram"));
    histogram_->setMinimumHeight(90);
    table_ = new QTableWidget;
    table_->setObjectName(QStringLiteral("percentiles"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    views_ = new QTabWidget;
    views_->setObjectName(QStringLiteral("views"));
    // Net worth with the shortfall ages under it; the liquid savings; the table of percentiles.
    auto* netWorthPage = new QWidget;
    auto* netWorthLayout = new QVBoxLayout(netWorthPage);
    netWorthLayout->setContentsMargins(0, 0, 0, 0);
    netWorthLayout->addWidget(fan_, 3);
    netWorthLayout->addWidget(histogram_, 1);
    views_->addTab(netWorthPage, QStringLiteral("&Net worth"));
    views_->addTab(liquid_, QStringLiteral("&Liquid savings"));
    views_->addTab(table_, QStringLiteral("&Percentile table"));
    export_ = new QPushButton(QStringLiteral("E&xport..."));
    export_->setObjectName(QStringLiteral("export"));
    export_->setToolTip(QStringLiteral("Save the percentile table as a comma-separated file"));
    export_->setEnabled(false);
    help_ = new QPushButton(QStringLiteral("&Help"));
    help_->setObjectName(QStringLiteral("help"));
    setProperty("helpContext", platform::help::MonteCarlo);

    // The window fits any screen, 200 % on a small one included: the long choices shrink to a
    // short field (their lists show them whole), the rows of buttons wrap, the caption of the
    // probability wraps, and what is still too tall scrolls.
    for (QComboBox* box : {model_, rates_, solveEvent_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The withdrawal picker keeps room for 26 characters and the model and rate pickers for
        // 18. The dropped-down lists still show full texts.
        box->setMinimumContentsLength(box == solveEvent_ ? 26 : 18);
    }
    caption->setWordWrap(true);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("&Trials"), trials_);
    form->addRow(QStringLiteral("&Seed"), seed_);
    form->addRow(QStringLiteral("R&eturn model"), model_);
    form->addRow(QStringLiteral("R&andom rates"), rates_);
    progress_->setMinimumWidth(100);
    auto* buttons = new FlowLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{run_, cancel_, progress_, export_, help_}) buttons->addWidget(w);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(probability_);
    right->addWidget(caption);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto* solver = new FlowLayout;
    solver->setContentsMargins(0, 0, 0, 0);
    // Labels as tall as the fields beside them, so that their texts line up in a wrapped row.
    auto label = [this](const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text));
        l->setMinimumHeight(solveEvent_->sizeHint().height());
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    solver->addWidget(label("Withdrawal"));
    solver->addWidget(solveEvent_);
    solver->addWidget(label("holding in"));
    solver->addWidget(target_);
    solver->addWidget(label("of runs:"));
    solver->addWidget(solveAmount_);
    solver->addWidget(solveAge_);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The content sits in a resizable scroll area, so it grows with the window and scrolls once it
    // is taller than the window.
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top);
    layout->addWidget(status_);
    layout->addLayout(solver);
    layout->addWidget(solved_);
    worstCaption_ = new QLabel(QStringLiteral("Worst start years:"));
    worstCaption_->setObjectName(QStringLiteral("worstCaption"));
    layout->addWidget(worstCaption_);
    layout->addWidget(worstYears_);
    // These start hidden; showResult shows them only for historical results.
    worstCaption_->setVisible(false);
    worstYears_->setVisible(false);
    layout->addWidget(views_, 1);
    // The charts appear with the first results; until then the space is left below the fields.
    views_->setVisible(false);
    layout->addStretch(0);
    // 900 x 680 where the screen has room; on a small screen (200 % on a laptop) what it holds.
    // Placed inside the screen, its title bar included.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 900, 680);
    // For example, a 1280 x 720 room gives min(900, 1152) by min(680, 612), that is 900 x 612. A
    // 1000 x 600 room gives 900 x 510.
    resize(std::min(900, room.width() * 9 / 10), std::min(680, room.height() * 85 / 100));
    // Centred across the room, with a third of the spare height above. A 720-high room and a
    // 612-high window put the top at 36.
    move(room.left() + (room.width() - width()) / 2, room.top() + (room.height() - height()) / 3);

    connect(run_, &QPushButton::clicked, this, &MonteCarloWindow::start);
    connect(export_, &QPushButton::clicked, this, &MonteCarloWindow::exportTable);
    connect(help_, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(this, platform::help::MonteCarlo); });
    connect(solveAmount_, &QPushButton::clicked, this, [this] { solve(SolveFor::Amount); });
    connect(solveAge_, &QPushButton::clicked, this, [this] { solve(SolveFor::StartAge); });
    // Connected before the first call below, and called once by hand, so the trials, seed and
    // rates fields start enabled to suit the default model.
    connect(model_, &QComboBox::currentIndexChanged, this, &MonteCarloWindow::modelChosen);
    fillWithdrawals();
    modelChosen();
    connect(cancel_, &QPushButton::clicked, this, &MonteCarloWindow::cancel);
    // Only a change to stale marks the results; a change back to fresh leaves them as they are.
    connect(&state_, &AppState::resultsStaleChanged, this, [this](bool stale) {
        if (stale) markStale();
    });
    // Every kind of scenario change marks the shown results out of date and, when no run is going,
    // rebuilds the withdrawal list.
    connect(&state_, &AppState::scenarioReplaced, this, &MonteCarloWindow::markStale);
    connect(&state_, &AppState::scenarioEdited, this, &MonteCarloWindow::markStale);
    connect(&state_, &AppState::scenarioRestored, this, &MonteCarloWindow::markStale);
}

MonteCarloWindow::~MonteCarloWindow()
{
    // Raises the flag the worker gets through options.cancel, then waits for the thread. The
    // worker's lambdas capture this, so the window must outlive the thread.
    cancelFlag_ = true;
    joinWorker();
}

void MonteCarloWindow::joinWorker()
{
    // A thread that has ended must still be joined before worker_ is assigned again; assigning
    // over a joinable std::thread calls std::terminate.
    if (worker_.joinable()) worker_.join();
}

MonteCarloOptions MonteCarloWindow::fieldOptions(bool& ok)
{
    MonteCarloOptions options;
    // The clamp keeps an index of -1 (no current item) or a stray index inside the four
    // PickerModels.
    options.model = PickerModels[std::clamp(model_->currentIndex(), 0, 3)];
    ok = true;
    // The historical model runs every start year once: its trials and seed do not apply.
    if (options.model != ReturnModel::Historical) {
        // Reads trials, then seed. The first refused field shows its rule's message, takes focus
        // with its text selected, and ends the read with ok false; the options are then returned
        // only partly filled.
        for (auto [field, edit] : {std::pair{Field::MonteCarloTrials, trials_}, std::pair{Field::MonteCarloSeed, seed_}}) {
            const WideFieldRead read = ReadWideField(field, edit->text().toStdString());
            if (!read.ok()) {
                ok = false;
                platform::ShowMessage(this, *read.error);
                edit->setFocus();
                edit->selectAll();
                return options;
            }
            // Trials are narrowed to int and the seed to a 64-bit unsigned value.
            if (field == Field::MonteCarloTrials) options.trials = static_cast<int>(*read.value);
            else options.seed = static_cast<std::uint64_t>(*read.value);
        }
    }
    // Read for every model, although modelChosen enables the picker only for Uniform.
    options.rates = rates_->currentIndex() == 0 ? MonteCarloRates::Groups : MonteCarloRates::Accounts;
    // RunMonteCarlo and the solvers get cancelFlag_ through this pointer; the destructor's join
    // keeps it valid for the whole run.
    options.cancel = &cancelFlag_;
    return options;
}

void MonteCarloWindow::startWorker(std::function<void()> work)
{
    // Both flags are reset before the thread starts, so a cancel left over from the last run
    // cannot stop this one. Callers join the previous worker first, as start and solve do.
    cancelFlag_ = false;
    finished_ = false;
    run_->setEnabled(false);
    solveAmount_->setEnabled(false);
    solveAge_->setEnabled(false);
    cancel_->setEnabled(true);
    progress_->setValue(0);
    // The run is of the scenario as it stands now, so its results start out current.
    stale_ = false;
    worker_ = std::thread(std::move(work));
}

void MonteCarloWindow::start()
{
    // A run still going is left alone. joinWorker then collects a worker that has ended, before
    // worker_ is reused.
    if (running()) return;
    joinWorker();
    bool ok = false;
    MonteCarloOptions options = fieldOptions(ok);
    if (!ok) return;
    // Reports arrive on the worker thread and are posted to the window's thread as a percentage:
    // 250 of 1,000 gives 25. Multiplying in long long keeps 100 * done from overflowing int, and a
    // total of 0 shows 0 instead of dividing by zero.
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] {
                progress_->setValue(total > 0 ? static_cast<int>(100LL * done / total) : 0);
            },
            Qt::QueuedConnection);
    };
    // From the first run on, changing the model no longer rewrites the status text, because
    // modelChosen checks hinting_.
    hinting_ = false;
    status_->setText(options.model == ReturnModel::Historical
                         ? QStringLiteral("Running every historical start year...")
                         : QStringLiteral("Running %1 trials...").arg(Thousands(options.trials)));
    // The trials work on a copy: edits made meanwhile only mark the result out of date.
    auto scenario = std::make_shared<Scenario>(state_.scenario);
    startWorker([this, scenario, options] {
        MonteCarloResult result = RunMonteCarlo(*scenario, options);
        // The result is moved into the posted call. finish then runs on the window's thread, where
        // widgets may be touched.
        QMetaObject::invokeMethod(this, [this, result = std::move(result)]() mutable { finish(std::move(result)); },
                                  Qt::QueuedConnection);
    });
}

void MonteCarloWindow::solve(SolveFor what)
{
    if (running()) return;
    joinWorker();
    // An index of -1 means the list is empty: no event of the scenario qualifies.
    if (solveEvent_->currentIndex() < 0) {
        platform::ShowMessage(this, Message{"Monte Carlo", "The scenario has no withdrawal of an amount to solve for."});
        return;
    }
    hinting_ = false;
    bool ok = false;
    const MonteCarloOptions options = fieldOptions(ok);
    if (!ok) return;
    // The item's data is the event's index in the scenario's event table, set by fillWithdrawals.
    const int event = solveEvent_->currentData().toInt();
    const int percent = target_->value();
    auto scenario = std::make_shared<Scenario>(state_.scenario);
    // The copy is checked again, since the scenario may have changed since the list was built. A
    // returned reason stops the solve before any thread starts.
    if (auto why = SolvableWithdrawal(*scenario, event)) {
        platform::ShowMessage(this, *why);
        return;
    }
    solved_->setText(QStringLiteral("Solving..."));
    status_->setText(what == SolveFor::Amount ? QStringLiteral("Looking for the highest spending that holds...")
                                              : QStringLiteral("Looking for the earliest start age that holds..."));
    startWorker([this, scenario, options, what, event, percent] {
        // The percent becomes a fraction here, so a 90 % target reaches the solver as 0.9.
        SolveResult result = what == SolveFor::Amount ? SolveWithdrawalAmount(*scenario, options, event, percent / 100.0)
                                                      : SolveWithdrawalStartAge(*scenario, options, event, percent / 100.0);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result), what, event, percent]() mutable { finishSolve(std::move(result), what, event, percent); },
            Qt::QueuedConnection);
    });
}

void MonteCarloWindow::finishSolve(SolveResult result, SolveFor what, int event, int targetPercent)
{
    // Ends as finish does. It marks the run over, joins the thread that posted this call,
    // re-enables Run and rebuilds the withdrawal list; that rebuild enables the solve buttons only
    // when some withdrawal is listed.
    finished_ = true;
    joinWorker();
    run_->setEnabled(true);
    cancel_->setEnabled(false);
    fillWithdrawals();
    progress_->setValue(result.cancelled ? 0 : 100);
    // Finds the name by the event's index in the list just rebuilt. When that event is no longer
    // listed, the text reads "the withdrawal".
    const QString name = solveEvent_->findData(event) >= 0 ? solveEvent_->itemText(solveEvent_->findData(event))
                                                           : QStringLiteral("the withdrawal");
    if (result.failure) {
        solved_->setText(QString::fromStdString(result.failure->text));
        platform::ShowMessage(this, *result.failure);
    } else if (result.cancelled) {
        solved_->setText(QStringLiteral("Solving cancelled."));
    } else if (!result.found) {
        solved_->setText(what == SolveFor::Amount
                             ? QStringLiteral("%1 does not hold in %2 % of runs even with nothing withdrawn (%3 %).")
                                   .arg(name).arg(targetPercent).arg(result.probability * 100.0, 0, 'f', 1)
                             : QStringLiteral("%1 does not hold in %2 % of runs at any start age up to its end age (%3 % at the latest).")
                                   .arg(name).arg(targetPercent).arg(result.probability * 100.0, 0, 'f', 1));
    } else if (what == SolveFor::Amount) {
        solved_->setText(QStringLiteral("Highest spending that holds in %1 % of runs: %2 a year at first for %3 (holds in %4 %).")
                             .arg(targetPercent).arg(Money(result.amount), name).arg(result.probability * 100.0, 0, 'f', 1));
    } else {
        solved_->setText(QStringLiteral("Earliest start age that holds in %1 % of runs: %2 for %3 (holds in %4 %).")
                             .arg(targetPercent).arg(result.startAge).arg(name).arg(result.probability * 100.0, 0, 'f', 1));
    }
    // Stored after the texts are built from result; the status line then reads the run count from
    // the stored copy.
    solveResult_ = std::move(result);
    status_->setText(QStringLiteral("Solver done after %1 runs of the trials.").arg(solveResult_->runs));
    Q_EMIT runEnded();
}

void MonteCarloWindow::fillWithdrawals()
{
    // The list names the events by description; an item keeps its event's table position, and
    // the list is made again whenever the scenario changes.
    const QString chosen = solveEvent_->currentText();
    solveEvent_->clear();
    const Scenario& s = state_.scenario;
    // The count is clamped to 0..MaxEvents, so a bad eventCount never reads past the events array.
    // An event is listed only when SolvableWithdrawal gives no reason. Labels are 1-based: the
    // event at index 2 reads "3. " and its description.
    for (int i = 0; i < std::clamp(s.eventCount, 0, MaxEvents); ++i)
        if (!SolvableWithdrawal(s, i))
            solveEvent_->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(render::QtFromText8(GetText(s.events[static_cast<std::size_t>(i)].description))), i);
    // The earlier choice is found again by its full text. If its position or description changed,
    // the first item added stays chosen.
    const int again = solveEvent_->findText(chosen);
    if (again >= 0) solveEvent_->setCurrentIndex(again);
    const bool any = solveEvent_->count() > 0;
    solveAmount_->setEnabled(any && !running());
    solveAge_->setEnabled(any && !running());
}

void MonteCarloWindow::modelChosen()
{
    const ReturnModel model = PickerModels[std::clamp(model_->currentIndex(), 0, 3)];
    // One trial per start year: the count does not apply; the ranges apply to the uniform model only.
    trials_->setEnabled(model != ReturnModel::Historical);
    seed_->setEnabled(model != ReturnModel::Historical);
    rates_->setEnabled(model == ReturnModel::Uniform);
    // The hint follows the model only until the first run or solve; after that the status keeps
    // the results' text.
    if (!hinting_) return;
    switch (model) {
    case ReturnModel::Uniform:
        status_->setText(QStringLiteral("Press Run to project the scenario many times with random rates."));
        break;
    case ReturnModel::Historical:
        status_->setText(QStringLiteral("Press Run to project the scenario from every start year of the market history."));
        break;
    case ReturnModel::Bootstrap:
        status_->setText(QStringLiteral("Press Run to project the scenario many times with market years drawn at random."));
        break;
    case ReturnModel::Lognormal:
        status_->setText(QStringLiteral("Press Run to project the scenario many times with market returns drawn together."));
        break;
    }
}

void MonteCarloWindow::cancel()
{
    if (!running()) return;
    // This only asks the worker to stop. The outcome still comes through finish or finishSolve,
    // which turn Run back on.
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
    fillWithdrawals();
    // A failure or a cancel leaves result_ and the charts of the last full run untouched.
    if (result.failure) {
        status_->setText(QString::fromStdString(result.failure->text));
        platform::ShowMessage(this, *result.failure);
    } else if (result.cancelled) {
        // The results of the last finished run stay as they were.
        status_->setText(QStringLiteral("Cancelled after %1 of %2 trials; the results shown are those of the last finished run.")
                             .arg(Thousands(result.completed), Thousands(result.trials)));
    } else {
        // Only a completed run replaces the stored result and redraws the views.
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
    // "%%" prints a literal percent sign: 0.8734 reads "87.3 %".
    probability_->setText(QString::asprintf("%.1f %%", r.successProbability * 100.0));
    QString text;
    if (r.model == ReturnModel::Uniform)
        text = QStringLiteral("%1 trials, seed %2, %3 random rates: the plan holds in %4 of them (no money short "
                              "that no account could cover).")
                   .arg(Thousands(r.trials), QString::number(static_cast<qulonglong>(r.seed)),
                        r.rates == MonteCarloRates::Groups ? QStringLiteral("group") : QStringLiteral("account"),
                        Thousands(r.successes));
    else if (r.model == ReturnModel::Historical)
        text = QStringLiteral("Every start year from %1 to %2 (%3 runs): the plan holds in %4 of them.")
                   .arg(r.startYears.empty() ? 0 : r.startYears.front().year)
                   .arg(r.startYears.empty() ? 0 : r.startYears.back().year)
                   .arg(Thousands(r.trials), Thousands(r.successes));
    else
        text = QStringLiteral("%1 trials, seed %2, %3 market returns: the plan holds in %4 of them.")
                   .arg(Thousands(r.trials), QString::number(static_cast<qulonglong>(r.seed)),
                        QString::fromLatin1(ReturnModelName(r.model)), Thousands(r.successes));
    // Added only when some completed trials fell short, because only then do the shortfall amounts
    // describe any trials.
    if (r.successes < r.completed)
        text += QStringLiteral(" First shortfall: median %1, 10th percentile %2.")
                    .arg(Money(r.shortfallAmountMedian), Money(r.shortfallAmountP10));
    // The market models act through the accounts' market mixes and the uniform model through
    // random ranges. Each note warns when the scenario lacks what its model uses.
    if (r.model != ReturnModel::Uniform && !HasMarketMix(state_.scenario))
        text += QStringLiteral(" No account has a market mix (set one in the account dialog): only inflation follows the market.");
    else if (r.model == ReturnModel::Uniform && !HasRandomRanges(state_.scenario, r.rates))
        text += r.rates == MonteCarloRates::Groups
                    ? QStringLiteral(" No group has a random range (set them in the group names dialog): every trial is the plain projection.")
                    : QStringLiteral(" No account has a random range (set them in the account dialog): every trial is the plain projection.");
    // markStale calls showResult again to add this sentence; a new run clears stale_ in
    // startWorker.
    if (stale_) text += QStringLiteral(" The scenario has changed since: these results are out of date.");
    status_->setText(text);
    worstYears_->clear();
    // Lists up to 10 of the worst start years, shown for historical results only.
    for (const StartYearOutcome& y : WorstStartYears(r, 10))
        worstYears_->addItem(y.held ? QStringLiteral("%1: held, net worth at the end %2").arg(y.year).arg(Money(y.endNetWorth))
                                    : QStringLiteral("%1: short at age %2, %3 not covered").arg(y.year).arg(y.shortfallAge).arg(Money(y.shortfallAmount)));
    worstCaption_->setVisible(r.model == ReturnModel::Historical);
    worstYears_->setVisible(r.model == ReturnModel::Historical);
    fan_->setChart(FanChart(r, r.netWorth, "NET WORTH PERCENTILES", NetWorthColours));
    liquid_->setChart(FanChart(r, r.liquid, "LIQUID SAVINGS PERCENTILES", LiquidColours));
    histogram_->setChart(ShortfallHistogram(r));
    fillTable();
    views_->setVisible(true);
    export_->setEnabled(true);
}

void MonteCarloWindow::fillTable()
{
    if (!result_) return;
    const MonteCarloResult& r = *result_;
    // The first column is Age, then one column per entry of MonteCarloPercentiles for net worth,
    // then the same for liquid. For example, 50 gives "Net worth\nmedian" and 5 gives "Net
    // worth\n5th".
    QStringList headings{QStringLiteral("Age")};
    for (const char* series : {"Net worth", "Liquid"})
        for (int pct : MonteCarloPercentiles)
            headings << (pct == 50 ? QStringLiteral("%1\nmedian").arg(QLatin1String(series))
                                   : QStringLiteral("%1\n%2th").arg(QLatin1String(series)).arg(pct));
    table_->clear();
    table_->setColumnCount(static_cast<int>(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    table_->setRowCount(static_cast<int>(r.ages.size()));
    for (std::size_t row = 0; row < r.ages.size(); ++row) {
        const int at = static_cast<int>(row);
        table_->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(AgeLabel(r.ages[row]))));
        int column = 1;
        // Cells follow each p in order, so the headings line up only while p holds one series per
        // entry of MonteCarloPercentiles.
        for (const PercentileBands* b : {&r.netWorth, &r.liquid})
            for (const auto& p : b->p) {
                // A percentile series shorter than the ages shows 0 in its missing rows.
                const float v = row < p.size() ? p[row] : 0.0f;
                auto* item = new QTableWidgetItem(QString::fromStdString(charts::ReadoutValueText(v, charts::ValueLabels::Money)));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(at, column++, item);
            }
    }
    table_->resizeColumnsToContents();
}

void MonteCarloWindow::exportTable()
{
    if (!result_) return;
    // The dialog opens in the scenario file's folder, or in the data directory when the scenario
    // has no file name.
    const std::filesystem::path folder = std::filesystem::path(state_.scenario.fileName).parent_path();
    const auto file = platform::ChooseFile(this, {platform::FileDialogKind::Save, "Export Monte Carlo Percentiles",
                                                  platform::ExportCsvFiles(), folder.empty() ? state_.DataDirectory : folder});
    if (!file) return;
    std::error_code ec;
    // Uses the error_code overload, so an error in checking counts as no file and goes straight to
    // writing. An existing file is overwritten only after Yes.
    if (std::filesystem::exists(*file, ec) &&
        platform::ShowMessage(this, Message{"FILE WARNING", file->string() + " exists - Overwrite anyway?"},
                              platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    // WriteOutputFile returns a message only when writing fails; success shows nothing.
    if (auto failed = WriteOutputFile(*file, MonteCarloCsv(*result_)))
        platform::ShowMessage(this, *failed, platform::Buttons::Ok, platform::Icon::Stop);
}

void MonteCarloWindow::markStale()
{
    // During a run the list is left alone; finish or finishSolve rebuilds it when the run ends.
    if (!running()) fillWithdrawals();
    // Repeated edits mark only once, so the out-of-date sentence and the " (out of date)" suffix
    // are each added a single time.
    if (stale_) return;
    stale_ = true;
    // During a run showResult is skipped so that the status keeps the running text; the
    // probability is flagged even then.
    if (result_ && !running()) showResult();
    if (result_) probability_->setText(probability_->text() + QStringLiteral(" (out of date)"));
}

} // namespace tv::app
