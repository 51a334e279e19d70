/*
 * Builds the trade-off form from the stored trade-off settings in the calculator memory and shows
 * their results as soon as it opens. Calculate, Graph and OK each go through read(), which turns
 * the field texts back into settings and saves them to the memory when every text parses, or
 * points at the refusing field when one does not. Calculate and Graph pass those settings and the
 * initial values' tax rate to the calculator; OK also writes them to the data directory before
 * closing. The amount fields form a 4 by 3 grid indexed row * 3 + option, with index 12 holding
 * the number of periods.
 */
#include "app/calculators/TradeOffDialog.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "app/calculators/CalculatorMemory.h"
#include "platform/HelpContexts.h"
#include "app/calculators/PlotWindow.h"
#include "render/QtText8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::app {

namespace {

// The amount rows of the grid, in the order of TradeOffFieldTexts (three options each).
const char* const RowLabels[4] = {"Fixed Cost", "Cost per Period", "Fixed Amount", "Income per Period"};
// Object names of the grid fields, suffixed with the option number (for example "fixedAmount3"); a
// refused field is found by its object name.
const char* const RowNames[4] = {"fixedCost", "costPerPeriod", "fixedAmount", "incomePerPeriod"};

} // namespace

TradeOffDialog::TradeOffDialog(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("tradeoff"));
    setWindowTitle(QStringLiteral("Trade-off Analysis"));
    const TradeOffData& d = MemoryOf(state_).tradeOff;
    // Indices 0 to 11 hold the grid texts in row * 3 + option order, and index 12 holds the number
    // of periods.
    const std::array<std::string, 13> texts = TradeOffFieldTexts(d);

    auto* grid = new QGridLayout;
    for (int k = 0; k < 3; ++k) {
        const std::string name = "name" + std::to_string(k + 1);
        // Names are limited to 29 characters, the same limit read() applies when converting them
        // back.
        names_[k] = InputField(name.c_str(), d.names[k], 29);
        grid->addWidget(names_[k], 0, k + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Option")), 0, 0);
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(RowLabels[row])), row + 1, 0);
        for (int k = 0; k < 3; ++k) {
            const std::string name = std::string(RowNames[row]) + std::to_string(k + 1);
            // For example, the Fixed Amount row (row 2) of option 3 is index 2 * 3 + 2 = 8, named
            // "fixedAmount3".
            values_[row * 3 + k] = InputField(name.c_str(), texts[row * 3 + k]);
            grid->addWidget(values_[row * 3 + k], row + 1, k + 1);
        }
    }
    values_[12] = InputField("periods", texts[12], 10);
    AddRow(grid, 5, QStringLiteral("Number of &Periods"), values_[12]);
    useTax_ = new QCheckBox(QStringLiteral("&Use Initial Values Tax Rate"));
    useTax_->setObjectName(QStringLiteral("useTax"));
    // The setting is stored as a float: 1.0 means checked and anything else unchecked.
    useTax_->setChecked(d.useTax == 1.0f);
    grid->addWidget(useTax_, 5, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Amount at End")), 6, 0);
    for (int k = 0; k < 3; ++k) {
        const std::string name = "result" + std::to_string(k + 1);
        results_[k] = MoneyResultField(name.c_str());
        grid->addWidget(results_[k], 6, k + 1);
    }
    const char* const differenceLabels[3] = {"Difference 1 - 2", "Difference 2 - 3", "Difference 1 - 3"};
    for (int k = 0; k < 3; ++k) {
        const std::string name = "difference" + std::to_string(k + 1);
        differences_[k] = MoneyResultField(name.c_str());
        AddRow(grid, 7 + k, QString::fromLatin1(differenceLabels[k]), differences_[k]);
    }

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* graphButton = Button(QStringLiteral("&Graph"), "graph");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* cancel = Button(QStringLiteral("Cancel"), "cancel");
    auto* help = Button(QStringLiteral("&Help"), "help");
    calc->setDefault(true);
    connect(calc, &QPushButton::clicked, this, &TradeOffDialog::calculate);
    connect(graphButton, &QPushButton::clicked, this, &TradeOffDialog::graph);
    connect(ok, &QPushButton::clicked, this, &TradeOffDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TradeOffDialog::reject);
    ConnectHelp(help, this, platform::help::TradeOff);
    auto* buttons = ButtonRow({calc, graphButton, ok, cancel, help});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The stored settings are calculated once on opening.
    showResults(CalculateTradeOff(d, state_.scenario.initial.taxRate));
}

std::optional<TradeOffData> TradeOffDialog::read()
{
    // Starts from the stored settings, so any member this form does not edit keeps its stored
    // value.
    TradeOffData d = MemoryOf(state_).tradeOff;
    for (int k = 0; k < 3; ++k) d.names[k] = render::Text8FromQt(names_[k]->text(), 29);
    d.useTax = useTax_->isChecked() ? 1.0f : 0.0f;
    std::array<std::string, 13> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = FieldText(values_[i]);
    auto out = TradeOffFromTexts(d, texts);
    if (!out.ok()) {
        // Here out.field holds the index of the failing text as a decimal string. It picks the
        // field in values_, and that field's object name goes to RefuseField.
        RefuseField(this, *out.failure, values_[static_cast<std::size_t>(std::stoi(out.field))]->objectName().toStdString());
        return std::nullopt;
    }
    // The memory changes only after a successful parse; a refused read leaves the stored settings
    // as they were.
    MemoryOf(state_).tradeOff = out.result;
    return out.result;
}

void TradeOffDialog::showResults(const TradeOffResult& r)
{
    for (int k = 0; k < 3; ++k) {
        SetMoneyText(results_[k], r.valueTexts[k]);
        SetMoneyText(differences_[k], r.differenceTexts[k]);
    }
}

void TradeOffDialog::calculate()
{
    // When read() refuses, the results on show stay unchanged.
    if (auto d = read()) showResults(CalculateTradeOff(*d, state_.scenario.initial.taxRate));
}

void TradeOffDialog::graph()
{
    auto d = read();
    if (!d) return;
    // The results are shown even when the graph fails, and only then is the failing field
    // reported.
    auto out = GraphTradeOff(*d, state_.scenario.initial.taxRate, state_.RunDirectory);
    showResults(out.result);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return;
    }
    // The plot file is shown only after GraphTradeOff has succeeded.
    ShowPlotFile(this, state_.RunFile("trade.tmp"),
                 {QStringLiteral("Trade-off Analysis"), QStringLiteral("Period")});
}

void TradeOffDialog::accept()
{
    auto d = read();
    if (!d) return;
    // A write failure keeps the dialog open. The memory has already taken the new settings from
    // read().
    if (auto failure = WriteTradeOffData(state_.DataDirectory, *d)) {
        Tell(this, *failure);
        return;
    }
    QDialog::accept();
}

} // namespace tv::app
