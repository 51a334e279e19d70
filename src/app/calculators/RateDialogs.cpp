/*
 * Three calculator dialogs share one pattern. Each loads its last inputs from the calculator
 * memory in AppState and calculates through an engine function that returns either a result or a
 * failure naming the field to blame. RefuseField reports failures, and inputs are written back to
 * memory on Calculate and on OK. The investment dialog opens the effective rate dialog with
 * `receiver` set; that dialog's "Use" button then passes a calculated rate back through takenRate,
 * and the investment dialog copies it into its rate of return.
 */
#include "app/calculators/RateDialogs.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "app/calculators/CalculatorMemory.h"
#include "platform/HelpContexts.h"
#include "model/Text.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::app {

namespace {

// Stored text is passed through Format with the given pattern only when it reads as a number;
// anything else comes back unchanged, so an entry that is not a number is shown as the user left
// it.
std::string Redisplay(const char* format, const std::string& text)
{
    if (!FieldIsNumber(text)) return text;
    return Format(format, static_cast<double>(FieldFloat(text)));
}

} // namespace

// ---- Inflation calculator ----------------------------------------------------------------

InflationDialog::InflationDialog(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("inflation"));
    setWindowTitle(QStringLiteral("Inflation Calculator"));
    const CalculatorMemory& m = MemoryOf(state_);
    // Only the inflation dialog reformats its remembered values on opening; the other two dialogs
    // show memory as it was stored.
    startAge_ = InputField("startAge", Redisplay("%-6.2f", m.inflation.startAge));
    endAge_ = InputField("endAge", Redisplay("%-6.2f", m.inflation.endAge));
    rate_ = InputField("rate", Redisplay("%-6.2f", m.inflation.rate));
    startAmount_ = InputField("startAmount", Redisplay("%-13.2f", m.inflation.startAmount));
    // The last calculated amount is shown again from memory, next to the inputs that produced it.
    amount_ = MoneyResultField("amount", Redisplay("%-13.2f", m.inflatedAmount));

    auto* grid = FieldGrid(new QGridLayout, {
        {QStringLiteral("&Start Age"), startAge_},
        {QStringLiteral("&End Age"), endAge_},
        {QStringLiteral("Inflation &Rate %"), rate_},
        {QStringLiteral("Start &Amount"), startAmount_},
        {QStringLiteral("Inflated Amount"), amount_}
    });

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* help = Button(QStringLiteral("&Help"), "help");
    ok->setDefault(true);
    // The result of calculate() is ignored here; a failure has already been reported inside it.
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(ok, &QPushButton::clicked, this, &InflationDialog::accept);
    ConnectHelp(help, this, platform::help::InflationCalculator);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({calc, ok, help}));
}

bool InflationDialog::calculate()
{
    // The input is built from the fields and written to memory below only after a successful
    // calculation, so inflatedAmount always matches the inputs saved with it there.
    InflationInput in{FieldText(startAge_), FieldText(endAge_), FieldText(rate_), FieldText(startAmount_)};
    auto out = CalculateInflation(in);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    SetMoneyText(amount_, out.result.amountText);
    CalculatorMemory& m = MemoryOf(state_);
    m.inflation = in;
    m.inflatedAmount = out.result.amountText;
    return true;
}

void InflationDialog::accept()
{
    CalculatorMemory& m = MemoryOf(state_);
    // OK saves the typed inputs without calculating them, and leaves inflatedAmount as the last
    // successful Calculate left it.
    m.inflation = {FieldText(startAge_), FieldText(endAge_), FieldText(rate_), FieldText(startAmount_)};
    QDialog::accept();
}

// ---- Effective yearly rate ----------------------------------------------------------------

EffectiveRateDialog::EffectiveRateDialog(AppState& state, bool receiver, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("effectiverate"));
    setWindowTitle(QStringLiteral("Effective Yearly Interest Rate"));
    const CalculatorMemory& m = MemoryOf(state_);
    nominal_ = InputField("nominal", m.effectiveRate.nominal);
    other_ = InputField("otherPeriods", m.effectiveRate.otherPeriods, 10);
    result_ = ResultField("effectiveRate");

    auto* box = new QGroupBox(QStringLiteral("Compounding Periods per Year"));
    auto* boxLayout = new QGridLayout(box);
    choices_ = new QButtonGroup(this);
    const struct {
        const char* text;
        const char* name;
        Compounding value;
    } choices[] = {{"&Daily", "daily", Compounding::Daily},
                   {"&Monthly", "monthly", Compounding::Monthly},
                   {"&Quarterly", "quarterly", Compounding::Quarterly},
                   {"&Semiannually", "semiannually", Compounding::Semiannually},
                   {"O&ther", "other", Compounding::Other}};
    int row = 0;
    for (const auto& c : choices) {
        auto* radio = new QRadioButton(QString::fromLatin1(c.text));
        radio->setObjectName(QString::fromLatin1(c.name));
        // Each button's id is its Compounding value, so remember() can cast checkedId() straight
        // back to the enum.
        choices_->addButton(radio, static_cast<int>(c.value));
        boxLayout->addWidget(radio, row++, 0);
        // When the remembered compounding matches none of the five choices, no radio is checked
        // and checkedId() later returns -1.
        if (c.value == m.effectiveRate.compounding) radio->setChecked(true);
    }
    // After the loop `row` is one past the last radio, so row - 1 places the periods field beside
    // "Other".
    boxLayout->addWidget(other_, row - 1, 1);
    other_->setEnabled(m.effectiveRate.compounding == Compounding::Other);
    // idToggled fires both when Other is checked and when it is unchecked, so the periods field is
    // usable only while Other is selected.
    connect(choices_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (id == static_cast<int>(Compounding::Other)) other_->setEnabled(on);
    });

    auto* grid = FieldGrid(new QGridLayout, {
        {QStringLiteral("&Nominal Rate %"), nominal_},
        {QStringLiteral("Effective Yearly Rate %"), result_}
    });

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* use = Button(QStringLiteral("&Use This Effective Yearly Rate"), "use");
    // Without a receiver there is nobody to take the rate, so "Use" stays disabled.
    use->setEnabled(receiver);
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* help = Button(QStringLiteral("&Help"), "help");
    ok->setDefault(true);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(use, &QPushButton::clicked, this, [this] {
        // The rate is taken only after a successful calculation. calculate() has already stored
        // the inputs through remember(), so calling the base accept skips nothing.
        if (!calculate()) return;
        taken_ = result_->text();
        QDialog::accept();
    });
    connect(ok, &QPushButton::clicked, this, &EffectiveRateDialog::accept);
    ConnectHelp(help, this, platform::help::EffectiveRate);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
    layout->addLayout(ButtonRow({calc, use, ok, help}));
}

void EffectiveRateDialog::remember()
{
    EffectiveRateInput& in = MemoryOf(state_).effectiveRate;
    in.nominal = FieldText(nominal_);
    // A checkedId() of -1, meaning no choice is selected, is stored as Compounding::None rather
    // than cast.
    in.compounding = choices_->checkedId() < 0 ? Compounding::None
                                               : static_cast<Compounding>(choices_->checkedId());
    in.otherPeriods = FieldText(other_);
}

bool EffectiveRateDialog::calculate()
{
    // Memory is the engine's input, so it is updated first; the typed values are therefore kept
    // even when the calculation fails.
    remember();
    auto out = CalculateEffectiveRate(MemoryOf(state_).effectiveRate);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    // Only the shown field gets the rate; it is not stored in calculator memory.
    SetFieldText(result_, out.result.rateText);
    return true;
}

void EffectiveRateDialog::accept()
{
    remember();
    QDialog::accept();
}

// ---- Taxes, inflation and your investment ----------------------------------------------

InvestmentDialog::InvestmentDialog(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("taxinflation"));
    setWindowTitle(QStringLiteral("Taxes, Inflation and Your Investment"));
    const InvestmentInput& m = MemoryOf(state_).investment;
    amount_ = InputField("amount", m.amount);
    // The years field is given a different third argument from the other inputs, as otherPeriods
    // is above.
    years_ = InputField("years", m.years, 6);
    rateOfReturn_ = InputField("rateOfReturn", m.rateOfReturn);
    taxRate_ = InputField("taxRate", m.taxRate);
    inflationRate_ = InputField("inflationRate", m.inflationRate);
    yearsShown_ = ResultField("yearsShown");
    taxShown_ = ResultField("taxShown");
    value_ = MoneyResultField("value");
    inflationShown_ = ResultField("inflationShown");
    realValue_ = MoneyResultField("realValue");
    effective_ = ResultField("effectiveReturn");

    auto* inputs = FieldGrid(new QGridLayout, {
        {QStringLiteral("Amount &Invested"), amount_},
        {QStringLiteral("Number of &Years"), years_},
        {QStringLiteral("&Rate of Return %"), rateOfReturn_},
        {QStringLiteral("&Tax Rate %"), taxRate_},
        {QStringLiteral("I&nflation Rate %"), inflationRate_}
    });
    auto* results = FieldGrid(new QGridLayout, {
        {QStringLiteral("After years"), yearsShown_},
        {QStringLiteral("taxed at"), taxShown_},
        {QStringLiteral("the investment is worth"), value_},
        {QStringLiteral("With an inflation rate of"), inflationShown_},
        {QStringLiteral("it is worth in today's dollars"), realValue_},
        {QStringLiteral("Effective yearly rate of return"), effective_}
    });

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* rate = Button(QStringLiteral("Calculate &Effective Yearly Rate"), "effectiveRateButton");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* help = Button(QStringLiteral("&Help"), "help");
    ok->setDefault(true);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(rate, &QPushButton::clicked, this, [this] {
        // The nested dialog shares state_, so its remember() updates the remembered effective-rate
        // inputs as well.
        EffectiveRateDialog dialog(state_, true, this);
        // takenRate() is set only by "Use", so closing the nested dialog with OK leaves the rate
        // of return untouched.
        if (dialog.exec() == QDialog::Accepted && dialog.takenRate())
            rateOfReturn_->setText(dialog.takenRate()->trimmed());
    });
    connect(ok, &QPushButton::clicked, this, &InvestmentDialog::accept);
    ConnectHelp(help, this, platform::help::TaxesInflationInvestment);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(results);
    layout->addLayout(ButtonRow({calc, rate, ok, help}));
}

void InvestmentDialog::remember()
{
    // Aggregate initialisation, so the order here must follow InvestmentInput's member order:
    // amount, years, rate of return, tax rate, inflation rate.
    MemoryOf(state_).investment = {FieldText(amount_), FieldText(years_), FieldText(rateOfReturn_),
                                   FieldText(taxRate_), FieldText(inflationRate_)};
}

bool InvestmentDialog::calculate()
{
    // The inputs are stored before calculating, so they survive a failed calculation.
    remember();
    auto out = CalculateInvestment(MemoryOf(state_).investment);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    const InvestmentResult& r = out.result;
    // The results are only displayed; calculator memory keeps inputs alone for this dialog.
    SetFieldText(yearsShown_, r.years);
    SetFieldText(taxShown_, r.taxRate);
    SetMoneyText(value_, r.value);
    SetFieldText(inflationShown_, r.inflationRate);
    SetMoneyText(realValue_, r.realValue);
    SetFieldText(effective_, r.effectiveRate);
    return true;
}

void InvestmentDialog::accept()
{
    // OK keeps the typed inputs even if they were never calculated.
    remember();
    QDialog::accept();
}

} // namespace tv::app
