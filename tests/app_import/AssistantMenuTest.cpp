// The import and update assistants as a person reaches them: File > Import Accounts Assistant or
// Update Accounts Assistant, a file chosen, the preview checked, the accounts created or set.
#include "app/CommandIds.h"
#include "app/ShellFixture.h"
#include "app/accounts/AccountsPage.h"
#include "app/importing/ImportAssistantDialog.h"
#include "model/DelimitedImport.h"
#include "model/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <fstream>
#include <functional>

namespace tv::test {
namespace {

// TV_TEST_DATA is a path given at build time.
std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(TV_TEST_DATA) / "import" / "assistant" / name;
}

class AssistantMenu : public ShellFixture {
protected:
    // Runs `look` on the assistant's window once it is open, then confirms it.
    void WhenOpen(std::function<void(app::ImportAssistantDialog&)> look, bool confirm = true)
    {
        // DispatchCommand blocks inside the dialog's modal loop, so this runs from the event queue
        // once that loop is running. Captures are by value because the lambda outlives this call.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<app::ImportAssistantDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            look(*dialog);
            if (confirm) dialog->accept();
            // A refused accept leaves the window open; rejecting it ends the modal loop so the
            // dispatch returns instead of waiting.
            if (dialog->isVisible()) dialog->reject(); // a refusal left it open
        });
    }

    // Fills the next free slot, at index accountCount, and confirms it without opening any dialog.
    void AddAccount(const char* name8, float amount)
    {
        Scenario& s = state->scenario;
        FillImportedAccount(s, s.accountCount(), name8, amount);
        ConfirmImportedAccount(s);
    }

    QTableWidget* Preview(app::ImportAssistantDialog& d) { return d.findChild<QTableWidget*>("preview"); }
};

TEST_F(AssistantMenu, ATransactionExportGivesItsAccountAtTheBalanceAboveTheBookings)
{
    Start();
    // The path the file dialog is answered with.
    files.push_back(Fixture("tx-preamble-de.csv"));
    WhenOpen([this](app::ImportAssistantDialog& d) {
        QTableWidget* t = Preview(d);
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->item(0, app::ImportAssistantDialog::NameColumn)->text(), "Girokonto");
        EXPECT_EQ(t->item(0, app::ImportAssistantDialog::AmountColumn)->text(), "1234.56");
        EXPECT_EQ(d.findChild<QLabel*>("balancedate")->text(), "Balances of 2023-11-30");
    });
    window->DispatchCommand(app::cmd::ImportAssistant);
    // Runs what is still queued after the dispatch returns.
    QCoreApplication::processEvents();
    // One file dialog was shown for the chosen file.
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(state->scenario.accountCount(), 1);
    EXPECT_EQ(GetText(state->scenario.account(0).name), "Girokonto");
    EXPECT_FLOAT_EQ(state->scenario.account(0).initialAmount, 1234.56f);
    EXPECT_TRUE(messages.empty());
    // The balance is in euros and taken as written: the account's note says so, and the account's
    // dialog shows it and lets the person change it (at most 79 characters, said when longer).
    EXPECT_EQ(AccountNote(state->scenario, state->scenario.account(0)), "Balance in EUR (not converted)");
    window->FolderRefresh(app::AccountsFolder);
    auto* page = qobject_cast<app::AccountsPage*>(window->currentPage());
    ASSERT_NE(page, nullptr);
    QString shown;
    // Runs inside the account dialog opened by the double-click below. The first accept with 80
    // characters must be refused and leave the dialog open; the second note is within the limit.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* note = dialog->findChild<QLineEdit*>("note");
        ASSERT_NE(note, nullptr);
        shown = note->text();
        note->setText(QString(80, QLatin1Char('x')));
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        note->setText(QStringLiteral("Girokonto in Köln, EUR at 1.08"));
        dialog->accept();
        if (dialog->isVisible()) dialog->reject();
    });
    // The signal is emitted directly, as a double-click on the first cell would.
    Q_EMIT page->list()->cellDoubleClicked(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, "Balance in EUR (not converted)");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "ACCOUNT NOTE ERROR");
    EXPECT_EQ(messages[0].text, "A note holds at most 79 characters; this one has 80.");
    // The scenario keeps the note in its stored single-byte form, so the typed ö compares as
    // "\xF6".
    EXPECT_EQ(AccountNote(state->scenario, state->scenario.account(0)), "Girokonto in K\xF6ln, EUR at 1.08");
}

TEST_F(AssistantMenu, ATransactionListWithoutABalanceIsSaidAndNothingIsCreated)
{
    Start();
    files.push_back(Fixture("tx-no-balance.csv"));
    // No WhenOpen: the file is refused before the assistant's window opens, with a message
    // instead.
    window->DispatchCommand(app::cmd::ImportAssistant);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("This file lists transactions, not balances"), std::string::npos);
    EXPECT_EQ(state->scenario.accountCount(), 0);
    EXPECT_FALSE(state->ScenarioModified());
}

TEST_F(AssistantMenu, OfxStatementsAreOfferedAndRead)
{
    Start();
    files.push_back(Fixture("bank-statement.ofx"));
    WhenOpen([this](app::ImportAssistantDialog& d) { EXPECT_EQ(Preview(d)->rowCount(), 2); });
    window->DispatchCommand(app::cmd::ImportAssistant);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.size(), 1u);
    // The file dialog's first filter must offer the OFX and QFX patterns.
    EXPECT_NE(dialogs[0].types.filters[0].pattern.find("*.ofx *.qfx"), std::string::npos);
    ASSERT_EQ(state->scenario.accountCount(), 2);
    EXPECT_EQ(GetText(state->scenario.account(0).name), "Checking 6789");
    EXPECT_FLOAT_EQ(state->scenario.account(0).initialAmount, 2345.67f);
    EXPECT_EQ(GetText(state->scenario.account(1).name), "Credit Card 4321");
    EXPECT_FLOAT_EQ(state->scenario.account(1).initialAmount, -512.34f);
}

TEST_F(AssistantMenu, AnUpdateWithDuplicateNamesWaitsForThePicksAndNeverSetsAnAccountTwice)
{
    Start();
    AddAccount("Checking", 1.0f);
    AddAccount("Savings", 1.0f);
    AddAccount("Savings", 1.0f);
    AddAccount("Brokerage", 1.0f);
    AddAccount("Car", 1.0f);
    files.push_back(Fixture("update-duplicates.csv"));
    // Rows 1 to 3 start unticked because their names match more than one account or match
    // ambiguously; the Car account has no row.
    WhenOpen([this](app::ImportAssistantDialog& d) {
        QTableWidget* t = Preview(d);
        ASSERT_EQ(t->rowCount(), 4);
        for (int r : {1, 2, 3}) EXPECT_EQ(t->item(r, app::ImportAssistantDialog::UseColumn)->checkState(), Qt::Unchecked) << r;
        EXPECT_NE(d.findChild<QLabel*>("notes")->text().indexOf("not in this file (left as they are): Car"), -1);
        // Both Brokerage rows ticked: refused, the window stays open.
        t->item(2, app::ImportAssistantDialog::UseColumn)->setCheckState(Qt::Checked);
        t->item(3, app::ImportAssistantDialog::UseColumn)->setCheckState(Qt::Checked);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("both update the account Brokerage"), std::string::npos);
        // The person keeps the first Brokerage row and sends Savings to the second Savings.
        t->item(3, app::ImportAssistantDialog::UseColumn)->setCheckState(Qt::Unchecked);
        auto* pick = d.findChild<QComboBox*>("account1");
        // Points row 1 at the account whose data is 2, the second Savings.
        pick->setCurrentIndex(pick->findData(2));
    });
    window->DispatchCommand(app::cmd::UpdateAssistant);
    QCoreApplication::processEvents();
    const Scenario& s = state->scenario;
    ASSERT_EQ(s.accountCount(), 5);
    // Checking 1200, first Savings left at 1.0, second Savings 5000, Brokerage 20000 from the row
    // kept, Car untouched at 1.0.
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 1200.0f);
    EXPECT_FLOAT_EQ(s.account(1).initialAmount, 1.0f);
    EXPECT_FLOAT_EQ(s.account(2).initialAmount, 5000.0f);
    EXPECT_FLOAT_EQ(s.account(3).initialAmount, 20000.0f);
    EXPECT_FLOAT_EQ(s.account(4).initialAmount, 1.0f);
}

TEST_F(AssistantMenu, AddAllNewTicksEveryRowThatMatchesNoAccount)
{
    Start();
    AddAccount("Checking", 1.0f);
    files.push_back(Fixture("update-new-accounts.csv"));
    WhenOpen([this](app::ImportAssistantDialog& d) {
        QTableWidget* t = Preview(d);
        ASSERT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->item(0, app::ImportAssistantDialog::UseColumn)->checkState(), Qt::Checked);
        for (int r : {1, 2}) EXPECT_EQ(t->item(r, app::ImportAssistantDialog::UseColumn)->checkState(), Qt::Unchecked) << r;
        auto* add = d.findChild<QPushButton*>("addallnew");
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->isEnabled());
        // The count in the button is the two rows that match no account.
        EXPECT_EQ(add->text(), "Add All New (2)");
        EXPECT_NE(d.findChild<QLabel*>("notes")->text().indexOf("1 of 3 rows ticked"), -1);
        add->click();
        // Add All New ticks the unmatched rows and keeps the ticked matching row.
        for (int r : {0, 1, 2}) EXPECT_EQ(t->item(r, app::ImportAssistantDialog::UseColumn)->checkState(), Qt::Checked) << r;
        EXPECT_NE(d.findChild<QLabel*>("notes")->text().indexOf("3 of 3 rows ticked"), -1);
    });
    window->DispatchCommand(app::cmd::UpdateAssistant);
    QCoreApplication::processEvents();
    const Scenario& s = state->scenario;
    ASSERT_EQ(s.accountCount(), 3);
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 1300.0f);
    EXPECT_EQ(GetText(s.account(1).name), "Travel Fund");
    EXPECT_FLOAT_EQ(s.account(1).initialAmount, 2500.0f);
    EXPECT_EQ(GetText(s.account(2).name), "Kids College 529");
    EXPECT_FLOAT_EQ(s.account(2).initialAmount, 8000.0f);
}

TEST_F(AssistantMenu, NextMonthsFileOfTheSameBrokerOpensWithLastMonthsChoices)
{
    Start();
    // This month: holdings summed per broker account, as the person chose.
    files.push_back(Fixture("positions-two-accounts.csv"));
    WhenOpen([](app::ImportAssistantDialog& d) {
        auto* grouping = d.findChild<QComboBox*>("grouping");
        // Selects the grouping by its data, the enum value, not by its position.
        grouping->setCurrentIndex(grouping->findData(static_cast<int>(HoldingGrouping::PerAccount)));
    });
    window->DispatchCommand(app::cmd::ImportAssistant);
    QCoreApplication::processEvents();
    ASSERT_EQ(state->scenario.accountCount(), 2);
    EXPECT_EQ(GetText(state->scenario.account(0).name), "ROTH IRA ...1234");
    EXPECT_EQ(state->scenario.account(0).kind, KindTaxFree);

    // Next month: a title and a blank line above the same table, new amounts; one step.
    const auto next = dir / "positions-next.csv";
    {
        std::ofstream out(next, std::ios::binary);
        // Per account the new amounts sum to 11,500.00 + 1,600.00 = 13,100.00 and 3,900.00 +
        // 2,000.00 = 5,900.00.
        out << "Positions as of 12/31/2023\n\n"
               "Account Name,Symbol,Description,Quantity,Price,Market Value\n"
               "ROTH IRA ...1234,VTI,Vanguard Total Stock Market,50,230.00,\"11,500.00\"\n"
               "ROTH IRA ...1234,CASH,Cash & Cash Investments,,,\"1,600.00\"\n"
               "INDIVIDUAL ...5678,AAPL,Apple Inc,20,195.00,\"3,900.00\"\n"
               "INDIVIDUAL ...5678,CASH,Cash & Cash Investments,,,\"2,000.00\"\n";
    }
    files.push_back(next);
    WhenOpen([this](app::ImportAssistantDialog& d) {
        // The title and blank line above the table do not stop the layout from being recognised,
        // so last month's grouping is used.
        EXPECT_EQ(d.findChild<QComboBox*>("grouping")->currentData().toInt(), static_cast<int>(HoldingGrouping::PerAccount));
        EXPECT_EQ(d.findChild<QLabel*>("balancedate")->text(), "Balances of 2023-12-31");
        ASSERT_EQ(Preview(d)->rowCount(), 2);
    });
    window->DispatchCommand(app::cmd::UpdateAssistant);
    QCoreApplication::processEvents();
    // The update sets the two existing accounts rather than adding new ones.
    EXPECT_FLOAT_EQ(state->scenario.account(0).initialAmount, 13100.0f);
    EXPECT_FLOAT_EQ(state->scenario.account(1).initialAmount, 5900.0f);
}

} // namespace
} // namespace tv::test
