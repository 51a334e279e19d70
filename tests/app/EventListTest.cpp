/*
 * Builds small scenarios with `FolderState` and the test helpers, constructs an `EventListPage`
 * over them, and checks the page. The checks cover the row texts, the
 * age-then-kind-then-description order, the mapping from rows back to indices in `events`, the
 * banding, and what `deleteRow` does to the scenario and the state's modified and stale flags.
 */
#include "FolderTestSupport.h"

#include "app/events/EventListPage.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using testing::AddTestAccount;
using testing::AddTestEvent;
using testing::FolderState;

// Returns the age and text columns of one row. A missing cell becomes an empty string, which is
// how note rows with no age compare.
std::pair<QString, QString> Row(const EventListPage& page, int row)
{
    auto text = [&](int column) {
        const QTableWidgetItem* item = page.list()->item(row, column);
        return item ? item->text() : QString();
    };
    return {text(0), text(1)};
}

// A deposit at 65 entered before a withdrawal at 62; the list shows them by age.
void SmallScenario(Scenario& s)
{
    // The account's id is kept so the pension can name it as its target account.
    const unsigned checking = AddTestAccount(s, "Checking", KindInvestment, 1000).id;
    ScenarioEvent& pension = AddTestEvent(s, EventDeposit, 65, "Pension");
    pension.endAge = 90;
    pension.amount = 12000;
    pension.account = static_cast<std::uint16_t>(checking);
    pension.applyInflation = 1;
    ScenarioEvent& living = AddTestEvent(s, EventWithdrawal, 62, "Living");
    living.endAge = 90;
    living.amount = 30000;
}

TEST(EventList, RowsAgesAndEvents)
{
    FolderState f;
    SmallScenario(f.scenario());
    EventListPage page(*f.state);
    // Four rows: the initial-rates line, the two events sorted by age, and a note line under the
    // pension because `applyInflation` is set.
    ASSERT_EQ(page.list()->rowCount(), 4);
    EXPECT_EQ(Row(page, 0), (std::pair<QString, QString>{"30.0", "Initial Rates  Tax=15.00% Inflation=4.00%"}));
    EXPECT_EQ(Row(page, 1), (std::pair<QString, QString>{"62.0", "Living - Withdraw $30,000.00/yr. until age 90.00."}));
    EXPECT_EQ(Row(page, 2), (std::pair<QString, QString>{"65.0", "Pension - Deposit $12,000.00/yr. after taxes to Checking until age 90.00."}));
    EXPECT_EQ(Row(page, 3), (std::pair<QString, QString>{"", "        This deposit will be adjusted each year by the current inflation rate."}));

    // The list's order is its own: the plan keeps the order the events were entered in, and
    // every row leads to its event.
    EXPECT_EQ(GetText(f.scenario().events[0].description), "Pension");
    // Rows map to indices in `events`. The rates row gives -1, Living (entered second) gives 1,
    // and the pension and its note row both give 0.
    EXPECT_EQ(page.eventOfRow(0), -1);
    EXPECT_EQ(page.eventOfRow(1), 1);
    EXPECT_EQ(page.eventOfRow(2), 0);
    EXPECT_EQ(page.eventOfRow(3), 0);

    // Odd rows are banded, even rows white.
    EXPECT_EQ(page.list()->item(0, 1)->background().color(), QColor(Qt::white));
    EXPECT_NE(page.list()->item(1, 1)->background().color(), QColor(Qt::white));
}

TEST(EventList, NoEventsNoRows)
{
    FolderState f;
    EventListPage page(*f.state);
    EXPECT_EQ(page.list()->rowCount(), 0);
}

TEST(EventList, SameAgeByKindThenDescription)
{
    FolderState f;
    Scenario& s = f.scenario();
    // All three events start at 50. Deposits come before withdrawals, and deposits sort by
    // description, so Mike precedes Zulu whatever the entry order.
    AddTestEvent(s, EventWithdrawal, 50, "Alpha").endAge = 60;
    AddTestEvent(s, EventDeposit, 50, "Zulu").endAge = 60;
    AddTestEvent(s, EventDeposit, 50, "Mike").endAge = 60;
    EventListPage page(*f.state);
    EXPECT_TRUE(Row(page, 1).second.startsWith("Mike - Deposit"));
    EXPECT_TRUE(Row(page, 2).second.startsWith("Zulu - Deposit"));
    EXPECT_TRUE(Row(page, 3).second.startsWith("Alpha - Withdraw"));
}

TEST(EventList, DeleteWithItsSpecialKinds)
{
    FolderState f;
    Scenario& s = f.scenario();
    SmallScenario(s);
    ScenarioEvent& rmd = AddTestEvent(s, EventRmd, 70, "IRA 1 -- RMD withdrawal option in effect using Table 1.");
    rmd.endAge = 120;
    rmd.otherAccount = 1;
    ScenarioEvent& allocation = AddTestEvent(s, EventAssetAllocation, 75, "Asset allocation withdrawal option in effect.");
    allocation.endAge = 120;
    s.accounts.tail.assetAllocMethod = 1;
    ScenarioEvent& budget = AddTestEvent(s, EventWithdrawal, 80, "Budget 2");
    budget.option = 1;
    budget.budgetNumber = 2;
    budget.endAge = 85;
    s.budgets[1].active = 1;
    EventListPage page(*f.state);

    auto rowOf = [&](const char* start) {
        for (int r = 0; r < page.list()->rowCount(); ++r)
            if (Row(page, r).second.startsWith(QString::fromLatin1(start))) return r;
        return -1;
    };
    const int events = s.eventCount;

    // Deleting the RMD row changes nothing. The event count stays the same and the plan is not
    // marked modified.
    page.deleteRow(rowOf("IRA 1 -- RMD"));
    EXPECT_EQ(s.eventCount, events);
    EXPECT_FALSE(f.state->ScenarioModified());

    // Deleting the allocation row removes its event and also resets `assetAllocMethod` to 0.
    page.deleteRow(rowOf("Asset allocation"));
    EXPECT_EQ(s.eventCount, events - 1);
    EXPECT_EQ(s.accounts.tail.assetAllocMethod, 0);

    // A budget event is listed as "Budget - " plus its description. Deleting it clears the
    // matching budget; budget number 2 is index 1.
    page.deleteRow(rowOf("Budget - Budget 2"));
    EXPECT_EQ(s.eventCount, events - 2);
    EXPECT_EQ(s.budgets[1].active, 0u);
    // The slot just past the new count is empty, which shows the remaining events moved down.
    EXPECT_EQ(s.events[static_cast<std::size_t>(s.eventCount)].kind, EventEmpty);

    // Row 0 maps to no event, so the count is unchanged. The flags stay set from the earlier
    // deletions.
    page.deleteRow(0); // the "Initial Rates" row is not an event
    EXPECT_EQ(s.eventCount, events - 2);
    EXPECT_TRUE(f.state->ScenarioModified());
    EXPECT_TRUE(f.state->ResultsStale());
    EXPECT_EQ(rowOf("Living"), 1);
}

} // namespace
} // namespace tv::app
