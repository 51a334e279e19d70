// Every kind of change to the plan is one step of Edit > Undo, named for the change; undo and
// redo bring the plan back exactly, and undoing back to the saved state clears the modified mark.
#include "DialogDriver.h"

#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/ShellFixture.h"
#include "app/editing/EventDialogs.h"
#include "app/events/EventListPage.h"

#include <QAction>
#include <QUndoStack>

#include <algorithm>
#include <cstring>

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
        for (ScenarioEvent& e : s.events) e.listLine = 0; // where the events list shows it
        for (int i = 0; i < MaxAccounts; ++i) {
            s.account(i).rateStatMin = s.account(i).rateStatMax = s.account(i).rateStatSum = 0;
            s.account(i).rateStatCount = 0;
            s.slots.firstWithdrawalAge[i] = 0;
            s.slots.rmdAssignment[i] = static_cast<std::uint16_t>(s.slots.rmdAssignment[i] / 10 * 10);
        }
        RecomputeInitialTotals(s);
        // The events list keeps the events sorted by age whenever it shows them: the order of
        // the table is the list's, not the change's.
        std::sort(s.events.begin(), s.events.begin() + std::clamp(s.eventCount, 0, EventTableSize),
                  [](const ScenarioEvent& x, const ScenarioEvent& y) { return std::memcmp(&x, &y, sizeof x) < 0; });
    }
    bool operator==(const Plan& o) const
    {
        return s.eventCount == o.s.eventCount && std::memcmp(&s.initial, &o.s.initial, sizeof s.initial) == 0 &&
               std::memcmp(&s.events, &o.s.events, sizeof s.events) == 0 &&
               std::memcmp(&s.accounts, &o.s.accounts, sizeof s.accounts) == 0 &&
               std::memcmp(&s.groups, &o.s.groups, sizeof s.groups) == 0 &&
               std::memcmp(&s.titles, &o.s.titles, sizeof s.titles) == 0 &&
               std::memcmp(&s.slots, &o.s.slots, sizeof s.slots) == 0 &&
               std::memcmp(&s.budgets, &o.s.budgets, sizeof s.budgets) == 0;
    }
};

class UndoTest : public test::ShellFixture {
protected:
    QAction* Action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QString Text(const char* name) { return Action(name)->text().remove(QLatin1Char('&')); }
};

struct Change {
    const char* undoText;
    std::function<void(UndoTest&, DialogDriver&, app::MainWindow&)> make;
};

TEST_F(UndoTest, EveryKindOfChangeUndoesAndRedoes)
{
    Start();
    window->DispatchCommand(cmd::NewByHand);
    DialogDriver driver;
    Outcome out;
    auto dialog = [&](int command, Input in) {
        driver.Next(std::move(in), out);
        window->DispatchCommand(command);
        ASSERT_TRUE(out.seen) << command;
        ASSERT_FALSE(out.stayedOpen) << command << " " << (out.messages.empty() ? "" : out.messages[0].text);
    };
    Input account;
    account.typed = {{"name", "Checking"}, {"amount", "5000"}, {"rate", "1"}};
    Input second;
    second.typed = {{"name", "Brokerage"}, {"amount", "100"}, {"rate", "5"}};
    Input deposit;
    deposit.typed = {{"description", "Salary"}, {"startAge", "30"}, {"endAge", "60"}, {"amount", "40000"},
                     {"applyRate", "0"}};
    Input edit;
    edit.typed = {{"amount", "45000"}};
    Input initial;
    initial.typed = {{"startAge", "40"}, {"endAge", "90"}};
    Input budget;
    budget.typed = {{"itemName", "Food"}, {"itemAmount", "500"}};
    budget.ticked = {{"itemMonthly", true}, {"active", true}};
    budget.clicked = {"enter"};
    Input rmd;
    rmd.typed = {{"penaltyRate", "40"}};
    Input options;
    options.ticked = {{"useTitle1", true}};
    options.typed = {{"title1", "Our plan"}};

    const std::vector<Change> changes = {
        {"Undo Add Account", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddAccount, account); }},
        {"Undo Add Deposit", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddDeposit, deposit); }},
        {"Undo Add Account", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddAccount, second); }},
        {"Undo Edit Deposit",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             driver.Next(edit, out);
             EXPECT_TRUE(EditEventAt(&w, w.state(), 0));
         }},
        {"Undo Edit Initial Values",
         [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::InitialValues, initial); }},
        {"Undo Edit Budget", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::BudgetFirst, budget); }},
        {"Undo Edit RMD Options", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::AddRmd, rmd); }},
        {"Undo Report Options", [&](UndoTest&, DialogDriver&, MainWindow&) { dialog(cmd::ReportOptions, options); }},
        {"Undo Delete Event",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             EventListPage page(w.state());
             page.deleteRow(1);
         }},
        {"Undo Re-Index Accounts",
         [&](UndoTest&, DialogDriver&, MainWindow& w) {
             // The question is answered Yes by the driver; sorting by name puts Brokerage first.
             w.DispatchCommand(cmd::ReIndexAccounts);
         }},
    };

    std::vector<Plan> plans{Plan(state->scenario)};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.undoText);
        c.make(*this, driver, *window);
        EXPECT_EQ(Text("undo"), QString::fromLatin1(c.undoText));
        plans.emplace_back(state->scenario);
        EXPECT_FALSE(plans.back() == plans[plans.size() - 2]);
        EXPECT_TRUE(state->ScenarioModified());
    }
    const int steps = static_cast<int>(changes.size());
    ASSERT_EQ(state->UndoStack()->count(), steps);

    // Back to the new plan (never saved): nothing left to undo and no changes to save.
    for (int i = steps - 1; i >= 0; --i) {
        SCOPED_TRACE(changes[static_cast<std::size_t>(i)].undoText);
        Action("undo")->trigger();
        EXPECT_TRUE(Plan(state->scenario) == plans[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(state->ScenarioModified());
    EXPECT_FALSE(Action("undo")->isEnabled());
    EXPECT_EQ(Text("redo"), "Redo Add Account");
    for (int i = 1; i <= steps; ++i) {
        Action("redo")->trigger();
        EXPECT_TRUE(Plan(state->scenario) == plans[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(state->ScenarioModified());
}

TEST_F(UndoTest, UndoBackToTheSavedStateClearsTheModifiedMark)
{
    Start();
    window->DispatchCommand(cmd::NewByHand);
    DialogDriver driver;
    Outcome out;
    Input account;
    account.typed = {{"name", "Checking"}, {"amount", "5000"}, {"rate", "1"}};
    driver.Next(account, out);
    window->DispatchCommand(cmd::AddAccount);
    files.push_back(dir / "plan.ret");
    window->DispatchCommand(cmd::Save);
    ASSERT_FALSE(state->ScenarioModified());
    Input initial;
    initial.typed = {{"endAge", "90"}};
    driver.Next(initial, out);
    window->DispatchCommand(cmd::InitialValues);
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_EQ(state->scenario.initial.endAge, 90.0f);
    Action("undo")->trigger();
    EXPECT_FALSE(state->ScenarioModified());
    EXPECT_EQ(state->scenario.initial.endAge, 84.0f);
    Action("undo")->trigger();
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_EQ(state->scenario.accountCount(), 0);
    // The results follow each step.
    ASSERT_TRUE(state->LastRun);
    EXPECT_FALSE(state->ResultsStale());
}

} // namespace
} // namespace tv::app
