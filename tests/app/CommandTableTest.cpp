// The desktop's commands as a user reaches them: every menu item with its text and accelerator,
// every accelerator key and every toolbar button arrives at the dispatcher with its command's
// number.
#include "ShellFixture.h"

#include "app/CommandTable.h"
#include "app/editing/PlanDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <set>

namespace tv::test {
namespace {

// Fixture for the command-table tests. The window hands each command number to an observer instead
// of its usual dispatch, and the number is recorded in `dispatched`. Each check clears the list,
// fires one action or key, and expects exactly one number. So a trigger that reached the
// dispatcher twice, or never, fails the same comparison.
class CommandTable : public ShellFixture {
protected:
    // Starts the shell on the "couple" example plan, passed as the only startup argument, so
    // commands that need a scenario are enabled. It shows a chart folder before the observer is
    // installed.
    void OpenCouple()
    {
        Start({QString::fromStdString(Example("couple").string())});
        // A chart folder: Print Current Graph is greyed on the Summary's start page.
        window->FolderRefresh(app::NetWorthFolder);
        // Numbers are appended in arrival order. Returning true reports the command as handled.
        window->SetCommandObserver([this](int id) {
            dispatched.push_back(id);
            return true; // seen, not run
        });
    }

    // Every action of the menu titled `title` (submenus included), in order.
    std::vector<QAction*> MenuActions(const char* title) const
    {
        // Matches the top-level menu by its exact text, so a title such as "Tools/Aids" must equal
        // the whole menu text. A title that matches no menu yields an empty list, and the caller's
        // `ASSERT_NE(found, nullptr)` then fails for that item.
        std::vector<QAction*> found;
        for (QAction* top : window->menuBar()->actions())
            if (top->text() == QLatin1String(title)) Collect(top->menu(), found);
        return found;
    }
    // Walks submenus depth first, so the actions come out in the order they appear on screen.
    // Submenu entries themselves and separators are left out; only leaf actions are collected.
    static void Collect(QMenu* menu, std::vector<QAction*>& into)
    {
        for (QAction* a : menu->actions()) {
            if (a->menu()) Collect(a->menu(), into);
            else if (!a->isSeparator()) into.push_back(a);
        }
    }

    // Command numbers seen by the observer since the last `clear()`.
    std::vector<int> dispatched;
};

// The menus as they have always read, the accelerator after the tab.
struct Item {
    // Title of the top-level menu that holds the item.
    const char* menu;
    // Full action text, including the `&` mnemonic and, after a tab, the accelerator shown to the
    // user.
    const char* text;
    // Command number the item must deliver to the dispatcher.
    int id;
};
// Order here does not matter, because each entry searches its menu afresh. "Save &Graphs\tAlt+g"
// (11) and "Page Setup\tCtrl+y" (406) appear under two menus each, so both copies must exist and
// must dispatch the same number.
const Item Items[] = {
    {"File", "&New\tAlt+n", 1},
    {"File", "&Open...\tAlt+o", 2},
    {"File", "&Save\tAlt+s", 3},
    {"File", "S&ave as..\tAlt+a", 4},
    {"File", "&Import Account Data\tAlt+i", 13},
    {"File", "Import Accounts Assistant...", 1300},
    {"File", "Update Accounts Assistant...", 1301},
    {"File", "&Export Account Results\tAlt+e", 12},
    {"File", "Save A&ccounts\tAlt+c", 8},
    {"File", "&Read Accounts\tAlt+r", 9},
    {"File", "Re-Index Accounts", 14},
    {"File", "Save &Graphs\tAlt+g", 11},
    {"File", "E&xit\tAlt+x", 5},
    {"File", "A&bout..\tAlt+b", 6},
    {"Edit", "Initial &Values\tAlt+v", 7},
    {"Edit", "Gro&up Names\tAlt+u", 102},
    {"Edit", "Add Account\tAlt+k", 200},
    {"Edit", "&Withdrawal\tAlt+w", 101},
    {"Edit", "&Deposit\tAlt+d", 106},
    {"Edit", "&Loan\tAlt+l", 107},
    {"Edit", "Credit Card Debt\tAlt+z", 466},
    {"Edit", "&Mortgage\tAlt+m", 108},
    {"Edit", "&Transfer\tAlt+t", 109},
    {"Edit", "&Fundamentals\tAlt+f", 110},
    {"Edit", "&Asset Allocation Withdrawal", 888},
    {"Edit", "&Required Minimum Distributions", 889},
    {"Edit", "&Preferences...", 1100},
    {"Tools/Aids", "M&ortgage Calculator\tCtrl+o", 881},
    {"Tools/Aids", "&Refinance Analysis\tCtrl+r", 882},
    {"Tools/Aids", "&Accelerated Mortgage Payment Analysis\tCtrl+a", 883},
    {"Tools/Aids", "I&nflation Calculator\tCtrl+n", 177},
    {"Tools/Aids", "Ta&xes/Inflation/Investment Analysis\tCtrl+x", 180},
    {"Tools/Aids", "&Trade-off Analysis\tCtrl+t", 179},
    {"Tools/Aids", "&Compare Scenarios\tCtrl+c", 178},
    {"Tools/Aids", "Calculate &Effective Yearly Interest Rate\tCtrl+e", 886},
    {"Tools/Aids", "Calculate Credit Card Debt Payoff\tCtrl+d", 467},
    {"Tools/Aids", "&Monte Carlo Analysis...", 1200},
    {"Tools/Aids", "&Window's Calculator\tCtrl+w", 884},
    {"Reports", "Print Results Report\tCtrl+F1", 401},
    {"Reports", "&Net Worth Report", 891},
    {"Reports", "&Incoming Report", 892},
    {"Reports", "&Outgoing Report", 893},
    {"Reports", "&Accounts Report", 894},
    {"Reports", "&Group Report", 895},
    {"Reports", "Incoming &Events Report", 897},
    {"Reports", "Outgoing E&vents Report", 898},
    {"Reports", "Accounts/Incoming/Outgoing &Report", 899},
    {"Reports", "Page Setup\tCtrl+y", 406},
    {"Reports", "Report Option&s\tCtrl+s", 405},
    {"Graphs", "Create Graph Window\tF2", 501},
    {"Graphs", "Save &Graphs\tAlt+g", 11},
    {"Graphs", "Print Current &Graph\tCtrl+g", 404},
    {"Graphs", "Print Summary &Charts", 896},
    {"Graphs", "Page Setup\tCtrl+y", 406},
    {"Quick Tips", "Importing Account Data From A Tab-Delimited File\tSHIFT F1", 776},
    {"Quick Tips", "Exporting Account Data To A Tab-Delimited File\tSHIFT F2", 777},
    {"Quick Tips", "Summary Folder\tSHIFT F3", 781},
    {"Quick Tips", "Accounts Folder\tSHIFT F4", 779},
    {"Quick Tips", "Results Folder\tSHIFT F5", 780},
    {"Quick Tips", "Graph Functionality\tSHIFT F6", 778},
    {"Quick Tips", "Printing Reports\tSHIFT F9", 784},
    {"Quick Tips", "Lighter Banding", 786},
    {"Quick Tips", "Adding Summary Information to Results", 787},
    {"Help", "Table Of Contents\tF1", 104},
    {"Help", "Download PDF version of the manual\tF10", 671},
    {"Help", "Contact Brightwick Software by Email\tF3", 887},
    {"Help", "Help On Help\tF4", 105},
};

TEST_F(CommandTable, EveryMenuItemReadsAsBeforeAndDispatchesItsCommand)
{
    OpenCouple();
    for (const Item& item : Items) {
        SCOPED_TRACE(item.text);
        QAction* found = nullptr;
        // If two actions in one menu had the same text, the later one would be kept.
        for (QAction* a : MenuActions(item.menu))
            if (a->text() == QLatin1String(item.text)) found = a;
        ASSERT_NE(found, nullptr);
        // Asserted before triggering. A disabled `QAction` ignores `trigger()`, so a greyed item
        // would otherwise show up only as an empty `dispatched` list.
        ASSERT_TRUE(found->isEnabled());
        dispatched.clear();
        found->trigger();
        EXPECT_EQ(dispatched, std::vector<int>{item.id});
    }
    // Each command of the table with a menu text has its item, reading as the table says (the
    // budgets show their names once a plan is open).
    std::vector<QAction*> all;
    for (QAction* top : window->menuBar()->actions()) Collect(top->menu(), all);
    // Reverse check over the command table. Commands with an empty menu text (first character
    // `'\0'`) are skipped. So are the budget ids from `BudgetFirst` to `BudgetLast`, whose
    // captions depend on the plan.
    for (const app::CommandAction& command : app::CommandActions()) {
        const bool budget = command.id >= app::cmd::BudgetFirst && command.id <= app::cmd::BudgetLast;
        if (*command.menuText == '\0' || budget) continue;
        SCOPED_TRACE(command.name);
        // Both the action's data and its text must agree. An item with the right caption but
        // another command number in `data()` does not count.
        const bool shown = std::any_of(all.begin(), all.end(), [&](QAction* a) {
            return a->data().toInt() == command.id && a->text() == app::MenuCaption(command);
        });
        EXPECT_TRUE(shown);
    }
    // The budgets carry their names once a plan is open; their commands stay those of the table.
    for (int b = 0; b < 5; ++b) {
        std::vector<QAction*> budget = window->actionsFor(app::cmd::BudgetFirst + b);
        ASSERT_EQ(budget.size(), 1u);
        dispatched.clear();
        budget.front()->trigger();
        EXPECT_EQ(dispatched, std::vector<int>{app::cmd::BudgetFirst + b});
    }
}

TEST_F(CommandTable, EveryAcceleratorKeyDispatchesItsCommand)
{
    OpenCouple();
    // The window is shown and waited on until it is active, because window-context shortcuts only
    // fire for the active window. Without this, every key below would dispatch nothing.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int id;
    };
    // Alt, Ctrl and Shift with the same letter or function key are separate commands. For example,
    // F1 gives 104, Ctrl+F1 gives 401 and Shift+F1 gives 776, so the modifiers must match exactly.
    const Qt::KeyboardModifiers alt = Qt::AltModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Besides the menu accelerators, this list holds keys with no menu item that still reach the
    // dispatcher: Ctrl+F (112), Ctrl+V (890), Shift+F10 (785), Shift+F11 (902) and Shift+F12
    // (901).
    const Key keys[] = {
        {Qt::Key_A, alt, 4},    {Qt::Key_B, alt, 6},    {Qt::Key_C, alt, 8},    {Qt::Key_D, alt, 106},
        {Qt::Key_E, alt, 12},   {Qt::Key_F, alt, 110},  {Qt::Key_G, alt, 11},   {Qt::Key_I, alt, 13},
        {Qt::Key_K, alt, 200},  {Qt::Key_L, alt, 107},  {Qt::Key_M, alt, 108},  {Qt::Key_N, alt, 1},
        {Qt::Key_O, alt, 2},    {Qt::Key_R, alt, 9},    {Qt::Key_S, alt, 3},    {Qt::Key_T, alt, 109},
        {Qt::Key_U, alt, 102},  {Qt::Key_V, alt, 7},    {Qt::Key_W, alt, 101},  {Qt::Key_X, alt, 5},
        {Qt::Key_Z, alt, 466},  {Qt::Key_A, ctrl, 883}, {Qt::Key_C, ctrl, 178}, {Qt::Key_D, ctrl, 467},
        {Qt::Key_E, ctrl, 886}, {Qt::Key_F, ctrl, 112}, {Qt::Key_G, ctrl, 404}, {Qt::Key_O, ctrl, 881},
        {Qt::Key_N, ctrl, 177}, {Qt::Key_R, ctrl, 882}, {Qt::Key_S, ctrl, 405}, {Qt::Key_T, ctrl, 179},
        {Qt::Key_V, ctrl, 890}, {Qt::Key_W, ctrl, 884}, {Qt::Key_X, ctrl, 180}, {Qt::Key_Y, ctrl, 406},
        {Qt::Key_F1, ctrl, 401}, {Qt::Key_F1, {}, 104}, {Qt::Key_F2, {}, 501},  {Qt::Key_F3, {}, 887},
        {Qt::Key_F4, {}, 105},  {Qt::Key_F10, {}, 671}, {Qt::Key_F1, shift, 776}, {Qt::Key_F2, shift, 777},
        {Qt::Key_F3, shift, 781}, {Qt::Key_F4, shift, 779}, {Qt::Key_F5, shift, 780}, {Qt::Key_F6, shift, 778},
        {Qt::Key_F9, shift, 784}, {Qt::Key_F10, shift, 785}, {Qt::Key_F11, shift, 902}, {Qt::Key_F12, shift, 901},
    };
    // Ids reached by some key, collected for the reverse check below.
    std::set<int> withKeys;
    for (const Key& k : keys) {
        // Labels a failure with the readable key sequence, such as "Alt+A".
        SCOPED_TRACE(QKeySequence(k.modifiers | k.key).toString().toStdString());
        dispatched.clear();
        QTest::keyClick(window.get(), k.key, k.modifiers);
        EXPECT_EQ(dispatched, std::vector<int>{k.id});
        withKeys.insert(k.id);
    }
    // No command of the table has a key the list above leaves out.
    for (const app::CommandAction& command : app::CommandActions()) {
        if (app::HasAccelerator(command)) {
            EXPECT_TRUE(withKeys.count(command.id)) << command.name;
        }
    }
}

TEST_F(CommandTable, ToolbarButtonsKeepTheirOrderTipsAndCommands)
{
    OpenCouple();
    // Buttons in their on-screen order, with tooltip and command number. The graph button sends
    // 403, while the menu item "Print Current &Graph" sends 404, so each is pinned separately.
    const std::pair<int, const char*> buttons[] = {
        {1, "Create a New Scenario"},
        {2, "Open a Scenario"},
        {3, "Save the Scenario"},
        {4, "Save Scenario Under a Different Name"},
        {13, "Import Accounts"},
        {12, "Export Accounts"},
        {8, "Write Accounts To a File"},
        {9, "Read Accounts From a File"},
        {401, "Print the Results"},
        {11, "Save Graphs To a File"},
        {403, "Print Current Graph"},
        {501, "Open A Graph Window"},
        {881, "Mortgage Calculator"},
        {882, "Refinance Mortgage Calculator"},
        {883, "Accelerated Mortgage Calculator"},
        {177, "Inflation Calculator"},
        {180, "Tax/Inflation/Investment Analysis"},
        {179, "Trade-off Analysis"},
        {178, "Compare Scenarios"},
        {886, "Effective Interest Rate Calculator"},
        {467, "Calculate Credit Card Debt Payoff"},
        {884, "Open Window's Calculator"},
        {6, "About the Tallyvale"},
        {104, "Help"},
    };
    std::vector<QAction*> shown;
    int gaps = 0;
    // Separators are only counted, not placed. Five gaps anywhere among the buttons pass.
    for (QAction* a : window->toolbar()->actions()) {
        if (a->isSeparator()) ++gaps;
        else shown.push_back(a);
    }
    EXPECT_EQ(gaps, 5);
    // Checked before `buttons[i]` is indexed by the position of the shown buttons. A missing or
    // extra button would otherwise misalign every later comparison.
    ASSERT_EQ(shown.size(), std::size(buttons));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(buttons[i].second);
        EXPECT_EQ(shown[i]->toolTip(), QLatin1String(buttons[i].second));
        // A disabled button ignores `trigger()`, so this assertion names the real cause when
        // nothing is dispatched.
        ASSERT_TRUE(shown[i]->isEnabled());
        dispatched.clear();
        shown[i]->trigger();
        EXPECT_EQ(dispatched, std::vector<int>{buttons[i].first});
    }
}

// No plan is opened here, unlike the other tests of this fixture. The scenario commands are then
// explicitly disabled.
TEST_F(CommandTable, PlanCommandsAreGreyedWithoutAPlanAndTheirKeysDoNothing)
{
    Start();
    window->EnableScenarioCommands(false);
    window->SetCommandObserver([this](int id) {
        dispatched.push_back(id);
        return true;
    });
    // Every action of every command, including menu items, toolbar buttons and budget entries,
    // must be enabled exactly when the command does not need a scenario.
    for (const app::CommandAction& command : app::CommandActions())
        for (QAction* action : window->actionsFor(command.id)) {
            SCOPED_TRACE(command.name);
            EXPECT_EQ(action->isEnabled(), !command.needsScenario);
        }
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Both keys are pressed, but only New reaches the dispatcher. The disabled action swallows its
    // shortcut rather than passing it on.
    QTest::keyClick(window.get(), Qt::Key_V, Qt::AltModifier); // Initial Values needs a plan
    QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier); // New does not
    EXPECT_EQ(dispatched, std::vector<int>{app::cmd::New});
}

} // namespace
} // namespace tv::test
