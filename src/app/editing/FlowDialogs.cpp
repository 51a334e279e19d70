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
    return combo->currentIndex() < 0;
}
const Message& MissingChoice(const QComboBox* combo)
{
    return combo->count() > 0 ? ChooseAccountFirst : NoAccountYet;
}

// The fields every flow of money has, in the order they are checked.
struct FlowFields {
    QLineEdit* description = nullptr;
    QLineEdit* startAge = nullptr;
    QLineEdit* endAge = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* applyRate = nullptr;
};

class FlowDialog : public EventDialog {
public:
    using EventDialog::EventDialog;

protected:
    void addFlowFields()
    {
        f_.description = addDescription();
        f_.startAge = addNumber("Start Age", "startAge");
        f_.endAge = addNumber("End Age", "endAge");
        f_.amount = addNumber("Amount", "amount", 12);
        f_.applyRate = addNumber("Apply Rate %", "applyRate");
        if (filled()) {
            f_.startAge->setText(Shown("%-6.2f", ev_.startAge));
            f_.endAge->setText(Shown("%-6.2f", ev_.endAge));
            f_.amount->setText(Shown("%-11.2f", ev_.amount));
            f_.applyRate->setText(Shown("%-6.2f", ev_.applyRate));
        }
    }

    // Start age, end age (unchecked for a one-time event), then amount and apply rate unless
    // `amountToo` is false.
    bool storeFlow(bool oneTime, bool endChecked, bool amountToo)
    {
        storeDescription(f_.description);
        std::optional<float> start = readAge(f_.startAge, Field::EventStartAge);
        if (!start) return false;
        ev_.startAge = *start;
        if (oneTime) {
            // A one-time event ends where it starts; a blank end age is kept as 0.
            if (BlankText(text8(f_.endAge, 1024))) {
                ev_.endAge = 0.0f;
            } else {
                std::optional<float> end = readAge(f_.endAge, Field::EventEndAge);
                if (!end) return false;
                ev_.endAge = *end;
            }
        } else if (endChecked) {
            std::optional<float> end = readAge(f_.endAge, Field::EventEndAge);
            if (!end) return false;
            if (auto wrong = CheckNotBefore(*start, *end, "Start Age", "End Age", "END AGE ERROR")) {
                refuse(*wrong, f_.endAge);
                return false;
            }
            ev_.endAge = *end;
        }
        if (!amountToo) return true;
        std::optional<float> amount = read(f_.amount, Field::EventAmount);
        if (!amount) return false;
        ev_.amount = *amount;
        std::optional<float> rate = read(f_.applyRate, Field::ApplyRate);
        if (!rate) return false;
        ev_.applyRate = *rate;
        return true;
    }

    FlowFields f_;
};

class WithdrawalDialog : public FlowDialog {
public:
    WithdrawalDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : FlowDialog("Withdrawal", "withdrawal", 516, s, index, r, adding, parent)
    {
        addFlowFields();
        smartMinimum_ = addNumber("Minimum smart withdrawal", "smartMinimum");
        account_ = addCombo("Withdrawal Account", "account");
        FillAccountCombo(account_, s_, true);
        oneTime_ = addCheck("One time only withdrawal", "oneTime");
        inflation_ = addCheck("Apply inflation rate to withdrawal", "inflation");
        smart_ = addCheck("Use smart withdrawal", "smart");

        budget_ = ev_.option == 1 && ev_.budgetNumber >= 1 && ev_.budgetNumber <= BudgetCount;
        if (filled()) {
            smartMinimum_->setText(Shown("%-11.2f", ev_.thirdAmount));
            oneTime_->setChecked(ev_.oneTime == 1);
            inflation_->setChecked(ev_.applyInflation == 1);
            smart_->setChecked(ev_.otherAccount == 1);
        }
        unsigned account = ev_.account != NoAccount && ev_.years == AccountChosenMark ? ev_.account : NoAccount;
        if (budget_) {
            // A budget's withdrawal: only the account is chosen here; the rest follows the budget.
            const Budget& b = s_.budgets[ev_.budgetNumber - 1];
            account = b.account < 0 ? NoAccount : static_cast<unsigned>(b.account);
            for (QWidget* w : std::initializer_list<QWidget*>{f_.description, f_.startAge, f_.endAge, f_.amount,
                                                                f_.applyRate, smartMinimum_, oneTime_, inflation_,
                                                                smart_})
                w->setEnabled(false);
        }
        ChooseAccount(account_, account);
        if (account_->currentIndex() < 0) account_->setCurrentIndex(0);
    }

protected:
    bool store() override
    {
        if (!budget_) {
            const bool oneTime = oneTime_->isChecked();
            if (!storeFlow(oneTime, true, true)) return false;
            std::optional<float> minimum = read(smartMinimum_, Field::SmartMinimum);
            if (!minimum) return false;
            if (smart_->isChecked()) {
                if (auto wrong = CheckSmartMinimum(ev_.amount, *minimum)) {
                    refuse(*wrong, smartMinimum_);
                    return false;
                }
            }
            ev_.thirdAmount = *minimum;
            ev_.oneTime = oneTime ? 1 : 0;
            ev_.applyInflation = inflation_->isChecked() ? 1 : 0;
            ev_.otherAccount = smart_->isChecked() ? 1 : 0;
        }
        const std::uint16_t account = ChosenAccount(account_);
        if (InAssetAllocation(s_, account)) {
            refuse(AssetAllocationWarning, account_);
            return false;
        }
        ev_.account = account;
        ev_.years = account == NoAccount ? 0 : AccountChosenMark;
        ev_.kind = EventWithdrawal;
        if (budget_) s_.budgets[ev_.budgetNumber - 1].account = account == NoAccount ? -1 : account;
        return true;
    }

private:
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
        addFlowFields();
        account_ = addCombo("Deposit to:", "account");
        FillAccountCombo(account_, s_, false);
        oneTime_ = addCheck("One time only deposit", "oneTime");
        inflation_ = addCheck("Apply inflation rate to deposits", "inflation");
        taxed_ = addCheck("Tax deposit at current tax rate", "taxed");
        if (filled()) {
            ChooseAccount(account_, ev_.account);
            oneTime_->setChecked(ev_.oneTime == 1);
            inflation_->setChecked(ev_.applyInflation == 1);
            taxed_->setChecked(ev_.otherAccount == 1);
        } else {
            // A new deposit names its account itself: none is taken for it.
            account_->setCurrentIndex(-1);
        }
    }

protected:
    bool store() override
    {
        const bool oneTime = oneTime_->isChecked();
        if (!storeFlow(oneTime, true, true)) return false;
        if (NoneChosen(account_)) {
            refuse(MissingChoice(account_), account_);
            return false;
        }
        ev_.account = ChosenAccount(account_);
        ev_.oneTime = oneTime ? 1 : 0;
        ev_.applyInflation = inflation_->isChecked() ? 1 : 0;
        ev_.otherAccount = taxed_->isChecked() ? 1 : 0;
        ev_.kind = EventDeposit;
        return true;
    }

private:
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
        addFlowFields();
        from_ = addCombo("From Account:", "fromAccount");
        FillAccountCombo(from_, s_, false);
        to_ = addCombo("To Account:", "toAccount");
        FillAccountCombo(to_, s_, false);
        oneTime_ = addCheck("One transaction only", "oneTime");
        inflation_ = addCheck("Apply inflation rate to transfer", "inflation");
        allFunds_ = addCheck("Transfer all funds at Start Age", "allFunds");
        if (filled()) {
            ChooseAccount(from_, ev_.otherAccount);
            ChooseAccount(to_, ev_.account);
            oneTime_->setChecked(ev_.oneTime == 1);
            inflation_->setChecked(ev_.applyInflation == 1);
            allFunds_->setChecked(ev_.allFunds == 1);
        } else {
            // A new transfer names both its accounts itself.
            from_->setCurrentIndex(-1);
            to_->setCurrentIndex(-1);
        }
        connect(allFunds_, &QCheckBox::toggled, this, [this](bool on) { allFundsToggled(on); });
        allFundsToggled(allFunds_->isChecked());
    }

protected:
    bool store() override
    {
        const bool oneTime = oneTime_->isChecked() && !allFunds_->isChecked();
        const bool allFunds = allFunds_->isChecked();
        if (!storeFlow(oneTime, !allFunds, !allFunds)) return false;
        for (QComboBox* combo : {from_, to_}) {
            if (NoneChosen(combo)) {
                refuse(MissingChoice(combo), combo);
                return false;
            }
        }
        if (auto same = CheckTransferAccounts(ChosenAccount(from_), ChosenAccount(to_))) {
            refuse(*same, to_);
            return false;
        }
        ev_.otherAccount = ChosenAccount(from_);
        ev_.account = ChosenAccount(to_);
        ev_.oneTime = oneTime_->isChecked() ? 1 : 0;
        ev_.applyInflation = inflation_->isChecked() ? 1 : 0;
        ev_.allFunds = allFunds ? 1 : 0;
        ev_.kind = EventTransfer;
        return true;
    }

private:
    // Moving everything at the start age has no amount, rate, end or repetition of its own.
    void allFundsToggled(bool on)
    {
        for (QWidget* w : std::initializer_list<QWidget*>{f_.amount, f_.applyRate, f_.endAge, oneTime_, inflation_})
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
