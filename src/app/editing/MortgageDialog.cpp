// The mortgage (or property) dialog, with its payment, schedule and analysis buttons.
#include "app/editing/EventDialog.h"

#include "app/editing/MortgageHooks.h"
#include "engine/MoneyText.h"
#include "engine/MortgageSchedule.h"
#include "model/PlanRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tv::app {

// A function-local static, so every caller shares one set of hooks, created on the first call. The
// schedule hook is tested before each use, and the two analysis buttons are enabled only when
// their hooks are set.
MortgageHooks& MortgageAnalysisHooks()
{
    static MortgageHooks hooks;
    return hooks;
}

// Builds the schedule rows for the mortgage and shows them in a modal, read-only table. The
// mortgage dialog uses this when no schedule hook is set.
void ShowPlainMortgageSchedule(QWidget* parent, const plan::Event& mortgage, float scenarioStartAge)
{
    const std::vector<MortgageScheduleRow> rows = fillMortgageSchedule(mortgage, scenarioStartAge);
    QDialog window(parent);
    window.setObjectName(QStringLiteral("moschedule"));
    window.setWindowTitle(QStringLiteral("Mortgage Schedule"));
    // The table and the button box are children of the stack window and are deleted with it. Each
    // item becomes owned by the table through `setItem`.
    auto* table = new QTableWidget(static_cast<int>(rows.size()), MortgageScheduleColumns, &window);
    table->setObjectName(QStringLiteral("schedule"));
    QStringList captions;
    // The captions are trimmed of surrounding spaces before they become column headers.
    for (const char* c : MortgageScheduleCaptions) captions << QString::fromLatin1(c).trimmed();
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto texts = rows[static_cast<std::size_t>(r)].texts();
        for (int c = 0; c < MortgageScheduleColumns; ++c) {
            // Each of the `MortgageScheduleColumns` texts of a row goes through ShownFigure and is
            // right-aligned.
            auto* item = new QTableWidgetItem(QString::fromStdString(ShownFigure(texts[static_cast<std::size_t>(c)])));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(close, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(table);
    layout->addWidget(close);
    window.resize(900, 480);
    // `exec` blocks until the window is closed, which keeps the stack window alive while it is
    // shown.
    window.exec();
}

namespace {

// Edits a mortgage event. checkAll serves Calculate, Schedule, both analyses and OK, and `store`
// adds the payment-account check.
class MortgageDialog : public EventDialog {
public:
    MortgageDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : EventDialog("Mortgage", "mortgage", 259, s, index, r, adding, parent)
    {
        description_ = addDescription();
        startAge_ = addNumber("Start Age", "startAge");
        payoffAge_ = addNumber("Payoff Age", "payoffAge");
        rate_ = addNumber("Rate %", "rate");
        amount_ = addNumber("Amount ", "amount");
        taxes_ = addNumber("Taxes", "taxes");
        closingCosts_ = addNumber("Closing Costs", "closingCosts");
        downPayment_ = addNumber("Down Payment / Equity", "downPayment");
        years_ = addNumber("No of Years", "years");
        appreciation_ = addNumber("Appreciation Rate %", "appreciation");
        sellAge_ = addNumber("Sell Age", "sellAge");
        sellingExpenses_ = addNumber("Percent of Selling Price at Sale %", "sellingExpenses");
        extra_ = addNumber("Accelerated Payment Monthly Amount", "extra");
        payment_ = addReadOnly("Monthly Payment", "payment");
        keepDown_ = addCheck("Do not withdraw down payment", "keepDownPayment");
        inflateTaxes_ = addCheck("Apply inflation rate to taxes", "inflateTaxes");
        fromStart_ = addCheck("Apply accelerated monthly payment starting at Mortgage Start Age", "extraFromStart");
        fromPlan_ =
            addCheck("Apply accelerated monthly payment starting at Initial Values Start Age", "extraFromPlanStart");
        paymentAccount_ = addCombo("Withdraw payments from account:", "paymentAccount");
        FillAccountCombo(paymentAccount_, s_, true);

        calculate_ = ActionButton("Calculate", "calculate");
        schedule_ = ActionButton("Schedule", "schedule");
        refinance_ = ActionButton("Do Refinancing Analysis", "refinance");
        accelerated_ = ActionButton("Do Accelerated Payment Analysis", "accelerated");
        // The four action buttons sit in a row in the dialog body, not in the button box.
        auto* actions = new QHBoxLayout;
        for (QPushButton* b : {calculate_, schedule_, refinance_, accelerated_}) actions->addWidget(b);
        body()->addLayout(actions);

        const plan::Mortgage& m = mortgage();
        if (filled()) {
            startAge_->setText(Shown("%-6.2f", event_.startAge));
            payoffAge_->setText(Shown("%-6.2f", event_.endAge));
            rate_->setText(Shown("%-6.2f", m.ratePercent));
            amount_->setText(Shown("%-12.2f", m.price));
            taxes_->setText(Shown("%-12.2f", m.propertyTax));
            closingCosts_->setText(Shown("%-12.2f", m.closingCosts));
            downPayment_->setText(Shown("%-12.2f", m.downPayment));
            years_->setText(QString::number(m.years));
            appreciation_->setText(Shown("%-6.2f", m.appreciationPercent));
            sellAge_->setText(Shown("%-6.2f", m.saleAge));
            sellingExpenses_->setText(Shown("%-6.2f", m.sellingExpensesPercent));
            extra_->setText(Shown("%-11.2f", m.acceleratedPayment));
            keepDown_->setChecked(m.keepDownPayment);
            inflateTaxes_->setChecked(m.inflatePropertyTax);
            fromStart_->setChecked(m.accelerated == plan::AcceleratedStart::AtMortgageStart);
            fromPlan_->setChecked(m.accelerated == plan::AcceleratedStart::AtPlanStart);
            // The stored payment is shown only when positive. The connections to recompute it are
            // made later, so filling the fields here leaves this value as shown until the user
            // edits one.
            if (m.monthlyPayment > 0) payment_->setText(QString::fromStdString(Money11(m.monthlyPayment)));
        }
        ChooseAccount(paymentAccount_, m.paymentAccount);
        if (paymentAccount_->currentIndex() < 0) paymentAccount_->setCurrentIndex(0);

        // At most one way of applying the extra payment.
        connect(fromStart_, &QCheckBox::toggled, this, [this](bool on) {
            if (on) fromPlan_->setChecked(false);
        });
        connect(fromPlan_, &QCheckBox::toggled, this, [this](bool on) {
            if (on) fromStart_->setChecked(false);
        });
        // As in the loan dialog, only these four fields change the payment, and it is recomputed
        // through PaymentOf without messages.
        for (QLineEdit* e : {rate_, amount_, downPayment_, years_})
            connect(e, &QLineEdit::textChanged, this, [this] {
                std::optional<float> p = PaymentOf(amount_, downPayment_, rate_, years_);
                payment_->setText(p ? QString::fromStdString(Money11(*p)) : QString());
            });
        connect(calculate_, &QPushButton::clicked, this, [this] { checkAll(); });
        // The schedule is shown only after every check has passed, for the event as just stored,
        // using the hook when one is set and the plain table otherwise.
        connect(schedule_, &QPushButton::clicked, this, [this] {
            if (!checkAll()) return;
            if (MortgageAnalysisHooks().schedule) MortgageAnalysisHooks().schedule(this, event_, s_.initial.startAge);
            else ShowPlainMortgageSchedule(this, event_, s_.initial.startAge);
        });
        // The analyses look at a mortgage already in the plan, when the calculators are there.
        refinance_->setEnabled(!adding_ && static_cast<bool>(MortgageAnalysisHooks().refinance));
        accelerated_->setEnabled(!adding_ && static_cast<bool>(MortgageAnalysisHooks().accelerated));
        connect(refinance_, &QPushButton::clicked, this, [this] {
            if (!checkAll()) return;
            // The refinance hook returns the index of the event it created. The dialog then closes
            // as cancelled and keeps that index for MortgageRefinanced. When the hook returns
            // nothing, the dialog stays open.
            if (std::optional<int> created = MortgageAnalysisHooks().refinance(this, event_, index_)) {
                reopenAt_ = created;
                reject();
            }
        });
        connect(accelerated_, &QPushButton::clicked, this, [this] {
            if (!checkAll()) return;
            // The analysis takes the whole term and works out itself the years still to run at
            // the plan's start (shortening the term here as well counted them off twice).
            MortgageAnalysisHooks().accelerated(this, event_);
        });
    }

    // The refinance calculator applied a refinancing: the dialog closed as cancelled and the
    // refinance event it created is to be opened.
    std::optional<int> reopenAt() const { return reopenAt_; }

protected:
    bool store() override
    {
        if (!checkAll()) return false;
        const plan::AccountRef paying = ChosenAccount(paymentAccount_);
        if (InAssetAllocation(s_, paying)) {
            refuse(AssetAllocationWarning, paymentAccount_);
            return false;
        }
        mortgage().paymentAccount = paying;
        return true;
    }

private:
    // Unlike the loan dialog, every field is read and checked before anything is written. A
    // refusal therefore leaves the event and the mortgage exactly as they were.
    bool checkAll()
    {
        storeDescription(description_);
        // Shows the message on the given field when there is one, and returns true so the caller
        // stops.
        auto wrong = [this](const std::optional<Message>& m, QLineEdit* field) {
            if (m) refuse(*m, field);
            return m.has_value();
        };
        std::optional<float> start = readAge(startAge_, Field::EventStartAge);
        if (!start) return false;
        std::optional<float> payoff = readAge(payoffAge_, Field::PayoffAge);
        if (!payoff) return false;
        if (wrong(CheckNotBefore(*start, *payoff, "Start Age", "Payoff Age", "PAYOFF AGE ERROR"), payoffAge_))
            return false;
        std::optional<float> rate = read(rate_, Field::LoanRate);
        if (!rate) return false;
        std::optional<float> amount = read(amount_, Field::EventAmount);
        if (!amount) return false;
        std::optional<float> taxes = read(taxes_, Field::PropertyTaxes);
        if (!taxes) return false;
        std::optional<float> closing = read(closingCosts_, Field::ClosingCosts);
        if (!closing) return false;
        std::optional<float> down = read(downPayment_, Field::MortgageDownPayment);
        if (!down) return false;
        if (wrong(CheckDownPayment(*amount, *down, "DOWN PAYMENT ERROR"), downPayment_)) return false;
        std::optional<float> years = read(years_, Field::LoanYears);
        if (!years) return false;
        std::optional<float> appreciation = read(appreciation_, Field::AppreciationRate);
        if (!appreciation) return false;
        std::optional<float> sell = readAge(sellAge_, Field::MortgageSellAge);
        if (!sell) return false;
        // A sale age of 0 means no sale and skips the check against the start age.
        if (*sell != 0.0f && wrong(CheckNotBefore(*start, *sell, "Start Age", "Sell Age", "AGE ERROR"), sellAge_))
            return false;
        std::optional<float> selling = read(sellingExpenses_, Field::SellingExpenses);
        if (!selling) return false;
        std::optional<float> extra = read(extra_, Field::AcceleratedPayment);
        if (!extra) return false;

        event_.startAge = *start;
        event_.endAge = *payoff;
        plan::Mortgage& m = mortgage();
        m.ratePercent = *rate;
        m.price = *amount;
        m.propertyTax = *taxes;
        m.closingCosts = *closing;
        m.downPayment = *down;
        m.years = static_cast<int>(*years);
        m.appreciationPercent = *appreciation;
        m.saleAge = *sell;
        m.sellingExpensesPercent = *selling;
        m.acceleratedPayment = *extra;
        m.keepDownPayment = keepDown_->isChecked();
        m.inflatePropertyTax = inflateTaxes_->isChecked();
        // Should both boxes somehow be checked, starting at the mortgage start wins. With neither
        // checked, the extra payment is not applied.
        m.accelerated = fromStart_->isChecked()  ? plan::AcceleratedStart::AtMortgageStart
                        : fromPlan_->isChecked() ? plan::AcceleratedStart::AtPlanStart
                                                 : plan::AcceleratedStart::None;
        // The payment uses the price, down payment, rate and whole years just stored, so the
        // schedule and analyses see the same figures.
        KeepWorkedOut(m.monthlyPayment, LoanPayment(m.price, m.downPayment, m.ratePercent, m.years));
        payment_->setText(QString::fromStdString(Money11(m.monthlyPayment)));
        return true;
    }

    plan::Mortgage& mortgage() { return detail<plan::Mortgage>(); }

    QLineEdit* description_;
    QLineEdit* startAge_;
    QLineEdit* payoffAge_;
    QLineEdit* rate_;
    QLineEdit* amount_;
    QLineEdit* taxes_;
    QLineEdit* closingCosts_;
    QLineEdit* downPayment_;
    QLineEdit* years_;
    QLineEdit* appreciation_;
    QLineEdit* sellAge_;
    QLineEdit* sellingExpenses_;
    QLineEdit* extra_;
    QLineEdit* payment_;
    QCheckBox* keepDown_;
    QCheckBox* inflateTaxes_;
    QCheckBox* fromStart_;
    QCheckBox* fromPlan_;
    QComboBox* paymentAccount_;
    QPushButton* calculate_;
    QPushButton* schedule_;
    QPushButton* refinance_;
    QPushButton* accelerated_;
    std::optional<int> reopenAt_;
};

} // namespace

std::unique_ptr<EventDialog> MakeMortgageDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                QWidget* parent)
{
    return std::make_unique<MortgageDialog>(s, index, r, adding, parent);
}

// Gives the index of the refinance event to open after a mortgage dialog closed. It returns
// nothing for any other kind of dialog, or when no refinancing was applied.
std::optional<int> MortgageRefinanced(const EventDialog* dialog)
{
    auto* m = dynamic_cast<const MortgageDialog*>(dialog);
    return m ? m->reopenAt() : std::nullopt;
}

} // namespace tv::app
