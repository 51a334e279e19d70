/*
 * RefinanceDialog takes an existing mortgage and a refinancing of it, and runs the analysis engine
 * in Analysis, Details or Graph mode. It can also add the result as a refinance event to the open
 * scenario. Opened with a mortgage event, that event's figures fill the existing side. Opened
 * without one, createEvent searches the scenario for the single mortgage that matches the typed
 * figures. The graph is read from "ref.tmp" in the run folder once a Graph-mode analysis succeeds.
 * Details appear in RefinanceDetailsWindow, a read-only table whose Graph button calls back into
 * showGraph. Inputs reach calculator memory on OK and on creating the event; Cancel stores
 * nothing.
 */
#include "app/calculators/RefinanceDialog.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "app/calculators/CalculatorMemory.h"
#include "platform/HelpContexts.h"
#include "app/calculators/PlotWindow.h"
#include "model/PlanCodec.h"
#include "model/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv::app {

namespace {

QCheckBox* Check(const QString& text, const char* name, bool on)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
}

} // namespace

RefinanceDialog::RefinanceDialog(AppState& state, plan::Event* mortgage, int mortgageIndex, QWidget* parent)
    : QDialog(parent), state_(state), mortgage_(mortgage), mortgageIndex_(mortgageIndex)
{
    setObjectName(QStringLiteral("refinance"));
    setWindowTitle(QStringLiteral("Refinance Analysis"));
    RefinanceInput in = MemoryOf(state_).refinance;
    std::string paymentText;
    // Memory supplies the starting values and a given mortgage overrides them; paymentText stays
    // empty when there is no mortgage.
    if (mortgage_) in = RefinanceInputFromMortgage(*mortgage_, in, &paymentText);

    startAge_ = InputField("startAge", in.startAge, 8);
    amount_ = InputField("amount", in.amount);
    rate_ = InputField("rate", in.rate);
    years_ = InputField("years", in.years, 6);
    paymentO_ = ResultField("paymentExisting", paymentText);
    refinanceAge_ = InputField("refinanceAge", in.refinanceAge, 8);
    refinancedAmount_ = InputField("refinancedAmount", in.refinancedAmount);
    // The refinanced amount cannot be typed; fieldLeft and analyse fill it.
    refinancedAmount_->setEnabled(false);
    cashOut_ = InputField("cashOut", in.cashOut);
    cashOutAsSavings_ = Check(QStringLiteral("&Use Cash Out as savings"), "cashOutAsSavings", in.cashOutAsSavings);
    newRate_ = InputField("newRate", in.newRate);
    newYears_ = InputField("newYears", in.newYears, 6);
    paymentR_ = MoneyResultField("paymentRefinanced");
    closingCosts_ = InputField("closingCosts", in.closingCosts);
    includeClosingCosts_ = Check(QStringLiteral("&Include closing costs in mortgage"), "includeClosingCosts",
                                 in.includeClosingCosts);
    points_ = InputField("points", in.points);
    includePoints_ = Check(QStringLiteral("Include points in &mortgage"), "includePoints", in.includePoints);
    resultAmount_ = MoneyResultField("resultAmount");
    totalCosts_ = MoneyResultField("totalCosts");
    breakEven_ = ResultField("monthsToBreakEven");
    taxRate_ = InputField("taxRate", in.taxRate);
    savingsRate_ = InputField("savingsRate", in.savingsRate);

    auto* existing = new QGroupBox(QStringLiteral("Existing mortgage"));
    auto* e = FieldGrid(new QGridLayout(existing), {
        {QStringLiteral("&Start Age of Mortgage"), startAge_},
        {QStringLiteral("&Amount "), amount_},
        {QStringLiteral("&Rate"), rate_},
        {QStringLiteral("&No of Years"), years_},
        {QStringLiteral("Monthly Payment"), paymentO_}
    });
    // The stretch row below the five fields keeps them at the top when the taller refinanced box
    // sets the height.
    e->setRowStretch(5, 1);

    auto* refinanced = new QGroupBox(QStringLiteral("Refinanced mortgage"));
    FieldGrid(new QGridLayout(refinanced), {
        {QStringLiteral("Age at Re&financing"), refinanceAge_},
        {QStringLiteral("Amount "), refinancedAmount_},
        {QStringLiteral("Cash &Out"), cashOut_},
        {{}, cashOutAsSavings_},
        {QStringLiteral("Rate"), newRate_},
        {QStringLiteral("No of &Years"), newYears_},
        {QStringLiteral("Monthly Payment"), paymentR_},
        {QStringLiteral("&Closing Costs"), closingCosts_},
        {{}, includeClosingCosts_},
        {QStringLiteral("Mortgage &Points"), points_},
        {{}, includePoints_}
    });

    auto* analysis = new QGroupBox(QStringLiteral("Refinancing Analysis"));
    auto* a = FieldGrid(new QGridLayout(analysis), {
        {QStringLiteral("Refinanced Amount"), resultAmount_},
        {QStringLiteral("Total Mortgage Costs"), totalCosts_},
        {QStringLiteral("Months to Break Even"), breakEven_}
    });
    // The tax and savings rates share rows 0 and 1 of the analysis grid with the first two
    // results.
    AddRow(a, 0, QStringLiteral("Effective Ta&x Rate"), taxRate_, 2);
    AddRow(a, 1, QStringLiteral("Sa&vings Rate"), savingsRate_, 2);

    auto* create = Button(QStringLiteral("Create This Refinance &Event"), "createEvent");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* cancel = Button(QStringLiteral("Cancel"), "cancel");
    auto* run = Button(QStringLiteral("&Do Analysis"), "doAnalysis");
    auto* details = Button(QStringLiteral("Show De&tails"), "showDetails");
    auto* graph = Button(QStringLiteral("&Graph"), "graph");
    auto* help = Button(QStringLiteral("&Help"), "help");
    // Do Analysis, not OK, is the default button, so Enter runs the analysis.
    run->setDefault(true);
    connect(run, &QPushButton::clicked, this, [this] { analyse(RefinanceMode::Analysis); });
    connect(details, &QPushButton::clicked, this, [this] { analyse(RefinanceMode::Details); });
    connect(graph, &QPushButton::clicked, this, &RefinanceDialog::showGraph);
    connect(create, &QPushButton::clicked, this, &RefinanceDialog::createEvent);
    connect(ok, &QPushButton::clicked, this, &RefinanceDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &RefinanceDialog::reject);
    ConnectHelp(help, this, platform::help::Refinance);
    // Leaving either of these two fields recalculates the refinanced amount at once through
    // fieldLeft.
    connect(refinanceAge_, &QLineEdit::editingFinished, this, [this] { fieldLeft(RefinanceField::RefinanceAge); });
    connect(cashOut_, &QLineEdit::editingFinished, this, [this] { fieldLeft(RefinanceField::CashOut); });

    auto* sides = new QHBoxLayout;
    sides->addWidget(existing);
    sides->addWidget(refinanced);
    auto* buttons = ButtonRow({create, ok, cancel, run, details, graph, help});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides);
    layout->addWidget(analysis);
    layout->addLayout(buttons);
}

RefinanceInput RefinanceDialog::input() const
{
    RefinanceInput in;
    in.startAge = FieldText(startAge_);
    in.amount = FieldText(amount_);
    in.rate = FieldText(rate_);
    in.years = FieldText(years_);
    in.refinanceAge = FieldText(refinanceAge_);
    in.refinancedAmount = FieldText(refinancedAmount_);
    in.cashOut = FieldText(cashOut_);
    in.cashOutAsSavings = cashOutAsSavings_->isChecked();
    in.newRate = FieldText(newRate_);
    in.newYears = FieldText(newYears_);
    in.closingCosts = FieldText(closingCosts_);
    in.includeClosingCosts = includeClosingCosts_->isChecked();
    in.points = FieldText(points_);
    in.includePoints = includePoints_->isChecked();
    in.taxRate = FieldText(taxRate_);
    in.savingsRate = FieldText(savingsRate_);
    return in;
}

void RefinanceDialog::fieldLeft(RefinanceField field)
{
    // A message box takes the focus away and would report the same field again.
    if (!isVisible() || !isActiveWindow()) return;
    // The engine gets the whole form together with the field just left.
    auto out = RefinancedAmountOnLeave(input(), field);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return;
    }
    // An empty result means there is nothing to update.
    if (out.result.empty()) return;
    SetFieldText(refinancedAmount_, out.result);
    SetMoneyText(resultAmount_, out.result);
}

bool RefinanceDialog::analyse(RefinanceMode mode)
{
    // The run folder is passed so the engine can write its files there; showGraph later reads
    // "ref.tmp" from it.
    auto out = AnalyzeRefinance(input(), mode, state_.RunDirectory);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    const RefinanceResult& r = out.result;
    // The refinanced amount field is overwritten only when the engine returns text for it, so a
    // value set by fieldLeft survives otherwise.
    if (!r.refinancedAmountField.empty()) SetFieldText(refinancedAmount_, r.refinancedAmountField);
    SetFieldText(paymentO_, r.paymentExisting);
    SetMoneyText(totalCosts_, r.totalCosts);
    SetMoneyText(paymentR_, r.paymentRefinanced);
    SetMoneyText(resultAmount_, r.refinancedAmount);
    SetFieldText(breakEven_, r.monthsToBreakEven);
    if (mode == RefinanceMode::Details) {
        // The details window runs modally, and its Graph button calls showGraph on this dialog,
        // which reruns the analysis in Graph mode.
        RefinanceDetailsWindow details(r.details, [this] { showGraph(); }, this);
        details.exec();
    }
    return true;
}

void RefinanceDialog::showGraph()
{
    // A failed analysis is reported and no graph is opened, so a file from an earlier run is never
    // shown in its place.
    if (!analyse(RefinanceMode::Graph)) return;
    // Pressed in the details window, the graph belongs to it: a window of this dialog would open
    // behind the details and could not be used until they closed.
    QWidget* owner = QApplication::activeModalWidget();
    // An active modal widget is kept as owner only if it is this dialog, a descendant of it, or a
    // direct child such as the details window. Anything else, or no modal widget at all, falls
    // back to this dialog.
    if (owner == nullptr || (owner != this && !isAncestorOf(owner) && owner->parentWidget() != this)) owner = this;
    PlotWindow* graph = ShowPlotFile(owner, state_.RunFile("ref.tmp"),
                                     {QStringLiteral("Refinance Analysis"), QStringLiteral("Months")});
    if (graph) {
        // The new window is brought to the front, above any modal dialog it opened from.
        graph->raise();
        graph->activateWindow();
    }
}

void RefinanceDialog::accept()
{
    // Only OK and a successful createEvent store the form; Cancel leaves calculator memory as it
    // was.
    MemoryOf(state_).refinance = input();
    QDialog::accept();
}

namespace {

bool Near(float a, float b)
{
    // Values within 0.005 count as equal, so for example a stored rate of 6.5 matches a typed
    // 6.504.
    return std::fabs(a - b) < 0.005f;
}

// The mortgage of the plan whose figures the user typed as the existing mortgage: its start age,
// amount less down payment, rate and years. -1 when none (or more than one) has them.
int TypedMortgage(const Scenario& s, const RefinanceInput& in)
{
    // The count is clamped to [0, MaxEvents] so the loop never indexes outside the events array.
    const int count = std::clamp(s.eventCount, 0, MaxEvents);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const plan::Event e = plan::DecodeEvent(s.events[static_cast<std::size_t>(i)]);
        const auto* m = std::get_if<plan::Mortgage>(&e.detail);
        if (!m) continue;
        // Only the whole part of the start age is compared, so an event starting at 45.5 matches a
        // typed "45".
        if (WholePart(e.startAge) != FieldInt(in.startAge) || m->years != FieldInt(in.years)) continue;
        if (!Near(m->price - m->downPayment, FieldFloat(in.amount)) || !Near(m->ratePercent, FieldFloat(in.rate)))
            continue;
        // A second match makes the choice ambiguous, and -1 is returned instead of picking one.
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

} // namespace

void RefinanceDialog::createEvent()
{
    Scenario& s = state_.scenario;
    // While an event is being edited, SavedEventCount holds the plan's real count; it is the value
    // read here and the one grown below.
    const int count = std::clamp(state_.EditingEvent ? state_.SavedEventCount : s.eventCount, 0, MaxEvents);
    const RefinanceInput typed = input();
    // Opened from the menu, the refinancing applies to the plan's mortgage with the figures typed
    // as the existing one; without such a mortgage the dialog stays open with what was typed.
    plan::Event* mortgage = mortgage_;
    int mortgageIndex = mortgageIndex_;
    plan::Event inPlan; // the plan's mortgage, when the menu opened the dialog
    if (!mortgage) {
        if (!state_.ScenarioOpen) {
            Tell(this, Message{"Refinance Event", "Open or create a scenario first: the refinanced mortgage is "
                                                  "added to the scenario's events."});
            return;
        }
        mortgageIndex = TypedMortgage(s, typed);
        if (mortgageIndex < 0) {
            Tell(this, Message{"Refinance Event",
                               "No single mortgage of the scenario has the start age, amount, rate and years "
                               "typed as the existing mortgage. Type that mortgage's figures, or open it in the "
                               "Scenario folder and press \"Do Refinancing Analysis\" there."});
            return;
        }
        inPlan = plan::DecodeEvent(s.events[static_cast<std::size_t>(mortgageIndex)]);
        mortgage = &inPlan;
    }
    // A mortgage not yet in the plan (a copy being entered) joins it with its refinancing.
    const bool joins = mortgageIndex >= count;
    // A joining mortgage needs two free places, the mortgage and its refinance; otherwise one
    // place is needed.
    if (count + (joins ? 2 : 1) > MaxEvents) {
        Tell(this, Message{"EVENT ERROR", "The scenario already holds 120 events."});
        return;
    }
    // The refinance is built before anything is written, so a refused field leaves the scenario
    // unchanged.
    auto out = MakeRefinanceEvent(*mortgage, typed);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return;
    }
    int added = count;
    // The sale age is read from the mortgage after MakeRefinanceEvent has been given it.
    const float saleAge = std::get<plan::Mortgage>(mortgage->detail).saleAge;
    if (joins) {
        // The mortgage goes at `count` and its refinance at count + 1.
        s.events[static_cast<std::size_t>(count)] = plan::EncodeEvent(*mortgage);
        added = count + 1;
    } else if (mortgageIndex >= 0) {
        // The plan's mortgage is sold at the age at refinancing; the other figures of a mortgage
        // being edited are its dialog's to store.
        ScenarioEvent& record = s.events[static_cast<std::size_t>(mortgageIndex)];
        plan::Event stored = plan::DecodeEvent(record);
        if (auto* m = std::get_if<plan::Mortgage>(&stored.detail)) {
            m->saleAge = saleAge;
            record = plan::EncodeEvent(stored);
        }
    }
    // `added` is `count`, unless a joining mortgage already took that place.
    s.events[static_cast<std::size_t>(added)] = plan::EncodeEvent(out.result);
    // `grown` is 1 or 2: with count 10 and a joining mortgage, added is 11 and grown is 2.
    const int grown = added + 1 - count;
    if (state_.EditingEvent) state_.SavedEventCount += grown;
    else s.eventCount += grown;
    state_.MarkEdited("Create Refinance Event");
    // created_ holds the index of the new refinance event.
    created_ = added;
    MemoryOf(state_).refinance = typed;
    // The base accept is called directly because the form was already stored in memory two lines
    // above.
    QDialog::accept();
}

// ---- Details window -------------------------------------------------------------------------

RefinanceDetailsWindow::RefinanceDetailsWindow(const std::vector<RefinanceDetailRow>& rows,
                                               std::function<void()> graph, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("raschedule"));
    setWindowTitle(QStringLiteral("Refinance Analysis"));
    setProperty("helpContext", platform::help::Refinance);
    // Ten columns: the age label, then nine values per row.
    model_ = new QStandardItemModel(static_cast<int>(rows.size()), 10, this);
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("Age"));
    for (int c = 0; c < 9; ++c)
        model_->setHeaderData(c + 1, Qt::Horizontal, QString::fromLatin1(RefinanceDetailColumns[static_cast<std::size_t>(c)]));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* age = new QStandardItem(QString::fromStdString(rows[i].label));
        age->setEditable(false);
        model_->setItem(row, 0, age);
        for (int c = 0; c < 9; ++c) {
            // Values are trimmed and right-aligned so numbers line up in the fixed-width font set
            // below.
            auto* item = new QStandardItem(QString::fromStdString(rows[i].values[static_cast<std::size_t>(c)]).trimmed());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setEditable(false);
            model_->setItem(row, c + 1, item);
        }
    }
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("details"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->resizeColumnsToContents();

    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* graphButton = Button(QStringLiteral("&Graph"), "graph");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &RefinanceDetailsWindow::accept);
    // The callback is captured by value, and an empty function makes Graph do nothing.
    connect(graphButton, &QPushButton::clicked, this, [graph] { if (graph) graph(); });
    auto* buttons = ButtonRow({ok, graphButton}, ButtonSide::Right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(1000, 480);
}

} // namespace tv::app
