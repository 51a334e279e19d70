// Withdrawal, deposit and transfer: money moved every year between two ages (or once).
#include "app/editing/EventDialog.h"

#include "model/NumberText.h"
#include "model/PlanRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cmath>

namespace tv::app {

namespace {

const Message NoAccountYet{"Account Warning", "There are no accounts yet. Please add an account first."};
const Message ChooseAccountFirst{"Account Warning", "Please choose the account this event uses."};

// Refused when nothing is chosen in `combo`: a new event names its accounts itself, none is taken
// for it.
bool NoneChosen(const QComboBox* combo)
{
    // Index -1 means nothing is chosen: the new deposit and transfer dialogs start that way, and
    // an empty list reports it too.
    return combo->currentIndex() < 0;
}
const Message& MissingChoice(const QComboBox* combo)
{
    // An empty list means the scenario has no accounts, so the message asks to add one rather than
    // choose one.
    return combo->count() > 0 ? ChooseAccountFirst : NoAccountYet;
}

// The fields every flow of money has, in the order they are checked.
struct FlowFields {
    QLineEdit* description = nullptr;
    QLineEdit* startAge = nullptr;
    QLineEdit* endAge = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* growthRate = nullptr;
};

// The base of the three flow dialogs. addFlowFields builds the shared fields into f_. storeFlow
// reads them back, and each subclass's store() calls it before checking its own fields.
class FlowDialog : public EventDialog {
public:
    using EventDialog::EventDialog;

protected:
    // The fields of a flow whose yearly amount is `amount` and changes by `growth`.
    void addFlowFields(float amount, const plan::Growth& growth)
    {
        f_.description = addDescription();
        f_.startAge = addNumber("Start Age", "startAge");
        f_.endAge = addNumber("End Age", "endAge");
        f_.amount = addNumber("Amount", "amount", 12);
        f_.growthRate = addNumber("Apply Rate %", "applyRate");
        // Only a filled record shows values; a new event leaves every number field blank.
        if (filled()) {
            // Shown drops the format's padding, e.g. 65.5 with "%-6.2f" shows "65.50".
            f_.startAge->setText(Shown("%-6.2f", event_.startAge));
            f_.endAge->setText(Shown("%-6.2f", event_.endAge));
            f_.amount->setText(Shown("%-11.2f", amount));
            f_.growthRate->setText(Shown("%-6.2f", growth.applyRatePercent));
        }
    }

    // Start age, end age (unchecked for a one-time event), then amount and apply rate unless
    // `amountToo` is false.
    bool storeFlow(bool oneTime, bool endChecked, bool amountToo, float& amountOut, plan::Growth& growth)
    {
        storeDescription(f_.description);
        // readAge range-checks the typed age, then cuts it to whole years.
        std::optional<float> start = readAge(f_.startAge, Field::EventStartAge);
        if (!start) return false;
        event_.startAge = *start;
        if (oneTime) {
            // A one-time event ends where it starts; a blank end age is kept as 0.
            if (BlankText(text8(f_.endAge, 1024))) {
                event_.endAge = 0.0f;
            } else {
                // A typed end age is range-checked but not compared with the start age; only
                // repeating events check the order.
                std::optional<float> end = readAge(f_.endAge, Field::EventEndAge);
                if (!end) return false;
                event_.endAge = *end;
            }
        } else if (endChecked) {
            std::optional<float> end = readAge(f_.endAge, Field::EventEndAge);
            if (!end) return false;
            // Any message from CheckNotBefore refuses the pair, and the end field takes the focus.
            if (auto wrong = CheckNotBefore(*start, *end, "Start Age", "End Age", "END AGE ERROR")) {
                refuse(*wrong, f_.endAge);
                return false;
            }
            event_.endAge = *end;
        }
        // With amountToo false, amountOut and the growth rate keep their earlier values.
        if (!amountToo) return true;
        // Each value goes into its output as soon as it passes, so a refused rate leaves the new
        // amount in event_; the scenario sees event_ only after store() succeeds.
        std::optional<float> amount = read(f_.amount, Field::EventAmount);
        if (!amount) return false;
        amountOut = *amount;
        std::optional<float> rate = read(f_.growthRate, Field::ApplyRate);
        if (!rate) return false;
        growth.applyRatePercent = *rate;
        return true;
    }

    FlowFields f_;
};

class WithdrawalDialog : public FlowDialog {
public:
    WithdrawalDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : FlowDialog("Withdrawal", "withdrawal", 516, s, index, r, adding, parent)
    {
        // A budget's withdrawal: only the account is chosen here; the rest follows the budget.
        const auto* paying = std::get_if<plan::BudgetWithdrawal>(&event_.detail);
        // A BudgetWithdrawal is handled as a budget's only with a number from 1 to BudgetCount.
        // Any other number falls through to the plain path, where withdrawal() replaces the detail
        // with Withdrawal defaults.
        budget_ = paying && paying->budget >= 1 && paying->budget <= BudgetCount;
        // For a budget the shown values come from an empty Withdrawal, apart from the budget's
        // amount; calling withdrawal() here would replace the budget detail.
        const plan::Withdrawal shown = budget_ ? plan::Withdrawal{} : withdrawal();
        addFlowFields(budget_ ? paying->amount : shown.amount, shown.growth);
        smartMinimum_ = addNumber("Minimum smart withdrawal", "smartMinimum");
        account_ = addCombo("Withdrawal Account", "account");
        FillAccountCombo(account_, s_, true);
        oneTime_ = addCheck("One time only withdrawal", "oneTime");
        inflation_ = addCheck("Apply inflation rate to withdrawal", "inflation");
        smart_ = addCheck("Use smart withdrawal", "smart");

        if (filled() && !budget_) {
            smartMinimum_->setText(Shown("%-11.2f", shown.smartMinimum));
            oneTime_->setChecked(shown.growth.oneTime);
            inflation_->setChecked(shown.growth.inflate);
            smart_->setChecked(shown.smart);
        }
        // A budget's list shows the budget's own account when it is non-negative, and none
        // otherwise; the event's own account is not read.
        plan::AccountRef account = budget_ ? std::nullopt : shown.account;
        if (budget_) {
            // Budget numbers are 1-based: budget 1 is s_.budgets[0].
            const Budget& b = s_.budgets[paying->budget - 1];
            if (b.account >= 0) account = static_cast<plan::AccountId>(b.account);
            // Every field but the account list is disabled, and store() does not read them for a
            // budget.
            for (QWidget* w : std::initializer_list<QWidget*>{f_.description, f_.startAge, f_.endAge, f_.amount,
                                                                f_.growthRate, smartMinimum_, oneTime_, inflation_,
                                                                smart_})
                w->setEnabled(false);
        }
        ChooseAccount(account_, account);
        // When nothing got selected, the first entry is taken, which in this list is "No
        // Selection".
        if (account_->currentIndex() < 0) account_->setCurrentIndex(0);
    }

protected:
    bool store() override
    {
        if (!budget_) {
            plan::Withdrawal& w = withdrawal();
            // Read once so storeFlow and the stored flag agree.
            const bool oneTime = oneTime_->isChecked();
            if (!storeFlow(oneTime, true, true, w.amount, w.growth)) return false;
            std::optional<float> minimum = read(smartMinimum_, Field::SmartMinimum);
            if (!minimum) return false;
            // The minimum is always range-checked and stored, but it is compared with the amount
            // only while smart withdrawal is on.
            if (smart_->isChecked()) {
                if (auto wrong = CheckSmartMinimum(w.amount, *minimum)) {
                    refuse(*wrong, smartMinimum_);
                    return false;
                }
            }
            w.smartMinimum = *minimum;
            w.growth.oneTime = oneTime;
            w.growth.inflate = inflation_->isChecked();
            w.smart = smart_->isChecked();
        }
        const plan::AccountRef account = ChosenAccount(account_);
        // Checked for budget and plain withdrawals alike; "No Selection" passes unless
        // InAssetAllocation says otherwise.
        if (InAssetAllocation(s_, account)) {
            refuse(AssetAllocationWarning, account_);
            return false;
        }
        if (budget_) {
            plan::BudgetWithdrawal& b = detail<plan::BudgetWithdrawal>();
            b.account = account;
            // The budget's own account changes too, with -1 for none, the encoding the constructor
            // reads back. This writes to the scenario inside store(); no later check can refuse.
            s_.budgets[b.budget - 1].account = account ? static_cast<std::int32_t>(*account) : -1;
        } else {
            withdrawal().account = account;
        }
        return true;
    }

private:
    plan::Withdrawal& withdrawal() { return detail<plan::Withdrawal>(); }

    QLineEdit* smartMinimum_;
    QComboBox* account_;
    QCheckBox* oneTime_;
    QCheckBox* inflation_;
    QCheckBox* smart_;
    bool budget_ = false;
};

class DepositDialog : public FlowDialog {
public:
    DepositDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : FlowDialog("Deposit", "income", 257, s, index, r, adding, parent)
    {
        // deposit() turns a detail of another kind into a default Deposit, but those defaults are
        // shown only for a filled record.
        const plan::Deposit& d = deposit();
        addFlowFields(d.amount, d.growth);
        account_ = addCombo("Deposit to:", "account");
        // This list has no "No Selection" entry, because a deposit must name an account.
        FillAccountCombo(account_, s_, false);
        oneTime_ = addCheck("One time only deposit", "oneTime");
        inflation_ = addCheck("Apply inflation rate to deposits", "inflation");
        taxed_ = addCheck("Tax deposit at current tax rate", "taxed");
        if (filled()) {
            ChooseAccount(account_, d.account);
            oneTime_->setChecked(d.growth.oneTime);
            inflation_->setChecked(d.growth.inflate);
            taxed_->setChecked(d.taxed);
        } else {
            // A new deposit names its account itself: none is taken for it.
            account_->setCurrentIndex(-1);
        }
    }

protected:
    bool store() override
    {
        plan::Deposit& d = deposit();
        const bool oneTime = oneTime_->isChecked();
        if (!storeFlow(oneTime, true, true, d.amount, d.growth)) return false;
        // Checked after the flow fields, so a wrong number is reported before a missing account.
        if (NoneChosen(account_)) {
            refuse(MissingChoice(account_), account_);
            return false;
        }
        d.account = ChosenAccount(account_);
        d.growth.oneTime = oneTime;
        d.growth.inflate = inflation_->isChecked();
        d.taxed = taxed_->isChecked();
        return true;
    }

private:
    plan::Deposit& deposit() { return detail<plan::Deposit>(); }

    QComboBox* account_;
    QCheckBox* oneTime_;
    QCheckBox* inflation_;
    QCheckBox* taxed_;
};

class TransferDialog : public FlowDialog {
public:
    TransferDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : FlowDialog("Transfer", "transfer", 261, s, index, r, adding, parent)
    {
        // transfer() likewise replaces a detail of another kind with Transfer defaults.
        const plan::Transfer& x = transfer();
        addFlowFields(x.amount, x.growth);
        from_ = addCombo("From Account:", "fromAccount");
        FillAccountCombo(from_, s_, false);
        to_ = addCombo("To Account:", "toAccount");
        FillAccountCombo(to_, s_, false);
        oneTime_ = addCheck("One transaction only", "oneTime");
        inflation_ = addCheck("Apply inflation rate to transfer", "inflation");
        allFunds_ = addCheck("Transfer all funds at Start Age", "allFunds");
        if (filled()) {
            ChooseAccount(from_, x.from);
            ChooseAccount(to_, x.to);
            oneTime_->setChecked(x.growth.oneTime);
            inflation_->setChecked(x.growth.inflate);
            allFunds_->setChecked(x.allFunds);
        } else {
            // A new transfer names both its accounts itself.
            from_->setCurrentIndex(-1);
            to_->setCurrentIndex(-1);
        }
        // Connected after the check is loaded, then applied once, so the enabled state matches a
        // stored all-funds transfer.
        connect(allFunds_, &QCheckBox::toggled, this, [this](bool on) { allFundsToggled(on); });
        allFundsToggled(allFunds_->isChecked());
    }

protected:
    bool store() override
    {
        plan::Transfer& x = transfer();
        // While all funds is on, the dates are read as not one-time, and the end age, amount and
        // rate are skipped. The oneTime flag stored below still takes the box's own state.
        const bool oneTime = oneTime_->isChecked() && !allFunds_->isChecked();
        const bool allFunds = allFunds_->isChecked();
        if (!storeFlow(oneTime, !allFunds, !allFunds, x.amount, x.growth)) return false;
        // The From list is checked before the To list, and the first empty one takes the focus.
        for (QComboBox* combo : {from_, to_}) {
            if (NoneChosen(combo)) {
                refuse(MissingChoice(combo), combo);
                return false;
            }
        }
        const plan::AccountRef from = ChosenAccount(from_);
        const plan::AccountRef to = ChosenAccount(to_);
        // Neither list has a "No Selection" entry and both have a choice here, so both references
        // hold an account. A message from CheckTransferAccounts puts the focus on the To list.
        if (auto same = CheckTransferAccounts(*from, *to)) {
            refuse(*same, to_);
            return false;
        }
        x.from = from;
        x.to = to;
        x.growth.oneTime = oneTime_->isChecked();
        x.growth.inflate = inflation_->isChecked();
        x.allFunds = allFunds;
        return true;
    }

private:
    plan::Transfer& transfer() { return detail<plan::Transfer>(); }

    // Moving everything at the start age has no amount, rate, end or repetition of its own.
    void allFundsToggled(bool on)
    {
        // Disabled fields keep their text and checks while store() skips them.
        for (QWidget* w : std::initializer_list<QWidget*>{f_.amount, f_.growthRate, f_.endAge, oneTime_, inflation_})
            w->setEnabled(!on);
    }

    QComboBox* from_;
    QComboBox* to_;
    QCheckBox* oneTime_;
    QCheckBox* inflation_;
    QCheckBox* allFunds_;
};

} // namespace

std::unique_ptr<EventDialog> MakeWithdrawalDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                  QWidget* parent)
{
    // Each factory hands a new dialog to the caller as its owner; MakeEventDialog picks among them
    // by command.
    return std::make_unique<WithdrawalDialog>(s, index, r, adding, parent);
}

std::unique_ptr<EventDialog> MakeDepositDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                               QWidget* parent)
{
    return std::make_unique<DepositDialog>(s, index, r, adding, parent);
}

std::unique_ptr<EventDialog> MakeTransferDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                QWidget* parent)
{
    return std::make_unique<TransferDialog>(s, index, r, adding, parent);
}

} // namespace tv::app
