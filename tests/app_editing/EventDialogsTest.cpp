/*
 * Drives the add-event dialogs through DialogDriver and checks what AddEventByCommand makes of the
 * input. EdgeCasesOfTheChecks runs each Case in a fresh plan with one account. A refused case must
 * leave the dialog open with the expected first message, focus and text on the refused field, and
 * the plan unchanged. An accepted case must add exactly one event, which its check inspects. The
 * other tests cover refusal of asset-allocation accounts, the account lists offered, Cancel
 * leaving the plan's file image byte-identical from both the events list and a results line, and
 * CopyEvent adding a duplicate only on OK.
 */
#include "DialogDriver.h"

#include "app/CommandIds.h"
#include "app/editing/EventDialogs.h"
#include "app/events/EventEditing.h"
#include "app/events/EventListPage.h"
#include "app/results/ResultsPage.h"
#include "app/results/ScheduleModel.h"
#include "model/FieldRules.h"
#include "model/PlanRules.h"
#include "model/ScenarioFile.h"

#include <QTableWidget>

#include <cmath>
#include <cstring>
#include <optional>

namespace tv::app {
namespace {

using testing::AddAccount;
using testing::DialogDriver;
using testing::EditingState;
using testing::Input;
using testing::Outcome;

// The message a field's range rule gives, expected when that field is refused.
Message Rule(Field f) { return RangeMessage(f); }

// The fields every flow of money needs, then the case's own.
Input Flow(const QString& start, const QString& end, const QString& amount, const QString& applyRate)
{
    Input in;
    in.typed = {{"description", "Case"}, {"startAge", start}, {"endAge", end}, {"amount", amount},
                {"applyRate", applyRate}};
    return in;
}

// Index 2 is payoffAge and index 5 downPayment; loanBackwards and loanDownAbove replace those by
// position.
Input Loan(const QString& years)
{
    Input in;
    in.typed = {{"description", "Car"}, {"startAge", "40"}, {"payoffAge", "45"}, {"rate", "6"},
                {"amount", "20000"}, {"downPayment", "2000"}, {"sellAge", "0"}, {"years", years}};
    return in;
}

// One dialog run: the command that opens it, what the user does, and either the expected refusal
// or a check of the stored event.
struct Case {
    const char* name;
    int command;
    Input input;
    // Empty means the entry must be accepted, in which case check is called.
    std::optional<Message> refused; // the message of the refused field
    const char* refusedField;       // it keeps the text and takes the focus
    std::function<void(const ScenarioEvent&)> check;
};

TEST(EventDialogs, EdgeCasesOfTheChecks)
{
    // With oneTime ticked the end age is left blank.
    Input oneTime = Flow("70", "", "5000", "0");
    oneTime.ticked = {{"oneTime", true}};
    Input card;
    // Index 3 is startAge, which cardTooEarly replaces.
    card.typed = {{"description", "Visa"}, {"balance", "10000"}, {"rate", "24"}, {"startAge", "40"},
                  {"payoffAge", "50"}, {"payment", "10"}, {"purchases", "0"}};
    Input pastedAmount = Flow("40", "50", "1", "0");
    // 300 nines, more than the amount field holds, so only part of the paste lands.
    pastedAmount.pasted = {{"amount", QString(300, QLatin1Char('9'))}};
    Input pastedDescription = Flow("40", "50", "1", "0");
    pastedDescription.pasted = {{"description", QString(300, QLatin1Char('x'))}};
    Input cardTooEarly = card;
    // A start age of 29 lies before the plan's initial start age, as the expected message states.
    cardTooEarly.typed[3].second = "29";
    Input cardPaying = card;
    cardPaying.typed[0].second = "Visa";
    // 5000 at 18 % is 1.5 % a month; with 200 paid, months = ln(1 / (1 - 75/200)) / ln(1.015) =
    // 31.6, stored as 32.
    cardPaying.typed = {{"description", "Visa"}, {"balance", "5,000"}, {"rate", "18"}, {"startAge", "40"},
                        {"payoffAge", "50"}, {"payment", "200"}, {"purchases", "0"}};
    Input smart = Flow("60", "70", "1200", "0");
    // A smart minimum of 2000 above the withdrawal amount of 1200.
    smart.typed.push_back({"smartMinimum", "2000"});
    smart.ticked = {{"smart", true}};
    Input toItself = Flow("60", "70", "1000", "0");
    // The same account on both sides of the transfer.
    toItself.chosen = {{"fromAccount", "Checking"}, {"toAccount", "Checking"}};
    Input loanBackwards = Loan("5");
    // Payoff age 35 is before the start age of 40.
    loanBackwards.typed[2].second = "35";
    Input loanDownAbove = Loan("5");
    // A down payment of 30000 above the amount of 20000.
    loanDownAbove.typed[5].second = "30000";
    Input mortgage;
    // The rate "4,5" uses a comma as a decimal point, which is refused; the other figures use
    // commas as thousands separators, which are accepted.
    mortgage.typed = {{"description", "Home"}, {"startAge", "40"}, {"payoffAge", "70"}, {"rate", "4,5"},
                      {"amount", "300,000"}, {"taxes", "0"}, {"closingCosts", "0"}, {"downPayment", "60,000"},
                      {"years", "30"}, {"appreciation", "0"}, {"sellAge", "0"}, {"sellingExpenses", "0"},
                      {"extra", "0"}};
    Input mortgageSoldEarly = mortgage;
    // Index 3 is the rate; index 10, sellAge 35, falls before the start age of 40.
    mortgageSoldEarly.typed[3].second = "4.5";
    mortgageSoldEarly.typed[10].second = "35";
    Input mortgageDownAbove = mortgage;
    mortgageDownAbove.typed[3].second = "4.5";
    // Index 7 is the down payment, here above the 300,000 amount.
    mortgageDownAbove.typed[7].second = "400,000";
    Input mortgageGood = mortgage;
    // A trailing percent sign on the rate is accepted.
    mortgageGood.typed[3].second = "4.5%";
    Input fundamentals;
    fundamentals.typed = {{"description", "Tax"}, {"startAge", "60"}, {"taxRate", "abc"}, {"inflationRate", "3"}};

    const std::vector<Case> cases = {
        // Typing mistakes: refused with the field's message, never read as far as they go.
        {"start age 6o refused", cmd::AddDeposit, Flow("6o", "70", "1000", "0"), Rule(Field::EventStartAge),
         "startAge", {}},
        {"withdrawal 50k refused", cmd::AddWithdrawal, Flow("60", "70", "50k", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"mortgage rate 4,5 refused", cmd::AddMortgage, mortgage, Rule(Field::LoanRate), "rate", {}},
        {"tax rate abc refused", cmd::AddFundamentals, fundamentals, Rule(Field::RateChangeTaxRate), "taxRate", {}},
        {"amounts with thousands separators", cmd::AddMortgage, mortgageGood, {}, "",
         [](const ScenarioEvent& e) {
             // The thousands separators are dropped: "300,000" is stored as 300000.
             EXPECT_EQ(e.amount, 300000.0f);
             EXPECT_EQ(e.secondAmount, 60000.0f);
             EXPECT_EQ(e.rate, 4.5f);
             // 240,000 at 4.5 % over 360 months: 240000 x 0.00375 / (1 - 1.00375^-360) = 1216.04
             EXPECT_NEAR(e.payment, 1216.04f, 0.005f);
         }},
        // Checks across fields name both fields.
        {"deposit ending before it starts", cmd::AddDeposit, Flow("65", "60", "1000", "0"),
         Message{"END AGE ERROR", "The End Age must not be before the Start Age."}, "endAge", {}},
        {"loan paid off before it starts", cmd::AddLoan, loanBackwards,
         Message{"PAYOFF AGE ERROR", "The Payoff Age must not be before the Start Age."}, "payoffAge", {}},
        {"loan down payment above the price", cmd::AddLoan, loanDownAbove,
         Message{"AMOUNT ERROR", "The Down Payment must not be more than the Amount."}, "downPayment", {}},
        {"mortgage sold before it starts", cmd::AddMortgage, mortgageSoldEarly,
         Message{"AGE ERROR", "The Sell Age must not be before the Start Age."}, "sellAge", {}},
        {"mortgage down payment above the price", cmd::AddMortgage, mortgageDownAbove,
         Message{"DOWN PAYMENT ERROR", "The Down Payment must not be more than the Amount."}, "downPayment", {}},
        {"smart minimum above the withdrawal", cmd::AddWithdrawal, smart,
         Message{"AMOUNT ERROR", "The Minimum smart withdrawal must not be more than the Amount."}, "smartMinimum",
         {}},
        {"transfer from an account to itself", cmd::AddTransfer, toItself,
         Message{"Account Warning", "The From Account and the To Account must be different accounts."}, "toAccount",
         {}},
        {"credit card paid off in 32 months", cmd::AddCreditCard, cardPaying, {}, "",
         [](const ScenarioEvent& e) {
             // The payoff months are stored in applyRate.
             EXPECT_EQ(e.applyRate, 32.0f);
             EXPECT_NEAR(e.secondAmount, 1313.96f, 0.005f);
         }},
        {"start age 65.7 is kept as 65", cmd::AddWithdrawal, Flow("65.7", "70", "1000", "0"), {}, "",
         [](const ScenarioEvent& e) {
             // The fraction of an age is cut off, not rounded.
             EXPECT_EQ(e.startAge, 65.0f);
             EXPECT_EQ(e.endAge, 70.0f);
             EXPECT_EQ(e.kind, EventWithdrawal);
             // A new withdrawal left at "No Selection" stores NoAccount.
             EXPECT_EQ(e.account, NoAccount);
             EXPECT_EQ(e.years, 0);
         }},
        {"one-time withdrawal with an empty end age", cmd::AddWithdrawal, oneTime, {}, "",
         [](const ScenarioEvent& e) {
             EXPECT_EQ(e.endAge, 0.0f);
             EXPECT_EQ(e.oneTime, 1);
         }},
        {"amount 0 refused", cmd::AddDeposit, Flow("40", "50", "0", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"amount 100000000 accepted", cmd::AddDeposit, Flow("40", "50", "100000000", "0"), {}, "",
         [](const ScenarioEvent& e) {
             EXPECT_EQ(e.amount, 100000000.0f);
             // AddAccount gives ids 100 + index, so the one account is 100.
             EXPECT_EQ(e.account, 100); // the only account
         }},
        {"amount 1e39 refused", cmd::AddDeposit, Flow("40", "50", "1e39", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"amount nan refused", cmd::AddWithdrawal, Flow("40", "50", "nan", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"apply rate -20 accepted", cmd::AddWithdrawal, Flow("40", "50", "10", "-20"), {}, "",
         [](const ScenarioEvent& e) { EXPECT_EQ(e.applyRate, -20.0f); }},
        {"apply rate 20 accepted", cmd::AddWithdrawal, Flow("40", "50", "10", "20"), {}, "",
         [](const ScenarioEvent& e) { EXPECT_EQ(e.applyRate, 20.0f); }},
        {"apply rate -20.01 refused", cmd::AddWithdrawal, Flow("40", "50", "10", "-20.01"),
         Rule(Field::ApplyRate), "applyRate", {}},
        {"apply rate -0 stored as 0", cmd::AddDeposit, Flow("40", "50", "10", "-0"), {}, "",
         [](const ScenarioEvent& e) {
             EXPECT_EQ(e.applyRate, 0.0f);
             EXPECT_FALSE(std::signbit(e.applyRate));
         }},
        {"blank apply rate read as 0", cmd::AddDeposit, Flow("40", "50", "10", "   "), {}, "",
         [](const ScenarioEvent& e) { EXPECT_EQ(e.applyRate, 0.0f); }},
        {"amount -0 refused", cmd::AddDeposit, Flow("40", "50", "-0", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"blank amount refused", cmd::AddWithdrawal, Flow("40", "50", "  ", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"amount inf refused", cmd::AddDeposit, Flow("40", "50", "inf", "0"), Rule(Field::EventAmount),
         "amount", {}},
        {"apply rate 1e39 refused", cmd::AddTransfer, Flow("40", "50", "10", "1e39"),
         Rule(Field::ApplyRate), "applyRate", {}},
        {"pasted over-long amount refused", cmd::AddDeposit, pastedAmount, Rule(Field::EventAmount), "amount",
         {}},
        {"pasted over-long description cut to its field", cmd::AddWithdrawal, pastedDescription, {}, "",
         [](const ScenarioEvent& e) { EXPECT_EQ(GetText(e.description), std::string(49, 'x')); }},
        {"start age 0 refused first", cmd::AddWithdrawal, Flow("0", "500", "0", "99"),
         Rule(Field::EventStartAge), "startAge", {}},
        {"end age 121 refused", cmd::AddDeposit, Flow("40", "121", "10", "0"), Rule(Field::EventEndAge),
         "endAge", {}},
        {"loan of 0 years refused", cmd::AddLoan, Loan("0"), Rule(Field::LoanYears), "years", {}},
        {"loan of 10 years: payment on amount less down payment", cmd::AddLoan, Loan("10"), {}, "",
         [](const ScenarioEvent& e) {
             // 18000 at 6 % over 120 months: 18000 x 0.005 / (1 - 1.005^-120) = 199.84
             EXPECT_NEAR(e.payment, 199.84f, 0.01f);
             EXPECT_EQ(e.years, 10);
             EXPECT_EQ(e.kind, EventLoan);
             EXPECT_EQ(e.applyInflation, 0);
         }},
        {"credit card payment below the interest", cmd::AddCreditCard, card, Message{"AMOUNT ERROR", CardNeverPaidText},
         "payment", {}},
        {"credit card starting before the plan", cmd::AddCreditCard, cardTooEarly,
         Message{"START AGE ERROR", "The Start Age must be equal or greater than the Initial Values Start Age!"},
         "startAge", {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditingState f;
        // The one account every case can pick; its id is 100.
        AddAccount(f.scenario(), "Checking", KindInvestment, 1000);
        DialogDriver driver;
        Outcome out;
        // A new deposit, loan or transfer names its accounts itself: the user picks the one there is.
        Input input = c.input;
        // Deposit and loan dialogs must have an account chosen. Transfers get Checking on both
        // sides, so the transfer refused for its rate shows the rate is checked before the two
        // accounts are compared.
        if (c.command == cmd::AddDeposit || c.command == cmd::AddLoan) input.chosen.push_back({"account", "Checking"});
        if (c.command == cmd::AddTransfer) {
            input.chosen.push_back({"fromAccount", "Checking"});
            input.chosen.push_back({"toAccount", "Checking"});
        }
        // Queued before AddEventByCommand, which blocks in the modal dialog until the timer runs.
        driver.Next(input, out);
        const bool added = AddEventByCommand(nullptr, *f.state, c.command);
        ASSERT_TRUE(out.seen);
        if (c.refused) {
            EXPECT_FALSE(added);
            EXPECT_TRUE(out.stayedOpen);
            ASSERT_FALSE(out.messages.empty());
            // Only the first message is compared; later messages from the same OK are not checked.
            EXPECT_EQ(out.messages.front(), *c.refused);
            EXPECT_EQ(out.focus, c.refusedField);
            const auto refusedField = [&](const auto& t) { return t.first == c.refusedField; };
            const auto pasted = std::find_if(c.input.pasted.begin(), c.input.pasted.end(), refusedField);
            const auto typed = std::find_if(c.input.typed.begin(), c.input.typed.end(), refusedField);
            // The refused field's text is compared with what went into it, looked up by name in
            // the pasted entries, then the typed ones.
            if (pasted != c.input.pasted.end()) {
                // What the field could take of the pasted text stays for the user to mend.
                EXPECT_FALSE(out.focusText.isEmpty());
                // The field keeps the start of the pasted text, as much as it could take.
                EXPECT_TRUE(pasted->second.startsWith(out.focusText));
            } else if (typed != c.input.typed.end()) {
                EXPECT_EQ(out.focusText, typed->second);
            }
            // A refused entry adds no event and does not mark the scenario modified.
            EXPECT_EQ(f.scenario().eventCount, 0);
            EXPECT_FALSE(f.state->ScenarioModified());
        } else {
            // Any unexpected message's text is printed to help diagnose the failure.
            EXPECT_TRUE(out.messages.empty()) << (out.messages.empty() ? "" : out.messages[0].text);
            ASSERT_TRUE(added);
            ASSERT_EQ(f.scenario().eventCount, 1);
            c.check(f.scenario().events[0]);
            EXPECT_TRUE(f.state->ScenarioModified());
        }
    }
}

TEST(EventDialogs, AssetAllocationAccountRefusedForPayments)
{
    EditingState f;
    Account& a = AddAccount(f.scenario(), "Shares", KindInvestment, 1000);
    // Marks the account's slot as part of an asset allocation.
    f.scenario().slots.assetAllocation[a.slot] = 1;
    DialogDriver driver;
    Outcome out;
    Input in = Flow("40", "50", "100", "0");
    in.chosen = {{"account", "Shares"}};
    driver.Next(in, out);
    // Withdrawal with that account is refused with a single warning.
    EXPECT_FALSE(AddEventByCommand(nullptr, *f.state, cmd::AddWithdrawal));
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].caption, "Account Warning");
    EXPECT_EQ(out.messages[0].text, "You cannot select an account that is part of an Asset Allocation!");
}

// The accounts are offered by name whatever their case, with "No Selection" first where allowed.
TEST(EventDialogs, AccountListsSortedByName)
{
    EditingState f;
    AddAccount(f.scenario(), "savings", KindInvestment, 1);
    AddAccount(f.scenario(), "Brokerage", KindInvestment, 1);
    AddAccount(f.scenario(), "Checking", KindInvestment, 1);
    DialogDriver driver;
    Outcome out;
    std::vector<QString> withdrawal, deposit;
    // Records the account list while the dialog is up, then cancels it.
    driver.Next(testing::CancelOnly(), out, [&](QDialog& d) {
        auto* c = d.findChild<QComboBox*>(QStringLiteral("account"));
        for (int i = 0; i < c->count(); ++i) withdrawal.push_back(c->itemText(i));
    });
    AddEventByCommand(nullptr, *f.state, cmd::AddWithdrawal);
    // A withdrawal offers "No Selection" ahead of the accounts.
    EXPECT_EQ(withdrawal, (std::vector<QString>{"No Selection", "Brokerage", "Checking", "savings"}));
    driver.Next(testing::CancelOnly(), out, [&](QDialog& d) {
        auto* c = d.findChild<QComboBox*>(QStringLiteral("account"));
        for (int i = 0; i < c->count(); ++i) deposit.push_back(c->itemText(i));
    });
    AddEventByCommand(nullptr, *f.state, cmd::AddDeposit);
    // A deposit's list has no "No Selection", so a deposit must name an account.
    EXPECT_EQ(deposit, (std::vector<QString>{"Brokerage", "Checking", "savings"}));
}

// Editing an event from the events list or from a line of the results, then cancelling after
// changing fields and toggles, leaves every byte of the plan as it was.
TEST(EventDialogs, CancelLeavesThePlanByteIdentical)
{
    EditingState f;
    Scenario& s = f.scenario();
    AddAccount(s, "Checking", KindInvestment, 50000);
    ScenarioEvent& w = s.events[0];
    ClearEvent(s, 0);
    w.kind = EventWithdrawal;
    w.startAge = 35;
    w.endAge = 40;
    w.amount = 1000;
    w.account = NoAccount;
    SetText(w.description, "Rent");
    s.eventCount = 1;
    // The projection is run so that the results page has lines to activate.
    f.state->RunProjection(RunMode::List);

    // Changes every typed field and three toggles, then cancels.
    Input change = Flow("50", "60", "7", "3");
    change.ticked = {{"oneTime", true}, {"inflation", true}, {"smart", true}};
    change.cancel = true;
    DialogDriver driver;

    {
        SCOPED_TRACE("events list");
        EventListPage page(*f.state);
        const Scenario before = s;
        Outcome out;
        driver.Next(change, out);
        // Opens the withdrawal for editing from the events list.
        page.editRow(1);
        EXPECT_TRUE(out.seen);
        EXPECT_EQ(out.dialogName, "withdrawal");
        // The file the plan would be saved as, byte for byte.
        EXPECT_EQ(ScenarioFileImage(s), ScenarioFileImage(before));
    }

    {
        SCOPED_TRACE("results line");
        ResultsPage page(*f.state);
        int row = -1;
        // Keeps the last row whose line code is 0.
        for (int r = 0; r < page.model()->rowCount(); ++r)
            if (page.model()->lineCode(r) == 0) row = r;
        ASSERT_GE(row, 0);
        // Taken after the events-list part, so only the results-line edit is measured.
        const Scenario shown = s;
        Outcome out;
        driver.Next(change, out);
        page.activateRow(row);
        EXPECT_TRUE(out.seen);
        EXPECT_EQ(ScenarioFileImage(s), ScenarioFileImage(shown));
    }
    // Neither cancelled edit touched the modified flag or pushed an undo step.
    EXPECT_FALSE(f.state->ScenarioModified());
    EXPECT_EQ(f.state->UndoStack()->count(), 0);
}

TEST(EventDialogs, CopyAddsTheEditedDuplicateOnlyOnOk)
{
    EditingState f;
    Scenario& s = f.scenario();
    AddAccount(s, "Checking", KindInvestment, 50000);
    ClearEvent(s, 0);
    s.events[0].kind = EventDeposit;
    s.events[0].startAge = 30;
    s.events[0].endAge = 40;
    s.events[0].amount = 10;
    s.events[0].account = 100;
    SetText(s.events[0].description, "Pay");
    s.eventCount = 1;
    DialogDriver driver;
    Outcome out;
    driver.Next(testing::CancelOnly(), out);
    // CopyEvent returns true even when the dialog is cancelled, yet nothing is added.
    EXPECT_TRUE(CopyEvent(*f.state, 0));
    EXPECT_EQ(s.eventCount, 1);
    // The slot after the source is still empty, so the cancelled copy wrote nothing there.
    EXPECT_EQ(s.events[1].kind, EventEmpty); // still untouched

    Input more;
    more.typed = {{"amount", "20"}};
    // This time the copy's amount is changed and OK is pressed.
    driver.Next(more, out);
    EXPECT_TRUE(CopyEvent(*f.state, 0));
    ASSERT_EQ(s.eventCount, 2);
    EXPECT_EQ(s.events[1].amount, 20.0f);
    // The source event keeps its own amount; only the duplicate was edited.
    EXPECT_EQ(s.events[0].amount, 10.0f);
    // The copy is one undo step, named after the event kind.
    EXPECT_EQ(f.state->UndoStack()->undoText(), "Copy Deposit");
}

} // namespace
} // namespace tv::app
