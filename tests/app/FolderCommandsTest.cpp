/*
 * Tests the account commands that open a modal account dialog: Add Account from the menu and the
 * import review hook. A modal dialog runs its own event loop, so AnswerAccountDialog must be
 * called before the command that opens the dialog.
 */
#include "ShellFixture.h"

#include "app/CommandIds.h"
#include "app/accounts/AccountsPage.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace tv::test {
namespace {

class FolderCommands : public ShellFixture {};

// Fills the next modal account dialog with a name and an amount and presses OK or Cancel.
void AnswerAccountDialog(const char* name, const char* amount, bool ok)
{
    // A zero-delay timer fires inside the dialog's modal event loop. Arming it after the blocking
    // call would be too late.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A null name or amount leaves that field as the dialog filled it.
        if (name) dialog->findChild<QLineEdit*>("name")->setText(QString::fromLatin1(name));
        if (amount) dialog->findChild<QLineEdit*>("amount")->setText(QString::fromLatin1(amount));
        if (ok) dialog->accept();
        else dialog->reject();
    });
}

TEST_F(FolderCommands, AddAccountFromTheMenuShowsInTheAccountsFolder)
{
    Start({QString::fromStdString(Example("couple").string())});
    const int before = state->scenario.accountCount();
    // Shows the accounts folder first, so currentPage below is the accounts page.
    window->FolderRefresh(app::AccountsFolder);
    AnswerAccountDialog("Emergency fund", "7500", true);
    window->DispatchCommand(app::cmd::AddAccount);
    QCoreApplication::processEvents();
    ASSERT_EQ(state->scenario.accountCount(), before + 1);
    EXPECT_TRUE(state->ScenarioModified());
    auto* page = qobject_cast<app::AccountsPage*>(window->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->list()->rowCount(), before + 1);
    // The new account is appended, so it sits at row `before`, just after the old ones.
    EXPECT_EQ(page->list()->item(before, 0)->text(), "Emergency fund");
}

TEST_F(FolderCommands, ImportsReviewEachAccountInTheDialog)
{
    Start();
    ASSERT_TRUE(state->ReviewImport);
    Scenario& s = state->scenario;
    SetText(s.account(0).name, "Checking");
    AnswerAccountDialog(nullptr, "250", true);
    // Changing the amount in the dialog reports AcceptChanged and writes the amount into the
    // account. Rejecting reports Cancel.
    EXPECT_EQ(state->ReviewImport(s, 0), ImportReview::AcceptChanged);
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 250.0f);
    AnswerAccountDialog(nullptr, nullptr, false);
    EXPECT_EQ(state->ReviewImport(s, 0), ImportReview::Cancel);
}

} // namespace
} // namespace tv::test
