/*
 * Checks the event description text built from a scenario. DescribeEventRows returns one row per
 * line, tagged with its event's index, and records in each event's listLine the row where that
 * event starts; DescribeEvents writes the same lines to a sink. Tests build a scenario with four
 * accounts, set event fields one by one and compare the exact text, which begins with the Initial
 * Rates line whenever there is an event. Describing sorts the events and can rewrite stored
 * fields, so several tests check the scenario afterwards too. The two sort functions are checked
 * for key order and stability, and damaged tables for staying in bounds.
 */
#include "engine/EventDescriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

// SmallScenario does not set tax or inflation, so the 15 % and 4 % shown come from NewScenario's
// defaults.
const char* const InitialLine = " 45.0 Initial Rates  Tax=15.00% Inflation=4.00%";

// Unlike the fixture's AddAccount, this one takes the id directly and sets only the name, id and
// kind, which is all the description text reads.
void AddAccount(Scenario& s, std::uint16_t id, const char* name, AccountKind kind)
{
    Account& a = s.account(s.accounts.count++);
    SetText(a.name, name);
    a.id = id;
    a.kind = kind;
}

// Start 45, end 90, tax 15 %, inflation 4 %; accounts Checking (1), IRA (2), House (3, an asset)
// and Brokerage (4).
Scenario SmallScenario()
{
    Scenario s;
    NewScenario(s);
    s.initial.startAge = 45;
    s.initial.endAge = 90;
    AddAccount(s, 1, "Checking", KindInvestment);
    AddAccount(s, 2, "IRA", KindRetirement);
    AddAccount(s, 3, "House", KindAsset);
    AddAccount(s, 4, "Brokerage", KindInvestment);
    return s;
}

// The slot is not reset, so any field a case leaves unset, such as the end age, keeps its value
// from NewScenario.
ScenarioEvent& AddEvent(Scenario& s, EventKind kind, float startAge, const char* description)
{
    ScenarioEvent& e = s.events[s.eventCount++];
    e.kind = kind;
    e.startAge = startAge;
    e.account = NoAccount;
    e.paymentAccount = NoAccount;
    SetText(e.description, description);
    return e;
}

std::vector<std::string> Texts(const std::vector<DescriptionRow>& rows)
{
    std::vector<std::string> out;
    for (const DescriptionRow& r : rows) out.push_back(r.text);
    return out;
}

// One case per event form: the builder adds a single event, and the expected lines exclude the
// Initial Rates line, which is added in the loop.
struct KindCase {
    const char* name;
    std::function<void(Scenario&)> build; // adds one event
    std::vector<std::string> lines;       // the event's lines, after the Initial Rates line
};

TEST(DescribeEvents, LinesOfEveryKind)
{
    const KindCase cases[] = {
        {"old budget",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventOldBudget, 60, "Travel");
             e.endAge = 85;
             e.amount = 24000;
             e.oneTime = 2; // the budget number for this kind
         },
         {" 60.0 Budget - Travel - $24,000.00 will be withdrawn until age 85.00.",
          "        This withdrawal will be adjusted each year by the individual budget item's inflation rate."}},
        {"distribution, equal amounts",
         [](Scenario& s) {
             AddEvent(s, EventRmd, 70, "IRA 1 -- RMD withdrawal option in effect using Table 1.").endAge = 120;
             // Method 2 prints "equal amounts". rmdToAccount 4 is matched against account ids, so
             // it names Brokerage.
             s.accounts.tail.rmdMethod = 2;
             s.slots.rmdToAccount = 4;
         },
         {" 70.0 IRA 1 -- RMD withdrawal option in effect using Table 1.",
          "        The funds will be transferred from the selected accounts in equal amounts.",
          "        The funds will be transferred each year to the Brokerage account. "}},
        {"distribution, proportional, to no account",
         [](Scenario& s) {
             AddEvent(s, EventRmd, 72, "Plan");
             s.accounts.tail.rmdMethod = 1;
             // A target that matches no account leaves the name empty but keeps the sentence.
             s.slots.rmdToAccount = -1;
         },
         {" 72.0 Plan",
          "        The funds will be transferred from the selected accounts in proportional amounts.",
          "        The funds will be transferred each year to the  account. "}},
        {"rate change of tax and an account",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventRateChange, 50, "Retire");
             e.amount = 20;
             e.secondAmount = 4;
             e.account = 1;
             // Only rates that differ from the base appear: tax 20 against 15 is shown, inflation
             // 4 equals 4 and is dropped, and account 1 (Checking) shows 6.50 %.
             e.rate = 6.5f;
         },
         {" 50.0 Retire - Rate Change:  Tax=20.00%  Checking=6.50%"}},
        {"rate change repeating the base rates",
         [](Scenario& s) {
             // When every rate equals its base, only the label remains, with its trailing spaces.
             ScenarioEvent& e = AddEvent(s, EventRateChange, 50, "Same");
             e.amount = 15;
             e.secondAmount = 4;
         },
         {" 50.0 Same - Rate Change:   "}},
        {"recurring deposit with both adjustments",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventDeposit, 65, "Pension");
             e.endAge = 90;
             e.amount = 12000;
             e.account = 1;
             // applyRate and applyInflation each add their own adjustment line, in that order.
             e.applyRate = 3;
             e.applyInflation = 1;
         },
         {" 65.0 Pension - Deposit $12,000.00/yr. after taxes to Checking until age 90.00.",
          "        This deposit will be adjusted each year by 3.00%",
          "        This deposit will be adjusted each year by the current inflation rate."}},
        {"one-time deposit ignores stored adjustments",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventDeposit, 50, "Bonus");
             e.endAge = 60;
             e.amount = 5000;
             e.account = 1;
             // oneTime removes "/yr.", the end age and both adjustment lines, even though the
             // adjustments are stored.
             e.oneTime = 1;
             e.applyRate = 3;
             e.applyInflation = 1;
         },
         {" 50.0 Bonus - Deposit $5,000.00 after taxes to Checking."}},
        {"deposit before taxes, end age trimmed",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventDeposit, 5, "Gift");
             e.endAge = 9;
             e.amount = 100;
             e.account = 2;
             // Setting otherAccount makes the text read "before taxes" instead of "after taxes";
             // the ages print as "  5.0" and "9.00".
             e.otherAccount = 1;
         },
         {"  5.0 Gift - Deposit $100.00/yr. before taxes to IRA until age 9.00."}},
        {"loan to an asset, paid from an account, sold",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventLoan, 50, "Car");
             e.endAge = 55;
             e.amount = 20000;
             e.secondAmount = 2000;
             e.rate = 7.5f;
             e.years = 5;
             e.payment = 360.68f;
             e.account = 3;
             e.paymentAccount = 1;
             e.paymentAccountMark = AccountChosenMark;
             // account 3 is the House asset, so the sale at applyRate 60 gets its own line. The
             // chosen payment account adds the Checking line, and the end age 55 gives the pay-off
             // line.
             e.applyRate = 60;
         },
         {" 50.0 Car - $20,000.00 $2,000.00 down at 7.50% for  5 yrs. $360.68/Month.",
          "        Loan amount deposited to House", "        The payments will be withdrawn from the Checking account.",
          "        Paying loan off at age 55.00.", "        Selling asset at age 60.00."}},
        {"loan to a savings account is never sold",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventLoan, 50, "Boat");
             e.endAge = 50;
             e.amount = 1000;
             e.rate = 10;
             e.years = 12;
             e.payment = 11.95f;
             e.account = 1;
             // account 1 is Checking, not an asset, so no sale line is printed despite applyRate
             // 60.
             e.applyRate = 60;
         },
         {" 50.0 Boat - $1,000.00 $0.00 down at 10.00% for 12 yrs. $11.95/Month.",
          "        Loan amount deposited to Checking"}},
        {"loan sold after the scenario ends",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventLoan, 50, "Van");
             e.endAge = 52;
             e.amount = 1000;
             e.rate = 5;
             e.years = 2;
             e.payment = 43.87f;
             e.account = 3;
             // The sale age 91 is past the scenario's end at 90, so only the pay-off line follows
             // the deposit line.
             e.applyRate = 91;
         },
         {" 50.0 Van - $1,000.00 $0.00 down at 5.00% for  2 yrs. $43.87/Month.", "        Loan amount deposited to House",
          "        Paying loan off at age 52.00."}},
        {"credit card not paid off by its end age",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventLoan, 45, "Visa");
             e.applyInflation = CreditCardMark;
             e.endAge = 50;
             e.amount = 8000;
             e.payment = 250;
             e.thirdAmount = 100;
             e.account = 1;
             // thirdAmount adds the purchases line. Account 1 with AccountChosenMark in years adds
             // the Checking payment line, and no pay-off line appears here.
             e.years = AccountChosenMark;
             e.secondRate = 4.2f;
         },
         {" 45.0 Visa - Paying off $8,000.00 credit card debt with $250.00/month.",
          "        Additional purchases of $100.00/month added to debt.",
          "        The payments will be withdrawn from the Checking account."}},
        {"credit card paid off at its end age",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventLoan, 45, "Visa");
             e.applyInflation = CreditCardMark;
             e.endAge = 50;
             e.amount = 8000;
             e.payment = 250;
             e.secondRate = 5;
         },
         {" 45.0 Visa - Paying off $8,000.00 credit card debt with $250.00/month.",
          "        Paying off Visa at age 50.00."}},
        {"mortgage with down payment withdrawn, never sold",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventMortgage, 40, "Home");
             e.endAge = 70;
             e.amount = 250000;
             e.secondAmount = 50000;
             e.rate = 6;
             e.years = 30;
             e.payment = 1199.10f;
             e.secondRate = 3;
             e.thirdAmount = 3000;
             e.closingCosts = 4500;
             // With option 1 the down payment stays on the first line. Property tax and closing
             // costs each get a line, and the 100 extra payment prints without a starting age.
             e.option = 1;
             e.acceleratedPayment = 100;
             e.account = 0;
             e.paymentAccount = 1;
             e.paymentAccountMark = AccountChosenMark;
         },
         {" 40.0 Home - $250,000.00 $50,000.00 down at 6.00% for 30 yrs. $1,199.10/Month.",
          "        An Additional $100.00/Month is applied to the principal.", "        Appreciation rate = 3.00%.",
          "        Property Taxes = $3,000.00", "        Closing Costs = $4,500.00",
          "        The payments will be withdrawn from the Checking account."}},
        {"mortgage with down payment to equity, paid off and sold",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventMortgage, 40, "Condo");
             e.endAge = 55;
             e.amount = 300000;
             e.secondAmount = 60000;
             e.rate = 5.5f;
             e.years = 15;
             e.payment = 1961;
             e.secondRate = 2.5f;
             e.applyRate = 60;
             e.sellingExpenses = 6;
             // With option 2 and the equity flag, the first line shows 300000 - 60000 = 240000,
             // and the down payment moves to its own line.
             e.option = 2;
             e.acceleratedPayment = 250;
             e.account = 1; // a flag here: the down payment goes to equity
         },
         {" 40.0 Condo - $240,000.00 at 5.50% for 15 yrs. $1,961.00/Month.",
          "        $60,000.00 to equity -- no withdrawal.",
          "        An additional $250.00/Month will be applied to the principal starting at age  45.",
          "        Appreciation rate = 2.50%.", "        Paying off property at age 55.00.",
          "        Selling property at age 60.00.", "        Selling expenses will be 6.00% of the selling price."}},
        {"recurring transfer with both adjustments",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventTransfer, 50, "Move");
             e.endAge = 60;
             e.amount = 2000;
             e.otherAccount = 1;
             e.account = 2;
             // A negative adjustment prints with its sign, as -1.50%.
             e.applyRate = -1.5f;
             e.applyInflation = 1;
         },
         {" 50.0 Move - Transfer $2,000.00/yr. from Checking to IRA until age 60.00.",
          "        This transfer will be adjusted each year by -1.50%",
          "        This transfer will be adjusted each year by the current inflation rate."}},
        {"transfer end age printed untrimmed",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventTransfer, 1, "Kid");
             // Unlike the deposit case, the transfer keeps the padding in its end age ("  9.00").
             e.endAge = 9;
             e.amount = 100;
             e.otherAccount = 1;
             e.account = 2;
         },
         {"  1.0 Kid - Transfer $100.00/yr. from Checking to IRA until age  9.00."}},
        {"one-time transfer",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventTransfer, 50, "Once");
             e.amount = 1000;
             e.oneTime = 1;
             e.applyRate = 2;
             e.otherAccount = 1;
             e.account = 2;
         },
         {" 50.0 Once - Transfer $1,000.00 from Checking to IRA."}},
        {"transfer of all funds",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventTransfer, 50, "Roll");
             // With allFunds there is no amount or adjustment: one line names otherAccount 2 (IRA)
             // as the source and account 4 (Brokerage) as the target.
             e.allFunds = 1;
             e.applyRate = 2;
             e.otherAccount = 2;
             e.account = 4;
         },
         {" 50.0 Roll - All of the funds from IRA will be transferred to Brokerage."}},
        {"withdrawal by access order",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventWithdrawal, 62, "Living");
             e.endAge = 90;
             e.amount = 30000;
         },
         {" 62.0 Living - Withdraw $30,000.00/yr. until age 90.00."}},
        {"smart withdrawal from a chosen account",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventWithdrawal, 62, "Smart");
             e.endAge = 90;
             e.amount = 30000;
             e.otherAccount = 1;
             e.applyRate = 2;
             e.applyInflation = 1;
             e.account = 1;
             // With otherAccount, account and the AccountChosenMark in years all set, the amount
             // carries the Smart marker and a from-account line closes the event.
             e.years = AccountChosenMark;
         },
         {" 62.0 Smart - Withdraw $30,000.00(Smart value in effect)/yr. until age 90.00.",
          "        This withdrawal will be adjusted each year by 2.00%",
          "        This withdrawal will be adjusted each year by the current inflation rate.",
          "        The funds will be withdrawn from the Checking account."}},
        {"budget withdrawal",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventWithdrawal, 65, "Budget 1");
             e.endAge = 85;
             e.amount = 18000;
             e.option = 1;
             // Option 1 with a budget number puts "Budget - " before the description.
             e.budgetNumber = 1;
         },
         {" 65.0 Budget - Budget 1 - Withdraw $18,000.00/yr. until age 85.00."}},
        {"one-time withdrawal",
         [](Scenario& s) {
             ScenarioEvent& e = AddEvent(s, EventWithdrawal, 50, "Car");
             e.amount = 5000;
             e.oneTime = 1;
             e.applyRate = 2;
         },
         {" 50.0 Car - Withdraw $5,000.00."}},
        {"proportional asset allocation",
         [](Scenario& s) {
             AddEvent(s, EventAssetAllocation, 66, "Asset allocation withdrawal option in effect.").amount = 40000;
             // Method 1 prints "proportional"; method 2, below, prints "equal"; with no method the
             // event gives no line at all.
             s.accounts.tail.assetAllocMethod = 1;
         },
         {" 66.0 Asset allocation withdrawal option in effect.",
          "        Withdrawals over $40,000.00 will be withdrawn each year from the selected accounts in proportional "
          "amounts."}},
        {"equal asset allocation",
         [](Scenario& s) {
             AddEvent(s, EventAssetAllocation, 66, "AA").amount = 1234.5f;
             s.accounts.tail.assetAllocMethod = 2;
         },
         {" 66.0 AA",
          "        Withdrawals over $1,234.50 will be withdrawn each year from the selected accounts in equal amounts."}},
        {"asset allocation without a method has no text",
         [](Scenario& s) { AddEvent(s, EventAssetAllocation, 66, "AA").amount = 1000; }, {}},
        {"empty record", [](Scenario& s) { AddEvent(s, EventEmpty, 50, "x"); }, {}},
        {"kind 0", [](Scenario& s) { AddEvent(s, static_cast<EventKind>(0), 50, "x"); }, {}},
        {"kind 8", [](Scenario& s) { AddEvent(s, static_cast<EventKind>(8), 50, "x"); }, {}},
        {"kind -3", [](Scenario& s) { AddEvent(s, static_cast<EventKind>(-3), 50, "x"); }, {}},
        {"kind 32767", [](Scenario& s) { AddEvent(s, static_cast<EventKind>(32767), 50, "x"); }, {}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s = SmallScenario();
        c.build(s);
        std::vector<DescriptionRow> rows = DescribeEventRows(s);
        std::vector<std::string> expected{InitialLine};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Texts(rows), expected);
        // Every row after the Initial Rates line belongs to event 0, the only event.
        for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r].event, 0);
        // An event with text starts at row 1, just after the Initial Rates line; an event with no
        // text is marked NotListed.
        EXPECT_EQ(s.events[0].listLine, c.lines.empty() ? NotListed : 1);
    }
}

TEST(DescribeEvents, RateChangeComparesWithThePreviousRateChange)
{
    Scenario s = SmallScenario();
    ScenarioEvent& first = AddEvent(s, EventRateChange, 50, "First");
    first.amount = 20;
    first.secondAmount = 4;
    AddEvent(s, EventDeposit, 52, "Pay").amount = 10;
    ScenarioEvent& second = AddEvent(s, EventRateChange, 55, "Second");
    second.amount = 20;
    second.secondAmount = 3;
    second.account = 2;
    // The second change is compared with the first, not with the base: tax 20 repeats and is
    // dropped, inflation 3 against 4 prints as "Inf.=3.00%", and IRA gets 0.00%.
    second.rate = 0;
    std::vector<std::string> texts = Texts(DescribeEventRows(s));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], " 50.0 First - Rate Change:  Tax=20.00%  ");
    EXPECT_EQ(texts[3], " 55.0 Second - Rate Change:   Inf.=3.00%  IRA=0.00%");
}

TEST(DescribeEvents, DistributionMethodOutsideOneToThreeBecomesAccountOrder)
{
    for (std::uint16_t method : {0, 3, 4, 65535}) {
        SCOPED_TRACE(method);
        Scenario s = SmallScenario();
        AddEvent(s, EventRmd, 70, "Plan");
        s.accounts.tail.rmdMethod = method;
        std::vector<std::string> texts = Texts(DescribeEventRows(s));
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[2], "        The funds will be transferred from the selected accounts in account order.");
        // Describing rewrites any method outside 1 to 2 as 3, account order; the kept scenario
        // below shows that 2 is left alone.
        EXPECT_EQ(s.accounts.tail.rmdMethod, 3);
    }
    Scenario kept = SmallScenario();
    AddEvent(kept, EventRmd, 70, "Plan");
    kept.accounts.tail.rmdMethod = 2;
    DescribeEventRows(kept);
    EXPECT_EQ(kept.accounts.tail.rmdMethod, 2);
}

TEST(DescribeEvents, MissingAndUnchosenAccountsGiveEmptyNamesOrNoLine)
{
    Scenario s = SmallScenario();
    // A damaged account table may hold an account carrying the id that means "no account".
    AddAccount(s, NoAccount, "Ghost", KindInvestment);
    ScenarioEvent& w = AddEvent(s, EventWithdrawal, 50, "W");
    w.amount = 10;
    w.oneTime = 1;
    w.account = NoAccount;
    w.years = AccountChosenMark;
    ScenarioEvent& t = AddEvent(s, EventTransfer, 51, "T");
    t.amount = 10;
    t.oneTime = 1;
    t.otherAccount = 77; // no account has this id
    t.account = NoAccount;
    ScenarioEvent& l = AddEvent(s, EventLoan, 52, "L");
    l.amount = 10;
    l.rate = 5;
    l.years = 1;
    l.account = 77;
    l.paymentAccount = 1; // chosen without its mark
    ScenarioEvent& r = AddEvent(s, EventRateChange, 53, "R");
    r.amount = 15;
    r.secondAmount = 4;
    r.account = 77;
    r.rate = 2;
    std::vector<std::string> expected = {
        InitialLine,
        " 50.0 W - Withdraw $10.00.",
        " 51.0 T - Transfer $10.00 from  to .",
        " 52.0 L - $10.00 $0.00 down at 5.00% for  1 yrs. $0.00/Month.",
        "        Loan amount deposited to ",
        " 53.0 R - Rate Change:   =2.00%",
    };
    EXPECT_EQ(Texts(DescribeEventRows(s)), expected);
}

TEST(DescribeEvents, ListRowsBelongToTheirEvents)
{
    Scenario s = SmallScenario();
    // Entered out of order: the description sorts them by age first.
    ScenarioEvent& d = AddEvent(s, EventDeposit, 60, "Dep");
    d.endAge = 70;
    d.amount = 100;
    d.account = 1;
    d.applyRate = 1;
    d.applyInflation = 1;
    AddEvent(s, EventEmpty, 55, "");
    ScenarioEvent& w = AddEvent(s, EventWithdrawal, 50, "Wd");
    w.amount = 5;
    w.oneTime = 1;
    AddEvent(s, EventRateChange, 65, "Rc").amount = 15;
    // Index 3 is still the rate change here, because sorting happens only when the events are
    // described.
    s.events[3].secondAmount = 4;
    s.events[10].listLine = 3; // a slot beyond the count is reset too

    std::vector<DescriptionRow> rows = DescribeEventRows(s);
    // Order now: Wd (50), empty (55), Dep (60), Rc (65).
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(GetText(s.events[0].description), "Wd");
    EXPECT_EQ(GetText(s.events[2].description), "Dep");
    // The Initial Rates row maps to InitialRatesLine, and the empty event owns no row. Dep owns
    // three rows: its main line and two adjustment lines.
    const int expectedEvent[] = {InitialRatesLine, 0, 2, 2, 2, 3};
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[static_cast<std::size_t>(r)].event, expectedEvent[r]);
        EXPECT_EQ(EventIndexOfRow(s, r), expectedEvent[r]);
    }
    EXPECT_EQ(s.events[0].listLine, 1);
    EXPECT_EQ(s.events[1].listLine, NotListed);
    EXPECT_EQ(s.events[2].listLine, 2);
    // Rc starts at row 5, after the initial row, Wd's row and Dep's three rows.
    EXPECT_EQ(s.events[3].listLine, 5);
    for (int i = 4; i < EventTableSize; ++i) EXPECT_EQ(s.events[static_cast<std::size_t>(i)].listLine, NotListed);
}

TEST(DescribeEvents, FileSinkWritesTheSameLines)
{
    Scenario s = SmallScenario();
    ScenarioEvent& w = AddEvent(s, EventWithdrawal, 62, "Living");
    w.endAge = 90;
    w.amount = 30000;
    w.applyInflation = 1;
    std::ostringstream out;
    DescribeEvents(s, StreamDescriptionSink(out));
    EXPECT_EQ(out.str(), std::string(InitialLine) +
                             "\n 62.0 Living - Withdraw $30,000.00/yr. until age 90.00.\n"
                             "        This withdrawal will be adjusted each year by the current inflation rate.\n");
    // Writing to a stream still rewrites listLine, setting it to 0 rather than to a row number.
    EXPECT_EQ(s.events[0].listLine, 0); // a file has no rows

    DescribeEvents(s, DescriptionSink{}); // suppressed output: nothing to write to
    EXPECT_EQ(s.events[0].listLine, 0);
}

// The results and print files keep the plain figures they have always had after a label; the
// list shows every amount as money.
TEST(DescribeEvents, FilesKeepTheirFiguresTheListShowsMoney)
{
    Scenario s = SmallScenario();
    ScenarioEvent& e = AddEvent(s, EventMortgage, 40, "Home");
    e.amount = 1250000;
    e.rate = 6;
    e.years = 30;
    e.thirdAmount = 5200;
    e.closingCosts = 12345.5f;
    std::ostringstream file;
    // Each describe call sorts the events and sets listLine, so the file form and the list form
    // each start from their own copy of the same scenario.
    Scenario forFile = s;
    DescribeEvents(forFile, StreamDescriptionSink(file));
    // The file form prints a plain figure padded with trailing spaces after the label; the list
    // form below prints the same values as money.
    EXPECT_NE(file.str().find("\n        Property Taxes = 5200.00    \n"), std::string::npos) << file.str();
    EXPECT_NE(file.str().find("\n        Closing Costs = 12345.50   \n"), std::string::npos) << file.str();
    const std::vector<std::string> shown = Texts(DescribeEventRows(s));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "        Property Taxes = $5,200.00"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "        Closing Costs = $12,345.50"), shown.end());
    // An unset down payment and monthly payment print as $0.00 in the list.
    EXPECT_EQ(shown[1], " 40.0 Home - $1,250,000.00 $0.00 down at 6.00% for 30 yrs. $0.00/Month.");
}

TEST(DescribeEvents, NoEventsNoLines)
{
    Scenario s = SmallScenario();
    s.events[0].listLine = 4;
    EXPECT_TRUE(DescribeEventRows(s).empty());
    // With no events there are no rows, yet slot 0's listLine is still reset, and row 1 maps to no
    // event (-1).
    EXPECT_EQ(s.events[0].listLine, NotListed);
    EXPECT_EQ(EventIndexOfRow(s, 1), -1);
}

// Start age and kind of each event, in table order.
std::vector<std::string> Order(const Scenario& s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s.eventCount; ++i) out.push_back(GetText(s.events[static_cast<std::size_t>(i)].description));
    return out;
}

TEST(SortEvents, ByAgeThenKindKeepingEqualsInOrder)
{
    Scenario s = SmallScenario();
    AddEvent(s, EventDeposit, 60, "d60");
    AddEvent(s, EventWithdrawal, 50, "w50");
    AddEvent(s, EventDeposit, 50, "d50b");
    AddEvent(s, EventDeposit, 50, "d50a");
    AddEvent(s, EventRateChange, 40, "r40");
    AddEvent(s, EventRmd, 50, "m50");
    SortEventsByAge(s);
    // Ages sort first; at age 50 the RMD comes before the deposits, which come before the
    // withdrawal. The two deposits keep their entry order, so the sort is stable.
    EXPECT_EQ(Order(s), (std::vector<std::string>{"r40", "m50", "d50b", "d50a", "w50", "d60"}));
}

TEST(SortEvents, ByWholeYearsAndDescriptionBytes)
{
    Scenario s = SmallScenario();
    AddEvent(s, EventDeposit, 65, "b").amount = 1;
    AddEvent(s, EventDeposit, 100, "x");
    AddEvent(s, EventDeposit, 5, "a");
    AddEvent(s, EventDeposit, 65, "A");
    AddEvent(s, EventDeposit, 65.7f, "\xE9t\xE9");
    AddEvent(s, EventDeposit, 65.2f, "z");
    AddEvent(s, EventWithdrawal, 65, "b").amount = 2;
    SortEventsByAgeAndName(s);
    // Keys "  5a" < " 65A" < " 65b" (twice, in entry order) < " 65z" < " 65\xE9..." < "100x": bytes compare
    // unsigned, and the fraction of an age plays no part.
    EXPECT_EQ(Order(s), (std::vector<std::string>{"a", "A", "b", "b", "z", "\xE9t\xE9", "x"}));
    // The two "b" events keep their entry order (amount 1, then 2) although one is a deposit and
    // the other a withdrawal, so kind plays no part in this sort.
    EXPECT_EQ(float{s.events[2].amount}, 1.0f);
    EXPECT_EQ(float{s.events[3].amount}, 2.0f);
}

TEST(SortEvents, ListOrderIsAgeKindThenName)
{
    Scenario s = SmallScenario();
    AddEvent(s, EventWithdrawal, 50, "Alpha").amount = 1;
    AddEvent(s, EventDeposit, 50, "Zed").amount = 1;
    AddEvent(s, EventDeposit, 50, "Beta").amount = 1;
    // Sorting twice gives the same result as sorting once. Describing then re-sorts by age and
    // kind, so the deposits, in name order, move ahead of the withdrawal.
    for (int twice = 0; twice < 2; ++twice) SortEventsByAge(s);
    for (int twice = 0; twice < 2; ++twice) SortEventsByAgeAndName(s);
    EXPECT_EQ(Order(s), (std::vector<std::string>{"Alpha", "Beta", "Zed"}));
    DescribeEventRows(s);
    EXPECT_EQ(Order(s), (std::vector<std::string>{"Beta", "Zed", "Alpha"}));
}

TEST(DescribeEvents, DamagedEventsNeverCrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Scenario s = SmallScenario();
    s.accounts.count = 31000; // read as at most 50 accounts
    s.slots.rmdToAccount = 9999;
    const std::int16_t kinds[] = {-32768, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 99, 32767};
    int n = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::int16_t kind : kinds) {
            ScenarioEvent& e = s.events[static_cast<std::size_t>(n++)];
            std::memset(&e, round == 2 ? 0xFF : 0x41, sizeof e); // no NUL in the description
            e.kind = kind;
            // The three rounds put NaN, infinity and -1e38 into every float field, over 14 kinds ×
            // 3 = 42 events.
            float values[] = {nan, inf, -1e38f};
            float v = values[round];
            e.startAge = v;
            e.endAge = v;
            e.amount = v;
            e.applyRate = v;
            e.rate = v;
            e.secondAmount = v;
            e.secondRate = v;
            e.payment = v;
            e.thirdAmount = v;
        }
    }
    // Marking the last event as a credit card sends the damaged values through the card branch
    // too.
    s.events[n - 1].applyInflation = CreditCardMark;
    // A positive count must yield rows whose event indexes stay below EventTableSize; a
    // non-positive count must yield no rows.
    for (int count : {n, -7, 500}) {
        SCOPED_TRACE(count);
        s.eventCount = count;
        SortEventsByAgeAndName(s);
        SortEventsByAge(s);
        std::vector<DescriptionRow> rows = DescribeEventRows(s);
        EXPECT_EQ(rows.empty(), count <= 0);
        for (const DescriptionRow& r : rows) EXPECT_LT(r.event, EventTableSize);
        // The result is not checked: the lookup only has to return on a damaged table.
        EventIndexOfRow(s, 5);
    }
    // A description filling all 64 bytes is read up to its end.
    Scenario one = SmallScenario();
    ScenarioEvent& e = AddEvent(one, EventRmd, 70, "");
    std::memset(e.description, 'D', sizeof e.description);
    // Row 0 is the Initial Rates line, so the event's text is row 1.
    EXPECT_EQ(DescribeEventRows(one)[1].text, " 70.0 " + std::string(64, 'D'));
}

} // namespace
} // namespace tv
