// Defaults and small faults of the editing dialogs, met through the commands that open them.
#include "WorkflowSupport.h"

#include "app/accounts/AccountsPage.h"
#include "app/editing/PlanDialogs.h"
#include "app/results/ResultsPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>

namespace tv::test {
namespace {

// Clicks the OK button of the first button box that has one and stops there. A dialog with no OK
// anywhere records a non-fatal failure naming the dialog, so the handler that called it carries
// on.
void PressOk(QDialog* dialog)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
            ok->click();
            return;
        }
    ADD_FAILURE() << "no OK in " << dialog->objectName().toStdString();
}

// Looks the combo box up by object name among all of the dialog's descendants. A missing one is a
// non-fatal failure tagged with the name, and the pointer is returned as found.
QComboBox* ComboOf(QDialog* dialog, const char* name)
{
    auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    EXPECT_NE(combo, nullptr) << name;
    return combo;
}

class SmallFaults : public Workflow {
protected:
    // A 401(k) (first by name), Checking and Savings.
    void PlanWithThreeAccounts()
    {
        // Ages 60 to 90, a 22 % tax rate and 3 % inflation. The accounts are added in this order,
        // so account(1) is Checking.
        StartWithPlan(60, 90, 22, 3);
        AddAccount("401(k)", KindRetirement, 200000, 6);
        AddAccount("Checking", KindInvestment, 90000, 2);
        AddAccount("Savings", KindInvestment, 10000, 8);
        state->MarkEdited();
    }

    // Each call refreshes the Accounts folder before searching the page then shown, so callers
    // fetch the table again instead of keeping a pointer from before a refresh.
    QTableWidget* AccountList()
    {
        window->FolderRefresh(app::AccountsFolder);
        return window->currentPage()->findChild<QTableWidget*>(QStringLiteral("accountList"));
    }
};

TEST_F(SmallFaults, ANewAccountIsInvestmentSavings)
{
    PlanWithThreeAccounts();
    QString kind;
    OnNextModal([&kind](QDialog* dialog) { kind = ComboOf(dialog, "kind")->currentText(); });
    window->DispatchCommand(app::cmd::AddAccount);
    EXPECT_EQ(kind, "Investment Savings");
}

// Each command must open its dialog with no account preselected (index -1). With every other field
// filled in, OK must still be refused with a message asking the user to choose, and no event may
// be added.
TEST_F(SmallFaults, DepositLoanAndTransferNameTheirAccountsThemselves)
{
    struct Case {
        int command;
        std::vector<const char*> combos;
        std::vector<std::pair<const char*, const char*>> typed;
    };
    const Case cases[] = {
        {app::cmd::AddDeposit, {"account"}, {{"startAge", "65"}, {"endAge", "70"}, {"amount", "1000"}, {"applyRate", "0"}}},
        {app::cmd::AddLoan, {"account"},
         {{"startAge", "65"}, {"payoffAge", "70"}, {"rate", "5"}, {"amount", "1000"}, {"years", "5"}}},
        {app::cmd::AddTransfer, {"fromAccount", "toAccount"},
         {{"startAge", "65"}, {"endAge", "70"}, {"amount", "1000"}, {"applyRate", "0"}}},
    };
    PlanWithThreeAccounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<int> chosen;
        bool stayedOpen = false;
        // Cleared for each case so that messages.front() is the message this command raised.
        messages.clear();
        OnNextModal([&](QDialog* dialog) {
            // The indices are read before anything is typed, so they show the dialog's starting
            // choice.
            for (const char* combo : c.combos) chosen.push_back(ComboOf(dialog, combo)->currentIndex());
            for (const auto& [field, text] : c.typed) Type(dialog, field, QString::fromLatin1(text));
            PressOk(dialog);
            // Read after OK: a dialog that had accepted would no longer be visible.
            stayedOpen = dialog->isVisible();
        });
        // Taken before the command, so the last check proves that the refused OK added nothing.
        const int events = state->scenario.eventCount;
        window->DispatchCommand(c.command);
        for (int index : chosen) EXPECT_EQ(index, -1);
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.front().text.find("choose"), std::string::npos) << messages.front().text;
        EXPECT_EQ(state->scenario.eventCount, events);
    }
}

TEST_F(SmallFaults, ResultOnlyFieldsAreShownAsResults)
{
    struct Case {
        int command;
        const char* field;
    };
    const Case cases[] = {
        {app::cmd::AddLoan, "payment"},      {app::cmd::AddCreditCard, "months"},
        {app::cmd::AddCreditCard, "totalInterest"}, {app::cmd::InitialValues, "total"},
        {app::cmd::InitialValues, "investment"},
    };
    PlanWithThreeAccounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Both start at their failing values, so a field that is not found (the early return
        // below) fails both expectations instead of passing silently.
        bool readOnly = false, looksLikeInput = true;
        OnNextModal([&](QDialog* dialog) {
            QLineEdit* field = FieldOf(dialog, c.field);
            if (!field) return;
            readOnly = field->isReadOnly();
            // A field counts as looking like input when its base colour, the background Qt paints
            // behind editable text, differs from the window colour.
            looksLikeInput = field->palette().color(QPalette::Base) != field->palette().color(QPalette::Window);
        });
        window->DispatchCommand(c.command);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(looksLikeInput);
    }
}

TEST_F(SmallFaults, InitialValuesShowTheBalanceWeightedRate)
{
    PlanWithThreeAccounts();
    QString investment;
    OnNextModal([&](QDialog* dialog) { investment = Shown(dialog, "investment"); });
    window->DispatchCommand(app::cmd::InitialValues);
    // Checking 90,000 at 2 % and Savings 10,000 at 8 %.
    const double weighted = (90000.0 * 2 + 10000.0 * 8) / 100000.0;
    // Only the two investment accounts count: (90,000 x 2 + 10,000 x 8) / 100,000 = 2.6. The text
    // must therefore contain "at 2.60 %", with any spacing before the number and before the
    // percent sign.
    const QRegularExpression shown(QStringLiteral("at\\s+%1\\s*%").arg(QString::asprintf("%.2f", weighted)));
    EXPECT_TRUE(investment.contains(shown)) << investment.toStdString();
}

// A plain byte-order sort would put the 8-bit É after Z. Sorted beside E, Émile comes before Emma
// because, after the shared "Em", "i" comes before "m".
TEST_F(SmallFaults, AccentedNamesSortBesideTheirPlainLetters)
{
    StartWithPlan(60, 90);
    AddAccount("Zoe", KindInvestment, 100);
    AddAccount("\xC9mile", KindInvestment, 100); // "Émile" in the records' 8-bit text
    AddAccount("Emma", KindInvestment, 100);
    state->MarkEdited();
    const QStringList expected{QStringLiteral("\u00C9mile"), QStringLiteral("Emma"), QStringLiteral("Zoe")};
    // The deposit's account list...
    QStringList listed;
    OnNextModal([&](QDialog* dialog) {
        QComboBox* combo = ComboOf(dialog, "account");
        // Every item is read in combo order, so the test also proves that nothing besides the
        // three accounts is listed.
        for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
    });
    window->DispatchCommand(app::cmd::AddDeposit);
    EXPECT_EQ(listed, expected);
    // ...and the Accounts folder sorted by name.
    QTableWidget* list = AccountList();
    ASSERT_NE(list, nullptr);
    // Emits the header's click signal for the name column, as a user's click would, to sort by
    // name.
    list->horizontalHeader()->sectionClicked(0);
    // Fetched again after another refresh, so the order checked is the one the folder keeps when
    // it is rebuilt.
    list = AccountList();
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) rows << list->item(r, 0)->text().trimmed();
    EXPECT_EQ(rows, expected);
}

TEST_F(SmallFaults, LifeExpectancyEditsSurviveCancellingTheOptions)
{
    PlanWithThreeAccounts();
    // Cleared so that the final check can pass only if editing the table marked the scenario
    // modified.
    state->SetScenarioModified(false);
    // The options dialog's handler registers the table dialog's handler before pressing "table1",
    // because pressing it opens that dialog at once. Cancelling the options afterwards must not
    // undo the 27.0 that the table dialog accepted.
    OnNextModal([](QDialog* options) {
        OnNextModal([](QDialog* table) {
            Type(table, "value0", "27.0");
            PressOk(table);
        });
        Press(options, "table1");
        options->reject();
    });
    window->DispatchCommand(app::cmd::AddRmd);
    EXPECT_EQ(state->scenario.slots.tableValues[0][0], 27.0f);
    EXPECT_TRUE(state->ScenarioModified());
}

TEST_F(SmallFaults, ANewFundamentalsEventStartsFromThePlansRates)
{
    PlanWithThreeAccounts(); // tax 22 %, inflation 3 %
    ScenarioEvent& change = AddEvent(EventRateChange, 70, 70, "Lower taxes");
    change.amount = 18;
    change.secondAmount = 2;
    state->MarkEdited();
    // The event's 18 and 2 differ from the plan's 22 and 3, so the new event's defaults show which
    // source they come from.
    Journal();
    QString tax, inflation;
    OnNextModal([&](QDialog* dialog) {
        tax = Shown(dialog, "taxRate");
        inflation = Shown(dialog, "inflationRate");
    });
    window->DispatchCommand(app::cmd::AddFundamentals);
    EXPECT_EQ(tax, "22.00");
    EXPECT_EQ(inflation, "3.00");
}

TEST_F(SmallFaults, UseDefaultFontsSetsBothFlags)
{
    PlanWithThreeAccounts();
    // True, then false: the second pass proves that clearing the box resets the flags set by the
    // first.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        OnNextModal([on](QDialog* dialog) {
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("defaultFonts"));
            // An ASSERT inside the lambda returns only from the lambda, so the command still
            // returns and the checks below report the failure as well.
            ASSERT_NE(box, nullptr);
            box->setChecked(on);
            PressOk(dialog);
        });
        window->DispatchCommand(app::cmd::Preferences);
        EXPECT_EQ(state->Preferences.defaultFonts, on ? 1 : 0);
        EXPECT_EQ(state->Preferences.defaultFontsCopy, on ? 1 : 0);
    }
}

TEST_F(SmallFaults, AnAccountPayingForAnEventCannotJoinTheAssetAllocation)
{
    PlanWithThreeAccounts();
    const Account& checking = state->scenario.account(1);
    ScenarioEvent& living = AddEvent(EventWithdrawal, 65, 90, "Living");
    living.amount = 1000;
    living.account = checking.id;
    living.years = AccountChosenMark;
    state->MarkEdited();
    QTableWidget* list = AccountList();
    ASSERT_NE(list, nullptr);
    int row = -1;
    // Found by name because the list's row order need not match the order in which the accounts
    // were added.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0)->text().trimmed() == QStringLiteral("Checking")) row = r;
    ASSERT_GE(row, 0);
    list->selectRow(row);
    bool stayedOpen = false;
    OnNextModal([&](QDialog* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("assetAllocation"))->setChecked(true);
        PressOk(dialog);
        stayedOpen = dialog->isVisible();
    });
    // Edits the selected row. The handler ticks the asset allocation box, and the dialog must stay
    // open with a warning naming the "Living" event that draws on this account.
    Press(window->currentPage(), "edit");
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "Account Warning");
    EXPECT_NE(messages.back().text.find("Living"), std::string::npos) << messages.back().text;
    // The account is found again by id, and its slot's asset allocation must still be 0 after the
    // refused OK.
    const int at = AccountIndexById(state->scenario, living.account);
    EXPECT_EQ(state->scenario.slots.assetAllocation[state->scenario.account(at).slot], 0);
}

TEST_F(SmallFaults, DarkerBandingShowsAtOnce)
{
    PlanWithThreeAccounts();
    // Banding is turned on before the first refresh, so the second row's starting colour is drawn
    // with it.
    state->Preferences.colourBanding = 1;
    QTableWidget* list = AccountList();
    ASSERT_NE(list, nullptr);
    const QColor before = list->item(1, 0)->background().color();
    window->DispatchCommand(app::cmd::ToggleDarkerBanding); // Shift+F12
    // Looked up without a refresh, so only a redraw made by the command itself can pass.
    // darker(115) divides the colour's value by 1.15.
    QTableWidget* after = window->currentPage()->findChild<QTableWidget*>(QStringLiteral("accountList"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->item(1, 0)->background().color(), before.darker(115));
}

TEST_F(SmallFaults, TheGoToAgeStaysAfterARerun)
{
    PlanWithThreeAccounts();
    Journal();
    auto* results = qobject_cast<app::ResultsPage*>(window->currentPage());
    ASSERT_NE(results, nullptr);
    // Goes to age 70, then raises the end age from 90 to 91 through the initial-values dialog,
    // which runs the plan again.
    Type(results, "goToAge", "70");
    Press(results, "goTo");
    OnNextModal([](QDialog* initial) {
        Type(initial, "endAge", "91");
        initial->accept();
    });
    Press(results, "editInitial");
    // The page is fetched again because the rerun may show a new one, and its age field must still
    // read 70.
    auto* again = qobject_cast<app::ResultsPage*>(window->currentPage());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ageField()->text().trimmed(), "70");
}

} // namespace
} // namespace tv::test
