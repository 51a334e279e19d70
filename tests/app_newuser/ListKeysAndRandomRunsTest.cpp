// The keyboard in the account and event lists, the withdrawal order of the account list, and
// random-rate runs on a plan without ranges.
#include "app/FolderTestSupport.h"

#include "app/accounts/AccountsPage.h"
#include "app/events/EventListPage.h"
#include "app/results/ResultsPage.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using testing::AddTestAccount;
using testing::AddTestEvent;
using testing::FolderState;
using testing::RecordedMessages;

// Sends the key press and then its release straight to the widget with QApplication::sendEvent, so
// the widget handles both before Press returns. No event loop is needed, and no modifier is held.
void Press(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Two accounts are listed, and row 1 is Savings. Return and Enter must both open the edit dialog
// for the selected row. Delete must remove that row, and Tab must move focus out of the table
// instead of to the next cell.
TEST(ListKeys, AccountsListReturnEditsDeleteDeletesTabLeaves)
{
    FolderState f;
    Scenario& s = f.scenario();
    AddTestAccount(s, "Checking", KindInvestment, 500);
    AddTestAccount(s, "Savings", KindInvestment, 900);
    AccountsPage page(*f.state);
    page.show();
    QApplication::setActiveWindow(&page);
    QTableWidget* list = page.list();
    list->setFocus();
    // Row 1 is the second account added, Savings. So the dialog's name field must read Savings,
    // and after Delete only Checking should be left.
    list->selectRow(1);

    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QString opened;
        // The edit dialog is modal, so Press blocks inside its event loop. This zero-delay timer
        // fires inside that loop, records the dialog's title and name, and rejects the dialog so
        // Press can return. If no modal dialog is up when it fires, opened stays empty and the
        // check below fails.
        QTimer::singleShot(0, [&opened] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Joins the title and the name field's text with a space, so the Savings row yields
            // "Account Information" + " " + "Savings".
            opened = dialog->windowTitle() + " " + dialog->findChild<QWidget*>("name")->property("text").toString();
            dialog->reject();
        });
        Press(list, key);
        EXPECT_EQ(opened, "Account Information Savings");
    }

    RecordedMessages messages;
    Press(list, Qt::Key_Delete);
    // Deleting the selected row takes the count from 2 to 1, and the account left in slot 0 must
    // be Checking.
    ASSERT_EQ(s.accountCount(), 1);
    EXPECT_EQ(GetText(s.account(0).name), "Checking");

    // Tab goes on to the folder's other controls rather than to the next cell.
    page.activateWindow();
    // activateWindow only asks for activation. Processing events lets it take effect, so that
    // setFocus and focusWidget below act on an active window.
    QApplication::processEvents();
    list->setFocus();
    // The current cell starts at column 0. If Tab moved between cells, currentColumn would become
    // 1, and the last check expects it to stay 0.
    list->setCurrentCell(0, 0);
    ASSERT_EQ(QApplication::focusWidget(), list);
    Press(list, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), list);
    // Focus must land on some other control inside this page, not outside it.
    EXPECT_TRUE(page.isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(list->currentColumn(), 0);
}

TEST(ListKeys, EventsListDeleteDeletesTheSelectedEvent)
{
    FolderState f;
    Scenario& s = f.scenario();
    AddTestEvent(s, EventDeposit, 40, "Salary");
    AddTestEvent(s, EventDeposit, 50, "Bonus");
    EventListPage page(*f.state);
    page.show();
    QTableWidget* list = page.list();
    // Not every row has an event: eventOfRow can return a negative value. So the test searches for
    // the Bonus row instead of assuming its index.
    int bonusRow = -1;
    for (int row = 0; row < list->rowCount(); ++row)
        if (page.eventOfRow(row) >= 0 && GetText(s.events[page.eventOfRow(row)].description) == "Bonus") bonusRow = row;
    // A result of -1 (not found) or 0 fails here. Bonus must be found, and it must not sit in the
    // first row.
    ASSERT_GT(bonusRow, 0);
    list->selectRow(bonusRow);
    Press(list, Qt::Key_Delete);
    ASSERT_EQ(s.eventCount, 1);
    EXPECT_EQ(GetText(s.events[0].description), "Salary");
    // The events table has cell-to-cell Tab navigation turned off.
    EXPECT_FALSE(list->tabKeyNavigation());
}

// Order texts that are numbers sort by value, so "2" comes before "10". Numbers come before
// letters, and letters ignore case, so "a" comes before "B". A plain text sort would give 1, 10,
// 11, 2, B, a instead.
TEST(AccountsList, WithdrawalOrderSortsNumbersAsNumbers)
{
    FolderState f;
    Scenario& s = f.scenario();
    // The orders are added scrambled: numbers with one and two digits, and letters in both cases.
    for (const char* order : {"B", "11", "2", "a", "1", "10"}) {
        Account& a = AddTestAccount(s, std::string("Account ") + order, KindInvestment, 100);
        SetText(a.accessOrderText, order);
    }
    AccountsPage page(*f.state);
    page.sortByWithdrawalOrder(true);
    std::vector<std::string> shown;
    // Each cell's text is trimmed, so padding around the shown order does not affect the
    // comparison.
    for (int row = 0; row < page.list()->rowCount(); ++row)
        shown.push_back(page.list()->item(row, 8)->text().trimmed().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "10", "11", "a", "B"}));
}

// Four cases cover both random run kinds, each with and without a range. A run must go ahead only
// when a range exists, and otherwise one message must say where to set a range.
TEST(RandomRuns, APlanWithoutRangesIsToldWhereToSetOne)
{
    struct Case {
        bool groups;
        bool withRange;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + std::to_string(c.withRange));
        FolderState f;
        Scenario& s = f.scenario();
        AddTestAccount(s, "Checking", KindInvestment, 5000);
        // The account is placed in group 2, and that group gets a name. Only the account's own max
        // rate or group 2's range may count as a range for this run.
        s.account(0).group = 2;
        SetText(s.groups.groupName[2], "Cash");
        // The account case sets only a max rate of 6, and the group case only a group min of -1.
        // Either bound alone is expected to be enough for a run.
        if (c.withRange && !c.groups) s.account(0).randomMaxRate = 6;
        if (c.withRange && c.groups) s.groups.groupRandomMin[2] = -1;
        // A range on another group than the account's does not count.
        s.groups.groupRandomMax[5] = 4;
        // A first plain run gives LastRun a value. A random run that goes ahead replaces it, and
        // the test detects this by comparing against before.
        f.state->RunProjection(RunMode::List);
        ResultsPage page(*f.state);
        const auto before = f.state->LastRun;
        RecordedMessages messages;
        if (c.groups) page.runWithRandomGroupRates();
        else page.runWithRandomAccountRates();
        // LastRun must change exactly when a range exists. Without a range the run is refused and
        // the previous result stays.
        EXPECT_EQ(f.state->LastRun != before, c.withRange);
        if (c.withRange) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        // In a refused case exactly one message is shown, captioned Random Rates. Its text names
        // Group Names for group rates, and the Accounts folder for account rates.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Random Rates");
        EXPECT_NE(messages.shown[0].text.find(c.groups ? "Group Names" : "Accounts folder"), std::string::npos);
    }
}

} // namespace
} // namespace tv::app
