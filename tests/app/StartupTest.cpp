/*
 * Checks what the shell shows right after it starts: the folder tab labels worked out for a given
 * number of accounts, the window with no scenario loaded, and the order, tooltips and icons of the
 * toolbar. The folder case calls the label function directly. The other two go through
 * ShellFixture, whose Start() must run before the window, its commands or the message list are
 * read.
 */
#include "ShellFixture.h"

#include "app/CommandIds.h"
#include "app/FolderLabels.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace tv::test {
namespace {

// Every result has nine fixed labels ahead of the account tabs. There is one tab per group of ten
// accounts, and a last partial group gets its own tab. There are never more than five tabs, so 50
// and 400 give the same list, and zero or negative counts give none.
TEST(FolderLabels, OneTabPerStartedGroupOfTenAccounts)
{
    struct Case {
        int accounts;
        std::vector<std::string> accountTabs;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"Account 1"}},
        {7, {"Accounts 1-7"}},
        {10, {"Accounts 1-10"}},
        {11, {"Accounts 1-10", "Account 11"}},
        {25, {"Accounts 1-10", "Accounts 11-20", "Accounts 21-25"}},
        {50, {"Accounts 1-10", "Accounts 11-20", "Accounts 21-30", "Accounts 31-40", "Accounts 41-50"}},
        {400, {"Accounts 1-10", "Accounts 11-20", "Accounts 21-30", "Accounts 31-40", "Accounts 41-50"}},
        {-3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accounts);
        std::vector<std::string> labels = app::FolderLabels(c.accounts, true);
        // ASSERT rather than EXPECT, since the slices below index up to position 9 and past it.
        ASSERT_EQ(labels.size(), 9 + c.accountTabs.size());
        EXPECT_EQ(labels[0], "Summary");
        EXPECT_EQ(labels[8], "Groups");
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 9, labels.end()), c.accountTabs);
    }
    // With false as the second argument the first label is no longer Summary.
    EXPECT_EQ(app::FolderLabels(0, false)[0], "Brightwick Software");
}

TEST_F(ShellFixture, FirstStartWithoutStartupListOpensNoScenario)
{
    Start();
    EXPECT_EQ(Title(), "Tallyvale - Untitled");
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Brightwick Software", "Accounts", "Scenario", "Results",
                                                     "Net Worth", "Incoming/Outgoing", "Incoming", "Outgoing",
                                                     "Groups"}));
    EXPECT_EQ(window->currentFolder(), 0);
    // With no scenario loaded, each of these command ids must read as disabled through Enabled().
    for (int id : {3, 4, 8, 9, 11, 12, 13, 14, 101, 401, 403, 404, 501, 881, 894}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
    // These command ids stay enabled even with nothing loaded.
    for (int id : {1, 2, 5, 6, 104}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ShellFixture, ToolbarHasItsButtonsInOrder)
{
    Start();
    std::vector<int> commands;
    std::vector<std::string> tips;
    for (QAction* action : window->toolbar()->actions()) {
        // Separators are recorded as 0, so the expected list shows where each group of buttons
        // ends. Tooltips are kept only for real buttons, so tips.front() and tips.back() belong to
        // the first and last button.
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
        if (!action->isSeparator()) tips.push_back(action->toolTip().toStdString());
    }
    EXPECT_EQ(commands, (std::vector<int>{1, 2, 3, 4, 0, 13, 12, 8, 9, 0, 401, 0, 11, 403, 501, 0, 881, 882,
                                          883, 177, 180, 179, 178, 886, 467, 884, 6, 0, 104}));
    EXPECT_EQ(commands.size(), 29u);
    EXPECT_EQ(tips.front(), "Create a New Scenario");
    EXPECT_EQ(tips.back(), "Help");
    for (QAction* action : window->toolbar()->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull());
        }
    }
}

} // namespace
} // namespace tv::test
