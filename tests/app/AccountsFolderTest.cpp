/*
 * Drives the accounts page and its dialogs through their widgets against a FolderState scenario.
 * The checks cover the limit on the number of accounts, list cells and totals, dialog validation
 * that stores nothing on an error, deletion with its warning about uses, sorting, group names and
 * import review. Messages are captured through RecordedMessages or a message hook instead of being
 * shown. Dialog widgets are found by object name through Field.
 */
#include "FolderTestSupport.h"

#include "model/GroupRules.h"
#include "app/accounts/AccountDialog.h"
#include "app/accounts/AccountTable.h"
#include "app/accounts/AccountsPage.h"
#include "app/accounts/GroupNamesDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace tv::app {
namespace {

using testing::AddTestAccount;
using testing::AddTestEvent;
using testing::FolderState;
using testing::RecordedMessages;

// A missing cell reads as an empty string rather than failing the test.
QString Cell(const AccountsPage& page, int row, int column)
{
    const QTableWidgetItem* item = page.list()->item(row, column);
    return item ? item->text() : QString();
}

template <typename T>
T* Field(QWidget& dialog, const char* name)
{
    // A missing widget reports a test failure naming it and still returns null.
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(AccountsFolder, FiftyFirstAccountIsRefused)
{
    FolderState f;
    // Fills the scenario to MaxAccounts before the page is built, so the list starts full.
    for (int i = 0; i < MaxAccounts; ++i) AddTestAccount(f.scenario(), "Account " + std::to_string(i), KindInvestment, 100);
    AccountsPage page(*f.state);
    RecordedMessages messages;
    page.addAccount();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (Message{"Account Warning", "Maximum number of accounts reached!"}));
    EXPECT_EQ(f.scenario().accountCount(), MaxAccounts);
    EXPECT_EQ(page.list()->rowCount(), MaxAccounts);
    // A refused add must leave the scenario unmodified.
    EXPECT_FALSE(f.state->ScenarioModified());
}

TEST(AccountsFolder, ListColumnsNumberAndTotal)
{
    FolderState f;
    Scenario& s = f.scenario();
    Account& ira = AddTestAccount(s, "IRA", KindRetirement, 1234.5f);
    ira.initialRate = 7.25f;
    ira.penaltyFlag = 1;
    s.slots.penaltyAge[ira.slot] = 59;
    s.slots.penaltyRate[ira.slot] = 10;
    // With this encoding the tens digit is the table, so the list shows "2".
    s.slots.rmdAssignment[ira.slot] = 21; // table 2, run state 1
    AddTestAccount(s, "Checking", KindInvestment, -234.5f);
    AccountsPage page(*f.state);
    ASSERT_EQ(page.list()->rowCount(), 2);
    EXPECT_EQ(Cell(page, 0, ColName), "IRA");
    EXPECT_EQ(Cell(page, 0, ColPenalty), "x");
    EXPECT_EQ(Cell(page, 0, ColRmdTable), "2");
    EXPECT_EQ(Cell(page, 0, ColKind), "Retirement Savings");
    EXPECT_EQ(Cell(page, 0, ColRate), "   7.250");
    // Amounts read as the results show them; the total is the amounts shown: 1,234.50 - 234.50.
    EXPECT_EQ(Cell(page, 0, ColAmount), "$1,234.50");
    EXPECT_EQ(Cell(page, 1, ColAmount), "$-234.50");
    EXPECT_EQ(Cell(page, 0, ColPenaltyAge), " 59.00");
    EXPECT_EQ(Cell(page, 0, ColPenaltyRate), "  10.000");
    // The id cell is filled even while its column is hidden.
    EXPECT_EQ(Cell(page, 0, ColId), "  100");
    EXPECT_EQ(Cell(page, 1, ColPenalty), " ");
    EXPECT_EQ(Cell(page, 1, ColPenaltyAge), "");
    EXPECT_EQ(page.countLabel()->text(), " 2");
    EXPECT_EQ(page.totalLabel()->text(), "$1,000.00");
    // The id column is shown only with the "IDON" word.
    EXPECT_TRUE(page.list()->isColumnHidden(ColId));
}

TEST(AccountsFolder, PenaltyColumnsFollowTheKind)
{
    FolderState f;
    Scenario& s = f.scenario();
    Account& ira = AddTestAccount(s, "IRA", KindRetirement, 5000);
    ira.penaltyFlag = 1;
    AccountsPage page(*f.state);
    ASSERT_EQ(Cell(page, 0, ColPenalty), "x");
    ASSERT_EQ(Cell(page, 0, ColPenaltyAge), " 59.00");

    AccountDialog dialog(s, AccountDialogMode::Edit, 0);
    auto* kind = Field<QComboBox>(dialog, "kind");
    auto* penalty = Field<QCheckBox>(dialog, "penalty");
    EXPECT_TRUE(penalty->isEnabled());
    EXPECT_TRUE(penalty->isChecked());
    EXPECT_TRUE(Field<QLineEdit>(dialog, "penaltyAge")->isEnabled());
    kind->setCurrentIndex(KindInvestment);
    // The signal is emitted by hand: Qt raises activated only on user interaction, not on
    // setCurrentIndex.
    Q_EMIT kind->activated(KindInvestment);
    EXPECT_FALSE(penalty->isEnabled());
    EXPECT_FALSE(penalty->isChecked());
    EXPECT_FALSE(Field<QLineEdit>(dialog, "penaltyAge")->isEnabled());
    // Accepting stores the kind change, so the penalty flag saved in the account is cleared as
    // well.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The page does not follow the scenario by itself; refresh rebuilds the cells from it.
    page.refresh();
    EXPECT_EQ(Cell(page, 0, ColKind), "Investment Savings");
    EXPECT_EQ(Cell(page, 0, ColPenalty), " ");
    EXPECT_EQ(Cell(page, 0, ColPenaltyAge), "");
    EXPECT_EQ(Cell(page, 0, ColPenaltyRate), "");
    EXPECT_EQ(s.account(0).penaltyFlag, 0);
}

TEST(AccountsFolder, NewAccountGetsIdAndCount)
{
    FolderState f;
    Scenario& s = f.scenario();
    AddTestAccount(s, "Checking", KindInvestment, 100).id = 10;
    // The next id wraps past the top to 10. Since 10 is taken, the new account gets 11 and the
    // counter moves on to 12.
    s.accounts.tail.nextAccountId = 30000; // wraps to 10, which is taken
    AccountDialog dialog(s, AccountDialogMode::New, 0);
    Field<QLineEdit>(dialog, "name")->setText("Savings");
    Field<QLineEdit>(dialog, "amount")->setText("2500.75");
    Field<QLineEdit>(dialog, "rate")->setText("4.5");
    Field<QLineEdit>(dialog, "accessOrder")->setText("2");
    Field<QCheckBox>(dialog, "assetAllocation")->setChecked(true);
    // Index 3 is stored as 30 below: table 3 in the tens digit, run state 0, as in the 21 of the
    // list test.
    Field<QComboBox>(dialog, "rmdTable")->setCurrentIndex(3);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(s.accountCount(), 2);
    const Account& a = s.account(1);
    EXPECT_EQ(GetText(a.name), "Savings");
    EXPECT_EQ(a.kind, KindInvestment); // the kind a new account starts with
    EXPECT_FLOAT_EQ(a.initialAmount, 2500.75f);
    EXPECT_FLOAT_EQ(a.balance, 2500.75f);
    EXPECT_FLOAT_EQ(a.initialRate, 4.5f);
    EXPECT_EQ(GetText(a.accessOrderText), "2");
    EXPECT_EQ(a.id, 11);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 12u);
    // A new account gets a side-data slot of its own.
    EXPECT_NE(a.slot, s.account(0).slot);
    EXPECT_EQ(s.slots.assetAllocation[a.slot], 1);
    EXPECT_EQ(s.slots.rmdAssignment[a.slot], 30);
}

TEST(AccountsFolder, DialogRefusesAFieldAndStoresNothing)
{
    struct Case {
        const char* field;
        const char* value;
        Message message;
    };
    // Each case breaks exactly one field, each just outside its allowed range, while also renaming
    // the account, to show that a valid field is not stored alongside a refused one.
    const Case cases[] = {
        {"amount", "100000010", {"AMOUNT ERROR", "This amount must be between -$100,000,000.00 and $100,000,000.00."}},
        {"rate", "200.5", {"RATE ERROR", "This rate must be between -200.00% and 200.00%."}},
        {"randomMin", "-201", {"RATE ERROR", "This rate must be between -200.00% and 200.00%."}},
        {"randomMax", "1e9", {"RATE ERROR", "This rate must be between -200.00% and 200.00%."}},
        {"penaltyRate", "300", {"RATE ERROR", "This rate must be between -200.00% and 200.00%."}},
        {"penaltyAge", "121", {"PENALTY AGE ERROR", "The penalty age must be between 0 and 120."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh folder for each case keeps a refusal from one case out of the next.
        FolderState f;
        Scenario& s = f.scenario();
        AddTestAccount(s, "Old", KindInvestment, 10);
        AccountDialog dialog(s, AccountDialogMode::Edit, 0);
        Field<QLineEdit>(dialog, "name")->setText("Renamed");
        Field<QLineEdit>(dialog, c.field)->setText(c.value);
        RecordedMessages messages;
        dialog.accept();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], c.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Nothing is stored until every field passed.
        EXPECT_EQ(GetText(s.account(0).name), "Old");
        EXPECT_EQ(s.accountCount(), 1);
    }
}

TEST(AccountsFolder, DeleteNamesEveryUseOnceAndDeletesWhenTold)
{
    FolderState f;
    Scenario& s = f.scenario();
    const unsigned from = AddTestAccount(s, "Brokerage", KindInvestment, 1000).id;
    const unsigned checking = AddTestAccount(s, "Checking", KindInvestment, 500).id;
    AddTestAccount(s, "Cash", KindInvestment, 200);
    ScenarioEvent& move = AddTestEvent(s, EventTransfer, 40, "Move savings");
    // Checking is used as the target of a transfer, by a withdrawal, as the RMD destination and by
    // a budget; each use is listed once in the warning.
    move.otherAccount = static_cast<std::uint16_t>(from);
    move.account = static_cast<std::uint16_t>(checking);
    ScenarioEvent& spend = AddTestEvent(s, EventWithdrawal, 45, "Spending");
    spend.account = static_cast<std::uint16_t>(checking);
    spend.years = AccountChosenMark;
    AddTestEvent(s, EventRmd, 70, "Distributions");
    s.slots.rmdToAccount = static_cast<std::int16_t>(checking);
    SetText(s.budgets[1].name, "Household");
    s.budgets[1].account = static_cast<std::int32_t>(checking);
    AccountsPage page(*f.state);

    std::vector<platform::MessageRequest> shown;
    platform::Answer answer = platform::Answer::No;
    // The hook answers every question with the current value of `answer`, so the test can switch
    // from No to Yes between deletions.
    platform::SetMessageHook([&](const platform::MessageRequest& r) {
        shown.push_back(r);
        return answer;
    });
    // Index 1 is Checking, in the order accounts were added.
    page.deleteAccount(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Account Deletion Problem!");
    EXPECT_EQ(shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(shown[0].text, "The account Checking is used by:\n"
                             "    the \"Move savings\" event\n"
                             "    the \"Spending\" event\n"
                             "    the \"Distributions\" event\n"
                             "    budget \"Household\"\n"
                             "\nThey will name no account. Delete it anyway?");
    EXPECT_EQ(s.accountCount(), 3);
    // Answering No leaves both the account and the modified flag untouched.
    EXPECT_FALSE(f.state->ScenarioModified());

    shown.clear();
    answer = platform::Answer::Yes;
    page.deleteAccount(1);
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_EQ(s.accountCount(), 2);
    EXPECT_EQ(GetText(s.account(1).name), "Cash");
    EXPECT_TRUE(f.state->ScenarioModified());
    // A deletion also marks the results as stale.
    EXPECT_TRUE(f.state->ResultsStale());

    // An account nothing uses goes without a question, its side data with it.
    shown.clear();
    const std::uint16_t cashSlot = s.account(1).slot;
    // A non-zero penalty rate in Cash's slot shows that deleting clears the account's side data.
    s.slots.penaltyRate[cashSlot] = 12;
    page.deleteAccount(1);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(s.accountCount(), 1);
    EXPECT_EQ(s.slots.penaltyRate[cashSlot], 0.0f);
    EXPECT_EQ(page.list()->rowCount(), 1);
    // The hook is removed so later tests show their messages normally.
    platform::SetMessageHook(nullptr);
}

TEST(AccountsFolder, AmountHeadingSortsAscendingThenDescending)
{
    FolderState f;
    Scenario& s = f.scenario();
    AddTestAccount(s, "Middle", KindInvestment, 500);
    AddTestAccount(s, "Large", KindInvestment, 9000);
    AddTestAccount(s, "Small", KindInvestment, -20);
    s.events[0].kind = EventDeposit; // an event keeps naming the same account after sorting
    // The event refers to Large by id; after both sorts the id still resolves to Large.
    s.events[0].account = s.account(1).id;
    s.eventCount = 1;
    AccountsPage page(*f.state);
    auto names = [&] {
        return std::vector<QString>{Cell(page, 0, ColName), Cell(page, 1, ColName), Cell(page, 2, ColName)};
    };
    // The first click on a column sorts ascending and the second descending.
    page.sortByColumn(ColAmount);
    EXPECT_EQ(names(), (std::vector<QString>{"Small", "Middle", "Large"}));
    page.sortByColumn(ColAmount);
    EXPECT_EQ(names(), (std::vector<QString>{"Large", "Middle", "Small"}));
    EXPECT_EQ(GetText(s.account(AccountIndexById(s, s.events[0].account)).name), "Large");
    // The list was sorted, not the plan.
    EXPECT_EQ(GetText(s.account(0).name), "Middle");
    // Text columns compare without regard to case.
    SetText(s.account(1).name, "beta");
    page.sortByColumn(ColName);
    EXPECT_EQ(names(), (std::vector<QString>{"beta", "Middle", "Small"}));
}

TEST(AccountsFolder, GroupDialogStoresNothingUntilEveryRowPasses)
{
    Scenario s;
    NewScenario(s);
    GroupNamesDialog dialog(s);
    for (int row = 0; row < 5; ++row) {
        dialog.nameField(row)->setText(QStringLiteral("Group %1").arg(row + 1));
        dialog.minField(row)->setText(QString::number(row));
        dialog.maxField(row)->setText(QString::number(row + 10));
    }
    // Row 4's maximum of 250 is outside plus or minus 200, so the whole dialog is refused.
    dialog.maxField(4)->setText("250");
    RecordedMessages messages;
    dialog.accept();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (Message{"Rate Error", "The rate must be between -200.00% and 200.00%."}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    Scenario fresh;
    NewScenario(fresh);
    // A byte comparison with a fresh scenario proves that no row was stored, not even the valid
    // ones.
    EXPECT_EQ(std::memcmp(&s.groups, &fresh.groups, sizeof s.groups), 0);

    // Equal bounds pass; a minimum above the maximum does not.
    dialog.maxField(4)->setText("4");
    messages.shown.clear();
    dialog.accept();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(GetText(s.groups.groupName[row]), "Group " + std::to_string(row + 1));
        EXPECT_FLOAT_EQ(s.groups.groupRandomMin[row], static_cast<float>(row));
        EXPECT_FLOAT_EQ(s.groups.groupRandomMax[row], row == 4 ? 4.0f : static_cast<float>(row + 10));
    }
    // A minimum of 20 against row 0's maximum of 10 is refused.
    dialog.minField(0)->setText("20");
    dialog.accept();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (Message{"Rate Error", "The minimum rate must be less than the maximum rate."}));
}

// Answers the next modal dialog: optionally types an amount, then OK or Cancel.
void AnswerNextDialog(const char* amount, bool ok)
{
    // A zero-delay timer fires once the event loop runs, which is inside the modal dialog opened
    // by the next call; it must therefore be queued before that call.
    QTimer::singleShot(0, [amount, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (amount) dialog->findChild<QLineEdit*>("amount")->setText(QString::fromLatin1(amount));
        if (ok) dialog->accept();
        else dialog->reject();
    });
}

TEST(AccountsFolder, ImportReviewAnswers)
{
    FolderState f;
    Scenario& s = f.scenario();
    // The account record is filled in directly, without being counted, as an importer holds a
    // record it has read but not yet added.
    Account& read = s.account(0);
    SetText(read.name, "Checking");
    read.initialAmount = read.balance = 1234.56f;
    read.initialRate = read.rate = 10.0f;
    read.kind = KindInvestment;
    read.randomMaxRate = 20.0f;
    SetText(read.accessOrderText, "0");
    read.group = NoGroup; // in no group, as "(none)" stores it: left untouched, nothing changes

    // With no typed amount and OK, the review is a plain Accept; a typed amount makes it
    // AcceptChanged and is stored in the record.
    AnswerNextDialog(nullptr, true);
    EXPECT_EQ(ReviewImportInDialog(nullptr, s, 0), ImportReview::Accept);
    AnswerNextDialog("99.5", true);
    EXPECT_EQ(ReviewImportInDialog(nullptr, s, 0), ImportReview::AcceptChanged);
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 99.5f);
    AnswerNextDialog(nullptr, false);
    EXPECT_EQ(ReviewImportInDialog(nullptr, s, 0), ImportReview::Cancel);
    // The importer counts the record, not the dialog.
    EXPECT_EQ(s.accountCount(), 0);
}

} // namespace
} // namespace tv::app
