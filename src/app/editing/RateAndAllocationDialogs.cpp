// Fundamentals (a change of the tax, inflation and one account's rate) and the asset-allocation
// withdrawal.
#include "app/editing/EventDialog.h"

#include "app/accounts/AccountRateDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace tv::app {

namespace {

// Edits a rate-change event: its start age, tax and inflation rates, and a new rate for one
// account. The new rate is set through the account rate dialog on a copy of the scenario and held
// in chosen_ and rate_ until store() writes them into the event.
class FundamentalsDialog : public EventDialog {
public:
    FundamentalsDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : EventDialog("Fundamentals", "fundamentals", 262, s, index, r, adding, parent)
    {
        QLineEdit* description = addDescription();
        description_ = description;
        startAge_ = addNumber("Start Age", "startAge");
        taxRate_ = addNumber("Tax Rate %", "taxRate");
        inflationRate_ = addNumber("Inflation Rate %", "inflationRate");
        account_ = addCombo("Select account.", "account");
        FillAccountCombo(account_, s_, true);
        // The filter lets a double-click on the account list open the rate dialog, just as the
        // button does.
        account_->installEventFilter(this);
        change_ = addButton("Press to change selected account's rate", "changeRate");
        accountRate_ = addReadOnly("New account rate %", "accountRate");

        plan::RateChange& c = change();
        if (filled()) {
            startAge_->setText(Shown("%-6.2f", event_.startAge));
            // An existing event reloads its account and rate, so rateOf() shows the stored new
            // rate for that account.
            chosen_ = c.account;
            rate_ = c.accountRatePercent;
        } else {
            // A new change starts from the plan's own rates (Initial Values): the table's other
            // changes are in whatever order the last run left them, not the order of ages.
            c.taxPercent = s_.initial.taxRate;
            c.inflationPercent = s_.initial.inflationRate;
        }
        taxRate_->setText(Shown("%-6.2f", c.taxPercent));
        inflationRate_->setText(Shown("%-6.2f", c.inflationPercent));
        ChooseAccount(account_, chosen_);
        // Falls back to the first entry when no account was chosen or the chosen one is not in the
        // list.
        if (account_->currentIndex() < 0) account_->setCurrentIndex(0);
        showRate();
        connect(change_, &QPushButton::clicked, this, [this] { changeRate(); });
        connect(account_, &QComboBox::currentIndexChanged, this, [this] { showRate(); });
    }

protected:
    // The double-click is consumed (returns true) so the combo box does not act on it as well;
    // other events go to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == account_ && event->type() == QEvent::MouseButtonDblClick) {
            changeRate();
            return true;
        }
        return EventDialog::eventFilter(watched, event);
    }

    // Reads the fields in order and returns false at the first that does not read, before the
    // account fields are set. On success the change takes effect at a single age, because the end
    // age equals the start age.
    bool store() override
    {
        storeDescription(description_);
        std::optional<float> start = readAge(startAge_, Field::EventStartAge);
        if (!start) return false;
        event_.startAge = *start;
        plan::RateChange& c = change();
        std::optional<float> tax = read(taxRate_, Field::RateChangeTaxRate);
        if (!tax) return false;
        c.taxPercent = *tax;
        std::optional<float> inflation = read(inflationRate_, Field::RateChangeInflationRate);
        if (!inflation) return false;
        c.inflationPercent = *inflation;
        const plan::AccountRef account = ChosenAccount(account_);
        c.account = account;
        // With no account chosen the reference is empty and the rate is 0.
        c.accountRatePercent = account ? rateOf(*account) : 0.0f;
        event_.endAge = event_.startAge;
        return true;
    }

private:
    plan::RateChange& change() { return detail<plan::RateChange>(); }

    // The new rate for the chosen account: the one given through the button, the event's own
    // for its account, else the account's entered rate (no change).
    float rateOf(plan::AccountId id) const
    {
        // For example, with chosen_ = account 3 and rate_ = 6.5, rateOf(3) is 6.5, rateOf(4) is
        // account 4's initialRate, and an id not in the table gives 0.
        if (chosen_ == id) return rate_;
        int index = AccountIndexById(s_, id);
        return index < 0 ? 0.0f : s_.account(index).initialRate;
    }

    // The button is disabled and the rate field is blank while no account is selected.
    void showRate()
    {
        const plan::AccountRef id = ChosenAccount(account_);
        change_->setEnabled(id.has_value());
        accountRate_->setText(id ? Shown("%-8.3f", rateOf(*id)) : QString());
    }

    void changeRate()
    {
        const plan::AccountRef id = ChosenAccount(account_);
        const int index = id ? AccountIndexById(s_, *id) : -1;
        if (index < 0) return;
        // The rate dialog works on a copy: nothing is stored until this dialog's OK.
        Scenario copy = s_;
        // The copy's rate is seeded with the current new rate, so a second change opens at 6.5
        // rather than the initial rate.
        copy.account(index).rate = rateOf(*id);
        if (!RunAccountRateDialog(this, copy, index)) return;
        // Cancelling the rate dialog leaves the earlier choice. Only one account is held, so
        // setting another account's rate replaces it.
        chosen_ = id;
        rate_ = copy.account(index).rate;
        showRate();
    }

    QLineEdit* description_;
    QLineEdit* startAge_;
    QLineEdit* taxRate_;
    QLineEdit* inflationRate_;
    QComboBox* account_;
    QPushButton* change_;
    QLineEdit* accountRate_;
    plan::AccountRef chosen_;
    float rate_ = 0;
};

// Edits the account table's asset-allocation settings and the withdrawal event that marks them in
// effect. The method is stored as 0 (none), 1 (proportional) or 2 (equal).
class AssetAllocationDialog : public EventDialog {
public:
    AssetAllocationDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding, QWidget* parent)
        : EventDialog("Asset Allocation Withdrawal Options", "aa", 1571, s, index, r, adding, parent)
    {
        proportional_ = addCheck("Proportional asset allocation withdrawal", "proportional");
        equal_ = addCheck("Equal asset allocation withdrawal", "equal");
        startAge_ = addNumber("Age to start withdrawals", "startAge");
        minimum_ = addNumber("Minimum withdrawal amount", "minimum");
        const AccountTableTail& tail = s_.accounts.tail;
        proportional_->setChecked(tail.assetAllocMethod == 1);
        equal_->setChecked(tail.assetAllocMethod == 2);
        startAge_->setText(Shown("%-3.1f", tail.assetAllocStartAge));
        minimum_->setText(Shown("%-12.2f", tail.assetAllocMinimum));
        // At most one method: checking one clears the other.
        connect(proportional_, &QCheckBox::toggled, this, [this](bool on) {
            if (on) equal_->setChecked(false);
        });
        connect(equal_, &QCheckBox::toggled, this, [this](bool on) {
            if (on) proportional_->setChecked(false);
        });
    }

protected:
    bool store() override
    {
        std::optional<float> start = read(startAge_, Field::AllocationStartAge);
        if (!start) return false;
        std::optional<float> minimum = read(minimum_, Field::AllocationMinimum);
        if (!minimum) return false;
        AccountTableTail& tail = s_.accounts.tail;
        // Both boxes may be unchecked, which stores method 0.
        tail.assetAllocMethod = proportional_->isChecked() ? 1 : equal_->isChecked() ? 2 : 0;
        // Whole years only: 62.7 becomes 62. Adding 0.0f turns the -0.0 that trunc gives for small
        // negative inputs into +0.0.
        tail.assetAllocStartAge = std::trunc(*start) + 0.0f;
        // The table keeps the truncated minimum (1500.75 becomes 1500), while the event detail
        // below keeps 1500.75 as entered.
        tail.assetAllocMinimum = std::trunc(*minimum) + 0.0f;
        event_.startAge = std::trunc(*start) + 0.0f;
        detail<plan::AssetAllocationWithdrawal>().minimum = *minimum;
        // The option runs from the start age to 120 with a fixed description.
        event_.endAge = 120.0f;
        event_.description = "Asset allocation withdrawal option in effect.";
        return true;
    }

private:
    QCheckBox* proportional_;
    QCheckBox* equal_;
    QLineEdit* startAge_;
    QLineEdit* minimum_;
};

} // namespace

std::unique_ptr<EventDialog> MakeFundamentalsDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                    QWidget* parent)
{
    return std::make_unique<FundamentalsDialog>(s, index, r, adding, parent);
}

std::unique_ptr<EventDialog> MakeAssetAllocationDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                       QWidget* parent)
{
    return std::make_unique<AssetAllocationDialog>(s, index, r, adding, parent);
}

} // namespace tv::app
