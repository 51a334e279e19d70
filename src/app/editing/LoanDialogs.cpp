// Loan and credit-card debt.
#include "app/editing/EventDialog.h"

#include "calculators/CardPayoff.h"
#include "engine/MoneyText.h"
#include "model/FieldRules.h"
#include "model/PlanRules.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace tv::app {

namespace {

// Chosen by `store` depending on whether the deposit list has any entries at all.
const Message NoAccountYet{"Account Warning", "There are no accounts yet. Please add an account first."};
const Message ChooseAccountFirst{"Account Warning", "Please choose the account the loan is paid into."};

// Edits a loan event. checkAll reads and stores the figures, serving both the Calculate button and
// OK, and `store` adds the checks on the deposit and payment accounts.
class LoanDialog : public EventDialog {
public:
    LoanDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : EventDialog("Loan", "loan", 260, s, index, r, adding, parent)
    {
        description_ = addDescription();
        startAge_ = addNumber("Start Age", "startAge");
        payoffAge_ = addNumber("Payoff Age", "payoffAge");
        rate_ = addNumber("Rate %", "rate");
        amount_ = addNumber("Amount", "amount");
        downPayment_ = addNumber("Down Payment", "downPayment");
        sellAge_ = addNumber("Sell asset age", "sellAge");
        years_ = addNumber("No of Years", "years");
        payment_ = addReadOnly("Monthly Payment", "payment");
        account_ = addCombo("Deposit to:", "account");
        // The deposit list and the payment list are filled with different flags, so they may not
        // offer the same accounts.
        FillAccountCombo(account_, s_, false);
        paymentAccount_ = addCombo("Withdrawal payments from account:", "paymentAccount");
        FillAccountCombo(paymentAccount_, s_, true);
        calculate_ = ActionButton("Calculate", "calculate");
        buttons()->addButton(calculate_, QDialogButtonBox::ActionRole);

        // `l` is the loan part of the event being edited. Only a filled event puts its figures
        // into the fields, but the payment account is looked up either way.
        const plan::Loan& l = loan();
        if (filled()) {
            startAge_->setText(Shown("%-6.2f", event_.startAge));
            payoffAge_->setText(Shown("%-6.2f", event_.endAge));
            rate_->setText(Shown("%-6.2f", l.ratePercent));
            amount_->setText(Shown("%-12.2f", l.amount));
            downPayment_->setText(Shown("%-12.2f", l.downPayment));
            sellAge_->setText(Shown("%-6.2f", l.saleAge));
            years_->setText(QString::number(l.years));
            ChooseAccount(account_, l.depositAccount);
        }
        ChooseAccount(paymentAccount_, l.paymentAccount);
        // When no payment account ends up selected, the first entry is taken, so `store` always
        // has one to check.
        if (paymentAccount_->currentIndex() < 0) paymentAccount_->setCurrentIndex(0);
        // A new loan names the account it is paid into itself: none is taken for it.
        if (!filled()) account_->setCurrentIndex(-1);
        connect(calculate_, &QPushButton::clicked, this, [this] { checkAll(); });
        // Only these four fields feed the payment. Ages and the sale age do not change it, so
        // editing them does not redraw the payment.
        for (QLineEdit* e : {rate_, amount_, downPayment_, years_})
            connect(e, &QLineEdit::textChanged, this, [this] { showPayment(); });
        // Shows the payment for the figures filled in above. Connections made after the fields
        // were filled do not fire for that filling.
        showPayment();
    }

protected:
    // Runs every field check first, then requires a deposit account and refuses a payment account
    // that is in the asset allocation.
    bool store() override
    {
        if (!checkAll()) return false;
        if (account_->currentIndex() < 0) {
            // With entries in the list the user is asked to choose one; with an empty list the
            // message says there are no accounts yet.
            refuse(account_->count() > 0 ? ChooseAccountFirst : NoAccountYet, account_);
            return false;
        }
        const plan::AccountRef paying = ChosenAccount(paymentAccount_);
        if (InAssetAllocation(s_, paying)) {
            refuse(AssetAllocationWarning, paymentAccount_);
            return false;
        }
        plan::Loan& l = loan();
        l.depositAccount = ChosenAccount(account_);
        // The rate of the account the loan is paid into, as it stands when the loan is entered.
        const int at = l.depositAccount ? AccountIndexById(s_, *l.depositAccount) : -1;
        l.depositAccountRatePercent = at < 0 ? 0.0f : s_.account(at).initialRate;
        l.paymentAccount = paying;
        return true;
    }

private:
    // Every check in order; stores the values and shows the payment. Calculate stops here.
    bool checkAll()
    {
        storeDescription(description_);
        std::optional<float> start = readAge(startAge_, Field::EventStartAge);
        if (!start) return false;
        event_.startAge = *start;
        std::optional<float> payoff = readAge(payoffAge_, Field::PayoffAge);
        if (!payoff) return false;
        if (auto wrong = CheckNotBefore(*start, *payoff, "Start Age", "Payoff Age", "PAYOFF AGE ERROR")) {
            refuse(*wrong, payoffAge_);
            return false;
        }
        event_.endAge = *payoff;
        plan::Loan& l = loan();
        std::optional<float> rate = read(rate_, Field::LoanRate);
        if (!rate) return false;
        l.ratePercent = *rate;
        std::optional<float> amount = read(amount_, Field::EventAmount);
        if (!amount) return false;
        l.amount = *amount;
        std::optional<float> down = read(downPayment_, Field::LoanDownPayment);
        if (!down) return false;
        if (auto wrong = CheckDownPayment(*amount, *down, "AMOUNT ERROR")) {
            refuse(*wrong, downPayment_);
            return false;
        }
        l.downPayment = *down;
        std::optional<float> sell = readAge(sellAge_, Field::LoanSellAge);
        if (!sell) return false;
        // A sale age of 0 means no sale and skips the check. Any other value must not come before
        // the start age.
        if (*sell != 0.0f) {
            if (auto wrong = CheckNotBefore(*start, *sell, "Start Age", "Sell asset age", "SELL AGE ERROR")) {
                refuse(*wrong, sellAge_);
                return false;
            }
        }
        l.saleAge = *sell;
        std::optional<float> years = read(years_, Field::LoanYears);
        if (!years) return false;
        // The years are truncated to a whole number, so 15.9 is stored as 15.
        l.years = static_cast<int>(*years);
        // The payment is worked out from the stored figures, with the down payment already checked
        // against the amount.
        KeepWorkedOut(l.monthlyPayment, LoanPayment(l.amount, l.downPayment, l.ratePercent, l.years));
        payment_->setText(QString::fromStdString(Money11(l.monthlyPayment)));
        return true;
    }

    // The payment follows the fields as they are typed, while they hold usable values.
    void showPayment()
    {
        // PaymentOf reads the fields without any message, so typing never opens a warning. While
        // any of the four fields is unreadable, the payment field is left empty.
        std::optional<float> p = PaymentOf(amount_, downPayment_, rate_, years_);
        payment_->setText(p ? QString::fromStdString(Money11(*p)) : QString());
    }

    plan::Loan& loan() { return detail<plan::Loan>(); }

    QLineEdit* description_;
    QLineEdit* startAge_;
    QLineEdit* payoffAge_;
    QLineEdit* rate_;
    QLineEdit* amount_;
    QLineEdit* downPayment_;
    QLineEdit* sellAge_;
    QLineEdit* years_;
    QLineEdit* payment_;
    QComboBox* account_;
    QComboBox* paymentAccount_;
    QPushButton* calculate_;
};

// Serves both the credit-card debt event and a stand-alone calculator (`calculator_`). In
// calculator mode the description, ages and account are neither read nor stored.
class CreditCardDialog : public EventDialog {
public:
    CreditCardDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, bool calculator, QWidget* parent)
        : EventDialog("Credit Card Debt", "ccard", 1586, s, index, r, adding, parent), calculator_(calculator)
    {
        description_ = addDescription("Company");
        balance_ = addNumber("Balance", "balance");
        rate_ = addNumber("Rate %", "rate");
        startAge_ = addNumber("Start Age", "startAge");
        payoffAge_ = addNumber("Payoff Age", "payoffAge");
        payment_ = addNumber("Monthly Payments", "payment");
        purchases_ = addNumber("Monthly Purchases", "purchases");
        account_ = addCombo("Withdraw payments from account:", "account");
        FillAccountCombo(account_, s_, true);
        months_ = addReadOnly("Months", "months");
        yearsOut_ = addReadOnly("Years", "years");
        interest_ = addReadOnly("Total Interest", "totalInterest");
        calculate_ = ActionButton("Calculate", "calculate");
        buttons()->addButton(calculate_, QDialogButtonBox::ActionRole);

        const plan::CreditCard& c = card();
        if (filled()) {
            balance_->setText(Shown("%-12.2f", c.balance));
            rate_->setText(Shown("%-6.2f", c.ratePercent));
            startAge_->setText(Shown("%-6.2f", event_.startAge));
            payoffAge_->setText(Shown("%-6.2f", event_.endAge));
            payment_->setText(Shown("%-12.2f", c.monthlyPayment));
            purchases_->setText(Shown("%-12.2f", c.monthlyCharges));
        }
        ChooseAccount(account_, c.paymentAccount);
        if (account_->currentIndex() < 0) account_->setCurrentIndex(0);
        // The calculator gets its own object name, and the fields it ignores are disabled so they
        // cannot be edited.
        if (calculator_) {
            setObjectName(QStringLiteral("ccardcalc"));
            for (QWidget* w : std::initializer_list<QWidget*>{description_, startAge_, payoffAge_, account_})
                w->setEnabled(false);
        }
        // The Calculate button runs the same checks and simulation as OK, so the results show
        // without closing the dialog.
        connect(calculate_, &QPushButton::clicked, this, [this] { checkAndSimulate(); });
    }

protected:
    bool store() override
    {
        if (!checkAndSimulate()) return false;
        if (calculator_) return true; // the calculator stores nothing
        const plan::AccountRef account = ChosenAccount(account_);
        if (InAssetAllocation(s_, account)) {
            refuse(AssetAllocationWarning, account_);
            return false;
        }
        card().paymentAccount = account;
        return true;
    }

private:
    // Clears the results, reads and checks the figures, runs the payoff simulation, shows its
    // months, years and interest, and stores the figures in the card.
    bool checkAndSimulate()
    {
        // Answers of earlier figures must not stand beside figures that are refused.
        months_->clear();
        yearsOut_->clear();
        interest_->clear();
        // These four are set only after all four reads below have passed.
        float balance, rate, payment, purchases;
        if (!calculator_) {
            storeDescription(description_);
            std::optional<float> start = readAge(startAge_, Field::EventStartAge);
            if (!start) return false;
            // The start age is compared with the whole years of the plan's start age. With a plan
            // start of 45.7, a start of 45.2 passes and 44.9 is refused.
            if (*start < std::trunc(s_.initial.startAge)) {
                refuse(Message{"START AGE ERROR",
                               "The Start Age must be equal or greater than the Initial Values Start Age!"},
                       startAge_);
                return false;
            }
            event_.startAge = *start;
            std::optional<float> payoff = readAge(payoffAge_, Field::PayoffAge);
            if (!payoff) return false;
            if (auto wrong = CheckNotBefore(*start, *payoff, "Start Age", "Payoff Age", "PAYOFF AGE ERROR")) {
                refuse(*wrong, payoffAge_);
                return false;
            }
            event_.endAge = *payoff;
        }
        // The calculator reads the same four numbers by the same rules: a typing mistake is
        // refused there too rather than worked out as another number.
        std::optional<float> r = read(rate_, Field::LoanRate);
        if (!r) return false;
        std::optional<float> b = read(balance_, Field::CardBalance);
        if (!b) return false;
        std::optional<float> p = read(payment_, Field::CardPayment);
        if (!p) return false;
        std::optional<float> u = read(purchases_, Field::CardPurchases);
        if (!u) return false;
        balance = *b;
        rate = *r;
        payment = *p;
        purchases = *u;
        // A message from CheckCardPayment stops before the simulation runs and points at the
        // payment field.
        if (auto never = CheckCardPayment(balance, rate, payment, purchases)) {
            refuse(*never, payment_);
            return false;
        }
        const CardPayoff result = SimulateCardPayoff(balance, rate, payment, purchases);
        // Months become years by dividing by 12, so 30 months show as 2.50.
        const float years = static_cast<float>(result.months) / 12.0f;
        months_->setText(QString::number(result.months));
        yearsOut_->setText(Shown("%-5.2f", years));
        // The interest is formatted to two decimals before ShownFigure turns it into the shown
        // text.
        interest_->setText(QString::fromStdString(ShownFigure(Format("%.2f", static_cast<double>(result.interest)))));
        // The figures go into the card even in calculator mode. There the card belongs to the
        // blank event made by MakeCreditCardCalculator.
        plan::CreditCard& c = card();
        c.balance = balance;
        c.ratePercent = rate;
        c.monthlyPayment = payment;
        c.monthlyCharges = purchases;
        KeepWorkedOut(c.payoffYears, years);
        KeepWorkedOut(c.payoffMonths, static_cast<float>(result.months));
        KeepWorkedOut(c.totalInterest, result.interest);
        return true;
    }

    plan::CreditCard& card() { return detail<plan::CreditCard>(); }

    bool calculator_;
    QLineEdit* description_;
    QLineEdit* balance_;
    QLineEdit* rate_;
    QLineEdit* startAge_;
    QLineEdit* payoffAge_;
    QLineEdit* payment_;
    QLineEdit* purchases_;
    QComboBox* account_;
    QLineEdit* months_;
    QLineEdit* yearsOut_;
    QLineEdit* interest_;
    QPushButton* calculate_;
};

} // namespace

// Works out the loan payment from four fields without showing any message. Loan and mortgage
// dialogs both use it to update the payment as the user types.
std::optional<float> PaymentOf(const QLineEdit* amount, const QLineEdit* downPayment, const QLineEdit* rate,
                               const QLineEdit* years)
{
    auto value = [](const QLineEdit* e, Field rule) { return ReadField(rule, render::Text8FromQt(e->text(), 1024)).value; };
    std::optional<float> a = value(amount, Field::EventAmount);
    std::optional<float> d = value(downPayment, Field::LoanDownPayment);
    std::optional<float> r = value(rate, Field::LoanRate);
    std::optional<float> y = value(years, Field::LoanYears);
    // Any unreadable field, or a down payment above the amount, gives no payment. A down payment
    // equal to the amount passes this test.
    if (!a || !d || !r || !y || *d > *a) return std::nullopt;
    float p = LoanPayment(*a, *d, *r, static_cast<int>(*y));
    // A payment that is not finite is dropped, so the field is left empty instead of showing it.
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

std::unique_ptr<EventDialog> MakeLoanDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                            QWidget* parent)
{
    return std::make_unique<LoanDialog>(s, index, r, adding, parent);
}

std::unique_ptr<EventDialog> MakeCreditCardDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                  QWidget* parent)
{
    return std::make_unique<CreditCardDialog>(s, index, r, adding, false, parent);
}

// The calculator edits a blank event of kind EventEmpty at index -1 as a new one, with
// `calculator` set.
std::unique_ptr<EventDialog> MakeCreditCardCalculator(Scenario& s, QWidget* parent)
{
    ScenarioEvent blank{};
    blank.kind = EventEmpty;
    return std::make_unique<CreditCardDialog>(s, -1, blank, true, true, parent);
}

} // namespace tv::app
