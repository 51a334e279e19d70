// Every editing dialog of the plan, opened on a small plan with accounts, for the tests that look
// at all of them alike (layout, keyboard). Each entry opens its dialog modally and hands it to
// `look` while it is on screen; the dialog is cancelled afterwards.
#pragma once

#include "DialogDriver.h"

#include "app/CommandIds.h"
#include "app/editing/EventDialog.h"
#include "app/editing/PlanDialogs.h"
#include "model/BudgetRules.h"
#include "platform/FileDialog.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace tv::app::testing {

using Look = std::function<void(QDialog&)>;

// A plan with a few accounts, a budget with items and an open working directory.
struct CataloguePlan : EditingState {
    // Three accounts of different kinds, plus three items in the first budget, give the account
    // and budget dialogs rows to show.
    CataloguePlan()
    {
        AddAccount(scenario(), "Checking", KindInvestment, 5000);
        AddAccount(scenario(), "Roth IRA", KindTaxFree, 20000);
        AddAccount(scenario(), "House", KindAsset, 250000);
        Budget& b = scenario().budgets[0];
        for (const char* item : {"Rent", "Food", "Car"}) AddBudgetItem(b, BudgetItem{item, 500});
    }
};

struct CatalogueEntry {
    std::string name; // the dialog's template name, and the screenshot's
    // Opens the entry's dialog on the plan, with the driver already primed to hand it to the Look
    // and then cancel it.
    std::function<void(CataloguePlan&, DialogDriver&, Look)> open;
};

// Opens a new event dialog for one add-event command in the first unused event slot.
inline void RunEventKind(int command, CataloguePlan& p, DialogDriver& driver, Look look)
{
    Outcome out;
    Scenario& s = p.scenario();
    // Clears the slot at eventCount so the dialog starts from an empty record, not leftovers.
    ClearEvent(s, s.eventCount);
    const ScenarioEvent record = s.events[static_cast<std::size_t>(s.eventCount)];
    std::unique_ptr<EventDialog> d = MakeEventDialog(command, s, s.eventCount, record, true, nullptr);
    ASSERT_TRUE(d) << command;
    // Scheduled before exec, because exec blocks until the driver's timer finds the dialog and
    // cancels it.
    driver.Next(CancelOnly(), out, std::move(look));
    d->exec();
    // seen stays false if no modal dialog was up when the timer fired.
    ASSERT_TRUE(out.seen) << command;
}

inline std::vector<CatalogueEntry> DialogCatalogue()
{
    // Builds an opener that shows the event dialog for `command`.
    auto kind = [](int command) {
        return [command](CataloguePlan& p, DialogDriver& d, Look look) { RunEventKind(command, p, d, std::move(look)); };
    };
    // Builds an opener for a call that shows one modal dialog: the cancel is scheduled first, then
    // `run` blocks in it.
    auto modal = [](std::function<void(CataloguePlan&)> run) {
        return [run](CataloguePlan& p, DialogDriver& driver, Look look) {
            Outcome out;
            driver.Next(CancelOnly(), out, std::move(look));
            run(p);
            ASSERT_TRUE(out.seen);
        };
    };
    return {
        {"withdrawal", kind(cmd::AddWithdrawal)},
        {"deposit", kind(cmd::AddDeposit)},
        {"transfer", kind(cmd::AddTransfer)},
        {"fundamentals", kind(cmd::AddFundamentals)},
        {"loan", kind(cmd::AddLoan)},
        {"creditcard", kind(cmd::AddCreditCard)},
        {"mortgage", kind(cmd::AddMortgage)},
        {"aa", kind(cmd::AddAssetAllocation)},
        {"addchooser", modal([](CataloguePlan&) {
             // The choice list the add-event chooser would show, with one line for each of the
             // five budgets.
             platform::ChoiceRequest r{"Add Event", {"Withdrawal", "Deposit", "Loan", "Credit Card Debt", "Mortgage",
                                                     "Transfer", "Fundamentals", "Asset Allocation Withdrawal",
                                                     "Required Minimum Distribution", "Budget: Budget 1",
                                                     "Budget: Budget 2", "Budget: Budget 3", "Budget: Budget 4",
                                                     "Budget: Budget 5"}};
             platform::ChooseOption(nullptr, r);
         })},
        {"initial", modal([](CataloguePlan& p) { RunInitialValuesDialog(nullptr, p.scenario()); })},
        {"budget", modal([](CataloguePlan& p) {
             // The budget dialog is given a scratch file in the plan's working directory.
             RunBudgetDialog(nullptr, p.scenario(), 0, p.state->DataFile("budout.tmp"));
         })},
        {"mrw", modal([](CataloguePlan& p) { RunRmdOptionsDialog(nullptr, p.scenario()); })},
        {"mrdtable",
         [](CataloguePlan& p, DialogDriver& driver, Look look) {
             // The table opens from the options' "Edit Table 1" button.
             Outcome options, table;
             // When the options dialog shows, the table's cancel is queued and table1 is pressed,
             // so `look` sees the table; the options dialog is cancelled once this callback
             // returns.
             driver.Next(CancelOnly(), options, [&driver, &table, look](QDialog& d) {
                 driver.Next(CancelOnly(), table, look);
                 d.findChild<QPushButton*>("table1")->click();
             });
             RunRmdOptionsDialog(nullptr, p.scenario());
             // Only the table's outcome counts; the options dialog is just the way in.
             ASSERT_TRUE(table.seen);
         }},
        {"pref", modal([](CataloguePlan& p) { RunPreferencesDialog(nullptr, p.scenario(), p.state->Preferences); })},
        {"options",
         modal([](CataloguePlan& p) { RunReportOptionsDialog(nullptr, p.scenario(), p.state->Preferences); })},
        {"creditcard-calculator",
         [](CataloguePlan& p, DialogDriver& driver, Look look) {
             Outcome out;
             // Built directly, not through an add command.
             std::unique_ptr<EventDialog> d = MakeCreditCardCalculator(p.scenario(), nullptr);
             driver.Next(CancelOnly(), out, std::move(look));
             d->exec();
             ASSERT_TRUE(out.seen);
         }},
    };
}

} // namespace tv::app::testing
