// Deleting an account that events use, from the Accounts folder, and what the projection makes
// of the events that then name no account.
#include "WorkflowSupport.h"

#include "app/accounts/AccountsPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableWidget>

namespace tv::test {
namespace {

class DeletedAccount : public Workflow {
protected:
    // Checking and Savings, a pension of 500 a year into Savings, 100 a year moved from Savings
    // to Checking, and a loan of 1000 paid into Savings.
    void PlanUsingSavings()
    {
        StartWithPlan(60, 63, 0, 0);
        AddAccount("Checking", KindInvestment, 1000);
        const std::uint16_t savings = AddAccount("Savings", KindInvestment, 1000).id;
        ScenarioEvent& pension = AddEvent(EventDeposit, 60, 63, "Pension");
        pension.amount = 500;
        pension.account = savings;
        ScenarioEvent& sweep = AddEvent(EventTransfer, 61, 63, "Sweep");
        sweep.amount = 100;
        sweep.otherAccount = savings;
        sweep.account = state->scenario.account(0).id;
        ScenarioEvent& loan = AddEvent(EventLoan, 62, 70, "Car");
        loan.amount = 1000;
        loan.rate = 5;
        loan.years = 5;
        loan.account = savings;
        state->MarkEdited();
    }

    // Selects Savings in the Accounts folder and presses Delete.
    void DeleteSavings()
    {
        window->FolderRefresh(app::AccountsFolder);
        auto* page = qobject_cast<app::AccountsPage*>(window->currentPage());
        ASSERT_NE(page, nullptr);
        auto* list = page->findChild<QTableWidget*>(QStringLiteral("accountList"));
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0) && list->item(r, 0)->text().trimmed() == QStringLiteral("Savings")) row = r;
        ASSERT_GE(row, 0);
        list->selectRow(row);
        Press(page, "delete");
    }

    bool HasSavings() const
    {
        for (int i = 0; i < state->scenario.accountCount(); ++i)
            if (GetText(state->scenario.account(i).name) == "Savings") return true;
        return false;
    }
};

TEST_F(DeletedAccount, EnterInTheQuestionKeepsTheAccount)
{
    PlanUsingSavings();
    // The real question box, answered with the Enter key.
    platform::SetMessageHook({});
    QString question;
    QTimer::singleShot(0, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        if (box->isVisible()) box->reject();
    });
    DeleteSavings();
    EXPECT_TRUE(question.contains(QStringLiteral("Pension"))) << question.toStdString();
    EXPECT_TRUE(HasSavings());
}

TEST_F(DeletedAccount, EveryEventLeftWithoutItsAccountGetsARedFlagAndMovesNoMoney)
{
    PlanUsingSavings();
    answers = {platform::Answer::Yes};
    DeleteSavings();
    ASSERT_FALSE(HasSavings());

    const std::vector<std::string> journal = Journal();
    // Nothing is said to be deposited or moved to or from an account that is not there.
    EXPECT_TRUE(With(journal, "Deposit $500.00 to").empty());
    EXPECT_TRUE(With(journal, "Sweep - Transfer").empty());
    // No deposit and no loan money reached any account: none is counted as incoming.
    const RunResults& run = *state->LastRun;
    for (int row = 0; row <= run.yearRowIndex; ++row) {
        EXPECT_EQ(run.yearTable[static_cast<std::size_t>(row)][ColDeposits], 0.0f) << row;
        EXPECT_EQ(run.yearTable[static_cast<std::size_t>(row)][ColLoans], 0.0f) << row;
    }
    // Checking keeps its 1000 (nothing was moved into it).
    EXPECT_EQ(run.yearTable[0][ColInvestment], 1000.0f);

    ASSERT_EQ(With(journal, "Red flags at age(s):").size(), 1u);
    const std::vector<std::string> pension = With(journal, "\"Pension\"");
    const std::vector<std::string> sweep = With(journal, "\"Sweep\"");
    const std::vector<std::string> car = With(journal, "\"Car\"");
    ASSERT_EQ(pension.size(), 1u);
    ASSERT_EQ(sweep.size(), 1u);
    ASSERT_EQ(car.size(), 1u);
    EXPECT_EQ(pension[0].rfind(" 60.0", 0), 0u) << pension[0];
    EXPECT_EQ(sweep[0].rfind(" 61.0", 0), 0u) << sweep[0];
    EXPECT_EQ(car[0].rfind(" 62.0", 0), 0u) << car[0];
    for (const std::string& line : {pension[0], sweep[0], car[0]}) {
        EXPECT_NE(line.find("names no account"), std::string::npos) << line;
        EXPECT_NE(line.find("Choose"), std::string::npos) << line;
    }
    EXPECT_NE(sweep[0].find("to move money from"), std::string::npos) << sweep[0];
}

} // namespace
} // namespace tv::test
