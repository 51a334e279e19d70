// A new user's typing mistakes, made through the menus into the real fields: each is refused with
// the field's message, the text stays for mending, the field has the focus, and nothing is
// stored; the same numbers typed right (with thousands separators) are taken.
#include "UserSteps.h"

#include "app/ShellFixture.h"

#include "app/AppState.h"
#include "model/FieldRules.h"
#include "model/GroupRules.h"

namespace tv::test {
namespace {

// Two helpers for the typing-mistake tests: RefusedAt checks a single refused press of OK, and
// NewPlanWithAccount builds the one-account plan that most tests below edit.
class TypingMistakes : public ShellFixture {
protected:
    // Presses OK on a dialog expected to refuse: it stays open with `field` focused and its text
    // kept, and the last message is `said`.
    void RefusedAt(QDialog& d, const char* field, const std::string& said)
    {
        // The count before the click lets the check below demand exactly one new message from this
        // press, not one left from earlier steps.
        const std::size_t before = messages.size();
        auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        // The text is read before the click so that the last check can show the refusal left what
        // was typed, such as "6o", in place for mending.
        const QString typed = Child<QLineEdit>(d, field)->text();
        // OK is clicked directly rather than through PressOk, which would report a dialog that
        // stays open as a failure and cancel it.
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << field;
        // An assert, so that messages.back() below never reads an empty list or an older message.
        ASSERT_EQ(messages.size(), before + 1) << field;
        EXPECT_EQ(messages.back().text, said);
        ASSERT_NE(d.focusWidget(), nullptr);
        // Focus is compared by object name, so `field` must be the widget's object name.
        EXPECT_EQ(d.focusWidget()->objectName().toStdString(), field);
        EXPECT_EQ(Child<QLineEdit>(d, field)->text(), typed);
    }

    // File > New with Initial Values declined, then one account "House" typed with a thousands
    // separator.
    void NewPlanWithAccount()
    {
        Start();
        choices = {2}; // "Create New Accounts By Hand"
        // Queued before File > New because the command returns only after its modal dialog has
        // closed.
        OnNextDialog("Initial Values", [](QDialog& d) { d.reject(); }); // they open at once
        ChooseMenu(*window, {"File", "New"});
        OnNextDialog("Account Information", [](QDialog& d) {
            Type(d, "name", QStringLiteral("House"));
            Type(d, "amount", QStringLiteral("250,000"));
            PressOk(d);
        });
        ChooseMenu(*window, {"Edit", "Add Account"});
        ASSERT_EQ(state->scenario.accountCount(), 1);
        // 250000 is a whole number below 2^24, so it is exact in a float and EXPECT_EQ can compare
        // it.
        EXPECT_EQ(state->scenario.account(0).initialAmount, 250000.0f);
    }
};

TEST_F(TypingMistakes, InitialValuesRefuseMistakesAndAnEndBeforeTheStart)
{
    NewPlanWithAccount();
    // A copy taken before the dialog and compared byte for byte at the end, so neither the
    // refusals nor the cancel may change any stored initial value.
    const InitialValues before = state->scenario.initial;
    OnNextDialog("Initial Values", [this](QDialog& d) {
        Type(d, "startAge", QStringLiteral("6o"));
        RefusedAt(d, "startAge", RangeMessage(Field::InitialStartAge).text);
        // Each mistake is mended before the next one is typed, so each refusal can come from one
        // field only.
        Type(d, "startAge", QStringLiteral("60"));
        Type(d, "taxRate", QStringLiteral("abc"));
        RefusedAt(d, "taxRate", RangeMessage(Field::InitialTaxRate).text);
        Type(d, "taxRate", QStringLiteral("22"));
        // 50 is a valid age but below the 60 typed above, so the refusal comes from the check
        // between the two fields.
        Type(d, "endAge", QStringLiteral("50"));
        RefusedAt(d, "endAge", "The End Age must be greater than the Start Age.");
        d.reject();
    });
    ChooseMenu(*window, {"Edit", "Initial Values"});
    EXPECT_EQ(std::memcmp(&before, &state->scenario.initial, sizeof before), 0);
}

TEST_F(TypingMistakes, BudgetRefusesTextAmountsAndBackwardAges)
{
    NewPlanWithAccount();
    OnNextDialog("Budget", [this](QDialog& d) {
        Type(d, "itemName", QStringLiteral("Rent"));
        // Letters, 1e39 (beyond the largest float, about 3.4e38) and a suffix: each gets the
        // amount's range message.
        for (const char* wrong : {"abc", "1e39", "50k"}) {
            Type(d, "itemAmount", QString::fromLatin1(wrong));
            const std::size_t before = messages.size();
            // Enter adds the item through its own check rather than through OK, so the messages
            // are counted here instead of in RefusedAt.
            Press(d, "enter");
            ASSERT_EQ(messages.size(), before + 1) << wrong;
            EXPECT_EQ(messages.back().text, RangeMessage(Field::BudgetItemAmount).text);
        }
        Type(d, "itemAmount", QStringLiteral("1,200"));
        Press(d, "enter");
        Type(d, "startAge", QStringLiteral("65"));
        Type(d, "endAge", QStringLiteral("50"));
        // The budget is ticked active before OK, so the backward ages 65 to 50 are checked when it
        // is stored.
        Tick(d, "active");
        RefusedAt(d, "endAge", "The End Age must not be before the Start Age.");
        Type(d, "endAge", QStringLiteral("90"));
        PressOk(d);
    });
    ChooseMenu(*window, {"Edit", "Budgets", "Budget 1"});
    // Budget 1 of the menu is index 0 of the scenario's budgets.
    const Budget& b = state->scenario.budgets[0];
    ASSERT_EQ(b.itemCount, 1);
    EXPECT_EQ(b.itemAmount[0], 1200.0f);
    EXPECT_EQ(b.startAge, 65);
    EXPECT_EQ(b.endAge, 90);
}

TEST_F(TypingMistakes, MortgageCalculatorReadsThousandsSeparators)
{
    NewPlanWithAccount();
    OnNextDialog("Mortgage Calculator", [this](QDialog& d) {
        Type(d, "amount", QStringLiteral("100,000"));
        Type(d, "downPayment", QStringLiteral("0"));
        Type(d, "rate", QStringLiteral("6"));
        Type(d, "years", QStringLiteral("30"));
        Press(d, "calculate");
        // 100,000 x 0.005 / (1 - 1.005^-360) = 599.55, not the 0.60 of reading "100".
        EXPECT_EQ(Child<QLineEdit>(d, "payment")->text().trimmed().toStdString(), "$599.55");
        // 200,000 is more than the 100,000 amount; read as "200" it would pass, so this refusal
        // also shows the separator is read.
        Type(d, "downPayment", QStringLiteral("200,000"));
        const std::size_t before = messages.size();
        Press(d, "calculate");
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().text, "The Down Payment must not be more than the Amount.");
        EXPECT_EQ(d.focusWidget()->objectName().toStdString(), "downPayment");
        // The comma as a decimal mark is refused; the down payment goes back to 0 first so that
        // only the rate is wrong.
        Type(d, "rate", QStringLiteral("4,5"));
        Type(d, "downPayment", QStringLiteral("0"));
        Press(d, "calculate");
        EXPECT_EQ(messages.back().text, RangeMessage(Field::LoanRate).text);
        d.reject();
    });
    ChooseMenu(*window, {"Tools/Aids", "Mortgage Calculator"});
}

TEST_F(TypingMistakes, CardPayoffCalculatorAnswersAndRefusals)
{
    // No plan is made: the calculator only answers, and the end checks it added no event.
    Start();
    OnNextDialog("Credit Card Debt", [this](QDialog& d) {
        auto shown = [&d](const char* name) { return Child<QLineEdit>(d, name)->text().trimmed().toStdString(); };
        Type(d, "balance", QStringLiteral("5,000"));
        Type(d, "rate", QStringLiteral("18"));
        Type(d, "payment", QStringLiteral("200"));
        Press(d, "calculate");
        // 5,000 at 1.5 % a month paying 200: after 31 payments 5000 x 1.015^31 - 200 x (1.015^31 - 1) / 0.015
        // = 112.28 is left, cleared with its interest (113.96) in month 32; 31 x 200 + 113.96 - 5000
        // = 1313.96.
        EXPECT_EQ(shown("months"), "32");
        // 32 months / 12 = 2.666..., shown as 2.67.
        EXPECT_EQ(shown("years"), "2.67");
        EXPECT_EQ(shown("totalInterest"), "$1,313.96");
        // A typing mistake is refused, and the answers of the earlier figures do not stay beside it.
        for (const char* wrong : {"50k", "5.000,00", "1e39"}) {
            Type(d, "balance", QString::fromLatin1(wrong));
            const std::size_t before = messages.size();
            Press(d, "calculate");
            ASSERT_EQ(messages.size(), before + 1) << wrong;
            EXPECT_EQ(messages.back().text, RangeMessage(Field::CardBalance).text);
            EXPECT_EQ(d.focusWidget()->objectName().toStdString(), "balance");
            EXPECT_EQ(shown("months"), "");
            EXPECT_EQ(shown("totalInterest"), "");
        }
        Type(d, "balance", QStringLiteral("5000"));
        // 50 is below the first month's interest, 5000 x 0.015 = 75, so the balance would only
        // grow.
        Type(d, "payment", QStringLiteral("50"));
        const std::size_t before = messages.size();
        Press(d, "calculate");
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().text, "This payment does not cover the interest; the card is never paid off.");
        EXPECT_EQ(shown("months"), "");
        d.reject();
    });
    ChooseMenu(*window, {"Tools/Aids", "Calculate Credit Card Debt Payoff"});
    EXPECT_EQ(state->scenario.eventCount, 0);
}

TEST_F(TypingMistakes, NamingAGroupMovesNoAccountIntoIt)
{
    NewPlanWithAccount();
    // Files of earlier versions store group 0 for every account: the house is in no group.
    ASSERT_EQ(state->scenario.account(0).group, NoGroup);
    // Group 0 is set by hand as an older file stores it, so naming the first group can be shown
    // not to pull the account in.
    state->scenario.account(0).group = 0;
    OnNextDialog("Group Names", [this](QDialog& d) {
        // A one-letter name is refused; only the caption is compared, and the dialog must stay
        // open.
        Type(d, "groupName1", QStringLiteral("S"));
        const std::size_t before = messages.size();
        auto* box = d.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().caption, "Group Name Error");
        EXPECT_TRUE(d.isVisible());
        Type(d, "groupName1", QStringLiteral("Stocks"));
        Type(d, "groupMin1", QStringLiteral("-10"));
        Type(d, "groupMax1", QStringLiteral("20"));
        PressOk(d);
    });
    ChooseMenu(*window, {"Edit", "Group Names"});
    // Group name 1 of the dialog is index 0 of groupName.
    EXPECT_EQ(GetText(state->scenario.groups.groupName[0]), "Stocks");
    // -1: the stored 0 is read as no group even now that the first group has a name.
    EXPECT_EQ(AccountGroup(state->scenario.groups, state->scenario.account(0)), -1);
    // The account dialog offers "(none)" first, where a new account starts.
    OnNextDialog("Account Information", [](QDialog& d) {
        auto* group = Child<QComboBox>(d, "group");
        EXPECT_EQ(group->itemText(0), QStringLiteral("(none)"));
        EXPECT_EQ(group->currentText(), QStringLiteral("(none)"));
        d.reject();
    });
    ChooseMenu(*window, {"Edit", "Add Account"});
}

} // namespace
} // namespace tv::test
