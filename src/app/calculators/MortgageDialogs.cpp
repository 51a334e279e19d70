/*
 * Two calculator dialogs that keep their inputs in the program's CalculatorMemory between
 * openings. The mortgage calculator fills its fields from memory, writes them back on every
 * calculation and on cancel, and after "Use this mortgage in plan" leaves the checked figures in
 * memory for planMortgage to turn into a plan::Event. The accelerated analysis starts from memory
 * or from a given mortgage, always takes the tax and inflation rates from the plan, and remembers
 * only the leading inputs that passed their checks. Both report a failed check through
 * RefuseField, which focuses the named field.
 */
#include "app/calculators/MortgageDialogs.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "engine/MoneyText.h"
#include "app/calculators/CalculatorMemory.h"
#include "platform/HelpContexts.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::app {

// ---- Mortgage calculator -------------------------------------------------------------------

MortgageCalculatorDialog::MortgageCalculatorDialog(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("mortgagecalc"));
    setWindowTitle(QStringLiteral("Mortgage Calculator"));
    // MemoryOf creates the memory on first use, so the first opening shows whatever
    // CalculatorMemory starts with.
    const CalculatorMemory& m = MemoryOf(state_);
    amount_ = InputField("amount", m.mortgage.amount);
    down_ = InputField("downPayment", m.mortgage.downPayment);
    rate_ = InputField("rate", m.mortgage.rate);
    // Years takes at most 6 characters, the other inputs the default 20.
    years_ = InputField("years", m.mortgage.years, 6);
    payment_ = MoneyResultField("payment", m.mortgagePayment);

    auto* grid = FieldGrid(new QGridLayout, {
        {QStringLiteral("&Amount"), amount_},
        {QStringLiteral("&Down Payment"), down_},
        {QStringLiteral("&Rate %"), rate_},
        {QStringLiteral("No of &Years"), years_},
        {QStringLiteral("Monthly Payment"), payment_}
    });

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* use = Button(QStringLiteral("&Use this mortgage in plan"), "usePlan");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* cancel = Button(QStringLiteral("Cancel"), "cancel");
    auto* help = Button(QStringLiteral("&Help"), "help");
    // OK is the default button, so Enter calculates and closes once the inputs pass.
    ok->setDefault(true);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    // Calls QDialog::accept directly because the overridden accept would calculate a second time;
    // usedInPlan_ is set only after a successful calculation, so planMortgage always reads checked
    // figures.
    connect(use, &QPushButton::clicked, this, [this] {
        if (!calculate()) return;
        usedInPlan_ = true;
        QDialog::accept();
    });
    connect(ok, &QPushButton::clicked, this, &MortgageCalculatorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &MortgageCalculatorDialog::reject);
    ConnectHelp(help, this, platform::help::MortgageCalculator);
    auto* buttons = ButtonRow({calc, use, ok, cancel, help});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void MortgageCalculatorDialog::remember()
{
    CalculatorMemory& m = MemoryOf(state_);
    m.mortgage = {FieldText(amount_), FieldText(down_), FieldText(rate_), FieldText(years_)};
    m.mortgagePayment = FieldText(payment_);
}

bool MortgageCalculatorDialog::calculate()
{
    // Inputs are remembered before the check, so even refused figures come back at the next
    // opening.
    remember();
    auto out = CalculateMortgage(MemoryOf(state_).mortgage);
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    // The field shows the money form while memory keeps the plain figure from the result.
    SetMoneyText(payment_, out.result.paymentText);
    MemoryOf(state_).mortgagePayment = out.result.paymentText;
    return true;
}

void MortgageCalculatorDialog::accept()
{
    // A refused field keeps the dialog open, with the focus on that field.
    if (calculate()) QDialog::accept();
}

void MortgageCalculatorDialog::reject()
{
    // Cancel still keeps what was typed for the next opening, without checking it.
    remember();
    QDialog::reject();
}

plan::Event MortgageCalculatorDialog::planMortgage() const
{
    // Built from memory rather than the fields; the use button ran calculate just before closing,
    // so memory holds the checked inputs and payment.
    const MortgageCalcInput& in = MemoryOf(state_).mortgage;
    plan::Mortgage m;
    m.price = FieldFloat(in.amount);
    m.downPayment = FieldFloat(in.downPayment);
    m.ratePercent = FieldFloat(in.rate);
    const int years = FieldInt(in.years);
    // A years count outside 1..100 becomes 0: "30" gives 30, "150" gives 0. Only detail is set;
    // the event's other members keep their defaults.
    m.years = years >= 1 && years <= 100 ? years : 0;
    m.monthlyPayment = FieldFloat(MemoryOf(state_).mortgagePayment);
    plan::Event e;
    e.detail = m;
    return e;
}

// ---- Accelerated mortgage payment analysis --------------------------------------------------

AcceleratedDialog::AcceleratedDialog(AppState& state, const plan::Event* mortgage, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("accelerated"));
    setWindowTitle(QStringLiteral("Accelerated Mortgage Payment Analysis"));
    CalculatorMemory& m = MemoryOf(state_);
    AcceleratedInput in = m.accelerated;
    // A given mortgage replaces the remembered inputs; AcceleratedInputFromMortgage also receives
    // the plan's start age and the remembered inputs.
    if (mortgage) in = AcceleratedInputFromMortgage(*mortgage, state_.scenario.initial.startAge, in);
    // Every opening starts from the plan's own tax and inflation rates.
    in.taxRate = Format("%-6.2f", static_cast<double>(state_.scenario.initial.taxRate));
    // "%-6.2f" pads on the right to six characters: a rate of 7.5 becomes "7.50  ".
    in.inflationRate = Format("%-6.2f", static_cast<double>(state_.scenario.initial.inflationRate));
    // The investment rate resets to 5.00 at each opening, whatever calculate remembered.
    in.investmentRate = "5.00";

    amount_ = InputField("amount", in.amount);
    years_ = InputField("years", in.years, 6);
    yearsLeft_ = InputField("yearsLeft", in.yearsLeft, 6);
    rate_ = InputField("rate", in.rate);
    extra_ = InputField("extra", in.extra);
    investmentRate_ = InputField("investmentRate", in.investmentRate);
    taxRate_ = InputField("taxRate", in.taxRate);
    inflationRate_ = InputField("inflationRate", in.inflationRate);
    payment_ = MoneyResultField("payment");
    totalPayments_ = MoneyResultField("totalPayments");
    totalInterest_ = MoneyResultField("totalInterest");
    paymentYears_ = ResultField("paymentYears");
    acceleratedPayment_ = MoneyResultField("acceleratedPayment");
    acceleratedTotalPayments_ = MoneyResultField("acceleratedTotalPayments");
    acceleratedTotalInterest_ = MoneyResultField("acceleratedTotalInterest");
    savings_ = MoneyResultField("savings");
    // Echoes the extra payment at the start of the investment sentence; the connect below keeps it
    // in step while the user types.
    extraShown_ = new QLabel(render::QtFromText8(in.extra));
    extraShown_->setObjectName(QStringLiteral("extraShown"));
    investedValue_ = new QLabel;
    investedValue_->setObjectName(QStringLiteral("investedValue"));
    investedYears_ = new QLabel;
    investedYears_->setObjectName(QStringLiteral("investedYears"));
    connect(extra_, &QLineEdit::textChanged, extraShown_, &QLabel::setText);

    auto* inputs = FieldGrid(new QGridLayout, {
        {QStringLiteral("&Mortgage Amount"), amount_},
        {QStringLiteral("Number of &Years"), years_},
        {QStringLiteral("Years &Left"), yearsLeft_},
        {QStringLiteral("Mortgage &Rate %"), rate_},
        {QStringLiteral("&Additional Monthly Payment"), extra_}
    });

    auto* existing = new QGroupBox(QStringLiteral("Existing Mortgage"));
    FieldGrid(new QGridLayout(existing), {
        {QStringLiteral("Monthly Payment"), payment_},
        {QStringLiteral("Total Payments"), totalPayments_},
        {QStringLiteral("Total Interest"), totalInterest_}
    });
    auto* accelerated = new QGroupBox(QStringLiteral("Accelerated Mortgage"));
    FieldGrid(new QGridLayout(accelerated), {
        {QStringLiteral("Payment Years"), paymentYears_},
        {QStringLiteral("Monthly Payment"), acceleratedPayment_},
        {QStringLiteral("Total Payments"), acceleratedTotalPayments_},
        {QStringLiteral("Total Interest"), acceleratedTotalInterest_}
    });
    auto* sides = new QHBoxLayout;
    sides->addWidget(existing);
    sides->addWidget(accelerated);
    auto* savingsRow = new QGridLayout;
    // Savings sits alone, below both result columns.
    AddRow(savingsRow, 0, QStringLiteral("Savings"), savings_);

    // The investment comparison reads as a sentence around its fields.
    auto* sentence = new QGroupBox(QStringLiteral("Investing the additional payment instead"));
    // Column 0 holds only the echoed amount, columns 1 and 2 the words and their fields; row 3
    // spans all three.
    auto* s = new QGridLayout(sentence);
    s->addWidget(extraShown_, 0, 0);
    s->addWidget(new QLabel(QStringLiteral(" invested monthly at a yearly rate of")), 0, 1);
    s->addWidget(investmentRate_, 0, 2);
    s->addWidget(new QLabel(QStringLiteral(" and taxed at")), 1, 1);
    s->addWidget(taxRate_, 1, 2);
    s->addWidget(new QLabel(QStringLiteral(" with an inflation rate of")), 2, 1);
    s->addWidget(inflationRate_, 2, 2);
    auto* worth = new QHBoxLayout;
    worth->addWidget(new QLabel(QStringLiteral(" would be worth ")));
    worth->addWidget(investedValue_);
    worth->addWidget(new QLabel(QStringLiteral("at the end of")));
    worth->addWidget(investedYears_);
    worth->addWidget(new QLabel(QStringLiteral(" years.")));
    worth->addStretch();
    s->addLayout(worth, 3, 0, 1, 3);

    auto* calc = Button(QStringLiteral("&Calculate"), "calculate");
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* cancel = Button(QStringLiteral("Cancel"), "cancel");
    auto* help = Button(QStringLiteral("&Help"), "help");
    // Here Calculate, not OK, is the default, so Enter recalculates without closing; OK closes
    // through QDialog::accept without calculating or remembering anything.
    calc->setDefault(true);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(ok, &QPushButton::clicked, this, &AcceleratedDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &AcceleratedDialog::reject);
    ConnectHelp(help, this, platform::help::AcceleratedMortgage);
    auto* buttons = ButtonRow({calc, ok, cancel, help});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(sides);
    layout->addLayout(savingsRow);
    layout->addWidget(sentence);
    layout->addLayout(buttons);
}

bool AcceleratedDialog::calculate()
{
    AcceleratedInput in{FieldText(amount_),       FieldText(years_),         FieldText(yearsLeft_),
                        FieldText(rate_),         FieldText(extra_),         FieldText(investmentRate_),
                        FieldText(taxRate_),      FieldText(inflationRate_)};
    auto out = AnalyzeAcceleratedPayment(in);
    // The next opening starts from the fields that passed their checks.
    AcceleratedInput& kept = MemoryOf(state_).accelerated;
    // The inputs in form order, used to decide how many of them memory keeps.
    const struct {
        const char* field;
        std::string AcceleratedInput::*member;
    } order[] = {{"amount", &AcceleratedInput::amount},   {"years", &AcceleratedInput::years},
                 {"yearsLeft", &AcceleratedInput::yearsLeft}, {"rate", &AcceleratedInput::rate},
                 {"extra", &AcceleratedInput::extra},     {"investmentRate", &AcceleratedInput::investmentRate}};
    // Copies input by input and stops at the refused one: a failure on "rate" keeps amount, years
    // and yearsLeft but leaves the old rate, extra and investment rate. Tax and inflation rates
    // are never kept, since each opening takes them from the plan.
    for (const auto& f : order) {
        if (!out.ok() && out.field == f.field) break;
        kept.*f.member = in.*f.member;
    }
    // The check runs after the copy so the inputs before the refused field are kept either way.
    if (!out.ok()) {
        RefuseField(this, *out.failure, out.field);
        return false;
    }
    const AcceleratedResult& r = out.result;
    SetMoneyText(payment_, r.payment);
    SetMoneyText(totalPayments_, r.totalPayments);
    SetMoneyText(totalInterest_, r.totalInterest);
    SetFieldText(paymentYears_, r.paymentYears);
    SetMoneyText(acceleratedPayment_, r.acceleratedPayment);
    SetMoneyText(acceleratedTotalPayments_, r.acceleratedTotalPayments);
    SetMoneyText(acceleratedTotalInterest_, r.acceleratedTotalInterest);
    SetMoneyText(savings_, r.savings);
    // ShownFigure gives this label the same money form as the money fields; the years are shown as
    // given.
    investedValue_->setText(QString::fromStdString(ShownFigure(r.investedValue)));
    investedYears_->setText(QString::fromStdString(r.investedYears));
    return true;
}

} // namespace tv::app
