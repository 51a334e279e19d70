// Every kind of change to the plan is one step of Edit > Undo, named for the change; undo and
// redo bring the plan back exactly, and undoing back to the saved state clears the modified mark.
#include "DialogDriver.h"

#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/ShellFixture.h"
#include "app/editing/EventDialogs.h"
#include "app/events/EventListPage.h"
#include "platform/FontChoice.h"
#include "platform/Printing.h"

#include <QAction>
#include <QUndoStack>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tv::app {
namespace {

using testing::DialogDriver;
using testing::Input;
using testing::Outcome;

// The plan without what a projection writes into it.
struct Plan {
    Scenario s;
    explicit Plan(const Scenario& from) : s(from)
    {
        ResetEventsForRun(s);
        // Zeroing listLine lets a plan taken before the events list was shown equal one taken
        // after it.
        for (ScenarioEvent& e : s.events) e.listLine = 0; // where the events list shows it
        // All MaxAccounts slots are cleared, not just the used ones, because operator== compares
        // whole arrays with memcmp, so unused slots count too.
        for (int i = 0; i < MaxAccounts; ++i) {
            s.account(i).rateStatMin = s.account(i).rateStatMax = s.account(i).rateStatSum = 0;
            s.account(i).rateStatCount = 0;
            s.slots.firstWithdrawalAge[i] = 0;
            // Keeps only the tens of each rmdAssignment value, e.g. 47 becomes 47 / 10 * 10 = 40,
            // so the last digit never makes two plans differ.
            s.slots.rmdAssignment[i] = static_cast<std::uint16_t>(s.slots.rmdAssignment[i] / 10 * 10);
        }
        // Runs after the resets so the totals come from the copy's own cleared values. The sort
        // below clamps eventCount into 0..EventTableSize, so a negative count sorts nothing and a
        // large one stays inside the table. Ordering by memcmp is only a byte order, but it makes
        // two plans holding the same events in different orders byte-equal.
        RecomputeInitialTotals(s);
        // The events list keeps the events sorted by age whenever it shows them: the order of
        // the table is the list's, not the change's.
        std::sort(s.events.begin(), s.events.begin() + std::clamp(s.eventCount, 0, EventTableSize),
                  [](const ScenarioEvent& x, const ScenarioEvent& y) { return std::memcmp(&x, &y, sizeof x) < 0; });
    }
    // Compares only eventCount and eight blocks (initial, events, accounts, groups, titles, slots,
    // budgets, fonts), each byte for byte; any other Scenario member takes no part in equality.
    bool operator==(const Plan& o) const
    {
        return s.eventCount == o.s.eventCount && std::memcmp(&s.initial, &o.s.initial, sizeof s.initial) == 0 &&
               std::memcmp(&s.events, &o.s.events, sizeof s.events) == 0 &&
               std::memcmp(&s.accounts, &o.s.accounts, sizeof s.accounts) == 0 &&
               std::memcmp(&s.groups, &o.s.groups, sizeof s.groups) == 0 &&
               std::memcmp(&s.titles, &o.s.titles, sizeof s.titles) == 0 &&
               std::memcmp(&s.slots, &o.s.slots, sizeof s.slots) == 0 &&
               std::memcmp(&s.budgets, &o.s.budgets, sizeof s.budgets) == 0 &&
               std::memcmp(&s.fonts, &o.s.fonts, sizeof s.fonts) == 0;
    }
};

class UndoTest : public test::ShellFixture {
protected:
    // Looks up an action by its object name among the window's children; Text below expects the
    // action to exist.
    QAction* Action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Drops the mnemonic markers, so an action text such as "&Undo Add Account" compares as "Undo
    // Add Account".
    QString Text(const char* name) { return Action(name)->text().remove(QLatin1Char('&')); }
};

// Pairs the undo text expected after a change with the callable that makes that change.
struct Change {
    const char* undoText;
    // Most lambdas ignore these arguments and use captured locals by reference instead.
    std::function<void(UndoTest&, DialogDriver&, app::MainWindow&)> make;
};

TEST_F(UndoTest, EveryKindOfChangeUndoesAndRedoes)
{
    Start();
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        // The queued cancel answers the Initial Values dialog that NewByHand opens, so the plan
        // keeps that dialog's defaults.
        first.Next(tv::app::testing::CancelOnly(), opened);
        window->DispatchCommand(cmd::NewByHand);
    }
    // One driver is shared by every step; each Next queues the answer for the next dialog to open,
    // and out records what happened to it.
    DialogDriver driver;
    Outcome out;
    // Queues the input, sends the command and requires the dialog to have appeared and closed. An
    // ASSERT inside this lambda returns only from the lambda, not from the test.
    auto dialog = [&](int command, Input in) {
        driver.Next(std::move(in), out);
        window->DispatchCommand(command);
        ASSERT_TRUE(out.seen) << command;
        // The first message is printed because a dialog that stays open has usually refused its
        // input with a message.
        ASSERT_FALSE(out.stayedOpen) << command << " " << (out.messages.empty() ? "" : out.messages[0].text);
    };
    Input account;
    account.typed = {{"name", "Checking"}, {"amount", "5000"}, {"rate", "1"}};
    Input second;
    second.typed = {{"name", "Brokerage"}, {"amount", "100"}, {"rate", "5"}};
    Input deposit;
    deposit.typed = {{"description", "Salary"}, {"startAge", "30"}, {"endAge", "60"}, {"amount", "40000"},
                     {"applyRate", "0"}};
    // The account is picked by its shown name, so Checking must already exist when the deposit is
    // added.
    deposit.chosen = {{"account", "Checking"}};
    Input edit;
    // Only the amount is typed over; the deposit's other fields keep what the dialog shows.
    edit.typed = {{"amount", "45000"}};
    Input initial;
    initial.typed = {{"startAge", "40"}, {"endAge", "90"}};
    Input budget;
    budget.typed = {{"startAge", "65"}, {"endAge", "90"}, {"itemName", "Food"}, {"itemAmount", "500"}};
    budget.ticked = {{"itemMonthly", true}, {"active", true}};
    budget.clicked = {"enter"};
    Input rmd;
    rmd.typed = {{"penaltyRate", "40"}};
    Input options;
    options.ticked = {{"useTitle1", true}};
    options.typed = {{"title1", "Our plan"}};

    // The order matters: the deposit needs Checking, Edit Deposit edits event 0, Delete Event
    // needs a second row and re-indexing needs two accounts. There are eleven changes, one undo
    // step each.
    const std::vector<Change> changes = {
        {"Undo Add Account", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddAccount, account); }},
        {"Undo Add Deposit", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddDeposit, deposit); }},
        {"Undo Add Account", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddAccount, second); }},
        {"Undo Edit Deposit",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             // EditEventAt opens the editor without a command, so its answer is queued first and
             // its result is checked instead of out.
             driver.Next(edit, out);
             EXPECT_TRUE(EditEventAt(&w, w.state(), 0));
         }},
        {"Undo Edit Initial Values",
         [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::InitialValues, initial); }},
        {"Undo Edit Budget", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::BudgetFirst, budget); }},
        {"Undo Edit RMD Options", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddRmd, rmd); }},
        {"Undo Report Options", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::ReportOptions, options); }},
        {"Undo Printer Font",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             // The hook answers the printer font request with a fixed choice; it is cleared right
             // after, so later code gets the default behaviour again.
             platform::SetFontChoiceHook([](const platform::FontChoiceRequest&) {
                 return std::optional<platform::FontChoiceValue>(platform::FontChoiceValue{"DejaVu Sans Mono", 700, true, 10});
             });
             w.DispatchCommand(cmd::PrinterFont);
             platform::SetFontChoiceHook(nullptr);
         }},
        {"Undo Delete Event",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             // The page is built over the live state; row 1 is the list's second row, in the
             // list's age order.
             EventListPage page(w.state());
             page.deleteRow(1);
         }},
        {"Undo Re-Index Accounts",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             // The question is answered Yes by the driver; sorting by name puts Brokerage first.
             w.DispatchCommand(cmd::ReIndexAccounts);
         }},
    };

    // plans[0] is the plan before any change and plans[i + 1] the plan after change i, so plans
    // ends with steps + 1 entries.
    std::vector<Plan> plans{Plan(state->scenario)};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.undoText);
        c.make(*this, driver, *window);
        EXPECT_EQ(Text("undo"), QString::fromLatin1(c.undoText));
        plans.emplace_back(state->scenario);
        // Every change must alter the normalised plan; otherwise undoing it could not be told
        // apart from doing nothing.
        EXPECT_FALSE(plans.back() == plans[plans.size() - 2]);
        EXPECT_TRUE(state->ScenarioModified());
    }
    const int steps = static_cast<int>(changes.size());
    // One undo command per change, eleven in all, so no change may merge with another or push two
    // steps.
    ASSERT_EQ(state->UndoStack()->count(), steps);

    // Back to the new plan (never saved): nothing left to undo and no changes to save.
    for (int i = steps - 1; i >= 0; --i) {
        SCOPED_TRACE(changes[static_cast<std::size_t>(i)].undoText);
        Action("undo")->trigger();
        // Undoing change i restores the plan from before it: undoing the last change (i = 10) must
        // give plans[10], the plan after Delete Event.
        EXPECT_TRUE(Plan(state->scenario) == plans[static_cast<std::size_t>(i)]);
    }
    // The new plan was never saved, so its clean point is the empty stack reached here.
    EXPECT_FALSE(state->ScenarioModified());
    EXPECT_FALSE(Action("undo")->isEnabled());
    // After everything is undone, the next redo is the first change, Add Account.
    EXPECT_EQ(Text("redo"), "Redo Add Account");
    for (int i = 1; i <= steps; ++i) {
        Action("redo")->trigger();
        // Redo i brings back plans[i], from plans[1] after Add Account up to plans[11] after
        // Re-Index Accounts.
        EXPECT_TRUE(Plan(state->scenario) == plans[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(state->ScenarioModified());
}

TEST_F(UndoTest, UndoBackToTheSavedStateClearsTheModifiedMark)
{
    Start();
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        first.Next(tv::app::testing::CancelOnly(), opened);
        window->DispatchCommand(cmd::NewByHand);
    }
    DialogDriver driver;
    Outcome out;
    Input account;
    account.typed = {{"name", "Checking"}, {"amount", "5000"}, {"rate", "1"}};
    driver.Next(account, out);
    window->DispatchCommand(cmd::AddAccount);
    // The path the Save command's file dialog is answered with; saving makes this the clean point.
    files.push_back(dir / "plan.ret");
    window->DispatchCommand(cmd::Save);
    ASSERT_FALSE(state->ScenarioModified());
    Input initial;
    initial.typed = {{"endAge", "90"}};
    driver.Next(initial, out);
    window->DispatchCommand(cmd::InitialValues);
    EXPECT_TRUE(state->ScenarioModified());
    // The typed end age replaces the default one checked below.
    EXPECT_EQ(state->scenario.initial.endAge, 90.0f);
    Action("undo")->trigger();
    // Undoing to the step that was saved clears the modified mark even though the plan differs
    // from the new one.
    EXPECT_FALSE(state->ScenarioModified());
    // 84 is the end age the new plan had at the save.
    EXPECT_EQ(state->scenario.initial.endAge, 84.0f);
    Action("undo")->trigger();
    // Undoing past the saved point marks the plan modified again, here with its one account gone.
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_EQ(state->scenario.accountCount(), 0);
    // The results follow each step.
    ASSERT_TRUE(state->LastRun);
    // LastRun must be set and up to date after the undo, so a run follows each undo.
    EXPECT_FALSE(state->ResultsStale());
}

TEST_F(UndoTest, EachEventKindAndTheGroupNamesAreOneNamedStep)
{
    Start();
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        first.Next(tv::app::testing::CancelOnly(), opened);
        window->DispatchCommand(cmd::NewByHand);
    }
    DialogDriver driver;
    Outcome out;
    // Two accounts so the transfer has a distinct source and destination.
    for (const char* name : {"Checking", "Brokerage"}) {
        Input account;
        account.typed = {{"name", name}, {"amount", "5000"}, {"rate", "1"}};
        driver.Next(account, out);
        window->DispatchCommand(cmd::AddAccount);
    }
    // Builds the fields shared by withdrawals, deposits and transfers; callers add the account
    // choices.
    auto flow = [](const char* what) {
        Input in;
        in.typed = {{"description", what}, {"startAge", "40"}, {"endAge", "50"}, {"amount", "100"}, {"applyRate", "0"}};
        return in;
    };
    Input transfer = flow("Move");
    transfer.chosen = {{"fromAccount", "Checking"}, {"toAccount", "Brokerage"}};
    Input loan;
    loan.typed = {{"description", "Car"}, {"startAge", "40"}, {"payoffAge", "45"}, {"rate", "6"}, {"amount", "20000"},
                  {"downPayment", "2000"}, {"sellAge", "0"}, {"years", "5"}};
    loan.chosen = {{"account", "Checking"}};
    Input pay = flow("Pay");
    pay.chosen = {{"account", "Checking"}};
    Input card;
    card.typed = {{"description", "Visa"}, {"balance", "1000"}, {"rate", "18"}, {"startAge", "40"},
                  {"payoffAge", "45"}, {"payment", "100"}, {"purchases", "0"}};
    Input mortgage;
    mortgage.typed = {{"description", "Home"}, {"startAge", "40"}, {"payoffAge", "70"}, {"rate", "6"},
                      {"amount", "200000"}, {"taxes", "0"}, {"closingCosts", "0"}, {"downPayment", "20000"},
                      {"years", "30"}, {"appreciation", "0"}, {"sellAge", "0"}, {"sellingExpenses", "0"},
                      {"extra", "0"}};
    Input fundamentals;
    fundamentals.typed = {{"description", "Later"}, {"startAge", "45"}};
    Input allocation;
    allocation.ticked = {{"proportional", true}};
    allocation.typed = {{"startAge", "60"}, {"minimum", "0"}};
    Input groups;
    groups.typed = {{"groupName1", "Taxable"}};
    const struct {
        int command;
        Input input;
        const char* undoText;
    } steps[] = {
        {cmd::AddWithdrawal, flow("Spend"), "Undo Add Withdrawal"},
        {cmd::AddDeposit, pay, "Undo Add Deposit"},
        {cmd::AddTransfer, transfer, "Undo Add Transfer"},
        {cmd::AddLoan, loan, "Undo Add Loan"},
        {cmd::AddCreditCard, card, "Undo Add Credit Card Debt"},
        {cmd::AddMortgage, mortgage, "Undo Add Mortgage"},
        {cmd::AddFundamentals, fundamentals, "Undo Add Fundamentals"},
        {cmd::AddAssetAllocation, allocation, "Undo Add Asset Allocation Withdrawal"},
        {cmd::GroupNames, groups, "Undo Group Names"},
    };
    // Steps are not undone for good: each redo leaves its change in place, so every before plan
    // holds all earlier steps.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.undoText);
        const Plan before(state->scenario);
        driver.Next(step.input, out);
        window->DispatchCommand(step.command);
        // out.seen fails when the command opened no dialog for the queued answer.
        ASSERT_TRUE(out.seen);
        ASSERT_FALSE(out.stayedOpen) << (out.messages.empty() ? "" : out.messages[0].text);
        EXPECT_EQ(Text("undo"), QString::fromLatin1(step.undoText));
        const Plan after(state->scenario);
        EXPECT_FALSE(after == before);
        Action("undo")->trigger();
        EXPECT_TRUE(Plan(state->scenario) == before);
        Action("redo")->trigger();
        EXPECT_TRUE(Plan(state->scenario) == after);
    }
}

TEST_F(UndoTest, BudgetMenuNamesTheBudgetsAndChecksTheActiveOnes)
{
    Start();
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        first.Next(tv::app::testing::CancelOnly(), opened);
        window->DispatchCommand(cmd::NewByHand);
    }
    std::vector<QAction*> entries;
    for (int b = 0; b < BudgetCount; ++b) {
        // Each budget must have exactly one action; indexing entries by budget number relies on
        // that.
        std::vector<QAction*> found = window->actionsFor(cmd::BudgetFirst + b);
        ASSERT_EQ(found.size(), 1u);
        entries.push_back(found[0]);
        EXPECT_TRUE(found[0]->isEnabled());
    }
    // Qt shows a literal & in action text as "&&", so "Rent & food" is held as "Rent && food" and
    // turned back here.
    auto shown = [&](int b) { return entries[static_cast<std::size_t>(b)]->text().replace("&&", "&"); };
    // An unnamed budget shows its number counted from one, so index 1 reads "Budget 2".
    EXPECT_EQ(shown(1), "Budget 2");
    EXPECT_FALSE(entries[1]->isChecked());

    DialogDriver driver;
    Outcome out;
    Input budget;
    budget.typed = {{"name", "Rent & food"}, {"startAge", "65"}, {"endAge", "90"}, {"itemName", "Rent"},
                    {"itemAmount", "900"}};
    budget.ticked = {{"active", true}};
    budget.clicked = {"enter"};
    driver.Next(budget, out);
    entries[1]->trigger(); // the menu entry opens its budget
    ASSERT_TRUE(out.seen);
    EXPECT_EQ(out.dialogName, "budget");
    EXPECT_EQ(shown(1), "Rent & food");
    // The check mark follows the budget's active tick; budget 0 was never made active.
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[0]->isChecked());

    // Cancelled: the mark stays as the budget is.
    driver.Next(testing::CancelOnly(), out);
    // Opening and cancelling must leave both the name and the check as the last change left them.
    entries[1]->trigger();
    EXPECT_TRUE(entries[1]->isChecked());

    Action("undo")->trigger();
    EXPECT_EQ(shown(1), "Budget 2");
    EXPECT_FALSE(entries[1]->isChecked());
    Action("redo")->trigger();
    EXPECT_TRUE(entries[1]->isChecked());

    // Deleting the budget's withdrawal from the events list ends the budget.
    EventListPage page(*state);
    // The check is read again after the deletion: it follows budgets[1].active, which the deletion
    // clears.
    page.deleteRow(1);
    EXPECT_EQ(state->scenario.budgets[1].active, 0);
    EXPECT_FALSE(entries[1]->isChecked());

    // A new plan names them afresh.
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        first.Next(tv::app::testing::CancelOnly(), opened);
        // Answered with a cancel as before, so the new plan keeps the defaults.
        window->DispatchCommand(cmd::NewByHand);
    }
    EXPECT_EQ(shown(1), "Budget 2");
}

TEST_F(UndoTest, BudgetPrintsItsItemsAndItsReport)
{
    Start();
    {
        // New > By Hand opens Initial Values at once; these steps start from its defaults.
        DialogDriver first;
        Outcome opened;
        first.Next(tv::app::testing::CancelOnly(), opened);
        window->DispatchCommand(cmd::NewByHand);
    }
    struct Printed {
        std::string document;
        int pages;
        std::string firstPage;
    };
    std::vector<Printed> printed;
    // Each time the print dialog would appear, the hook reads the run file "rpage1" and records
    // the job's name, page count and that text; it returns no choice.
    platform::SetPrintDialogHook([&](const platform::PrintJob& job) {
        std::ifstream in(state->RunFile("rpage1"));
        std::stringstream text;
        text << in.rdbuf();
        printed.push_back({job.documentName, job.pageCount, text.str()});
        return std::optional<platform::PrintChoice>();
    });
    DialogDriver driver;
    Outcome out;
    Input budget;
    budget.typed = {{"name", "Living"}, {"startAge", "65"}, {"endAge", "66"}, {"itemName", "Rent"},
                    {"itemAmount", "900"}};
    budget.ticked = {{"itemMonthly", true}};
    // Enter takes the item in, then the two print buttons run in this order, and cancel closes the
    // window.
    budget.clicked = {"enter", "print", "printReport"};
    budget.cancel = true;
    driver.Next(budget, out);
    window->DispatchCommand(cmd::BudgetFirst);
    platform::SetPrintDialogHook(nullptr);
    ASSERT_EQ(printed.size(), 2u);
    // The item table as the window lists it, with the yearly total.
    EXPECT_EQ(printed[0].pages, 1);
    EXPECT_NE(printed[0].firstPage.find("Name\tAmount\tMonthly\tTrack\tInf. Rate\tYearly"), std::string::npos);
    // A monthly 900 gives a yearly 900 × 12 = 10800.00; the X marks the Monthly column.
    EXPECT_NE(printed[0].firstPage.find("Rent\t       900.00\tX\t \t  0.00%\t     10800.00\t\n"), std::string::npos)
        << printed[0].firstPage;
    EXPECT_NE(printed[0].firstPage.find("Yearly Total\t\t\t\t\t     10800.00"), std::string::npos);
    // The report: a row per age under the item and total columns.
    EXPECT_EQ(printed[1].pages, 1);
    EXPECT_NE(printed[1].firstPage.find("Age\tRent\tTotal\t"), std::string::npos) << printed[1].firstPage;
    // The budget runs from 65 to 66, and the row for age 66 shows the item and the total at
    // 10800.00.
    EXPECT_NE(printed[1].firstPage.find(" 66.0\t     10800.00\t     10800.00\t"), std::string::npos);
    // Printing from a cancelled window changed nothing.
    EXPECT_EQ(state->scenario.budgets[0].itemCount, 0);
    EXPECT_FALSE(state->ScenarioModified());
}

} // namespace
} // namespace tv::app
