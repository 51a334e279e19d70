/*
 * Checks model rules that stand apart from files. These cover the fraction of a year since the
 * last birthday and the start age built from it, account id assignment with its wrap, and sorting
 * the account list by column. They also cover budget items, the withdrawal event an active budget
 * keeps, group rate checks, and reading a typed field within a range with a message picked by id.
 * Each test builds a small Scenario or block by hand and compares the results with values worked
 * out in its case tables.
 */
#include "model/AccountRules.h"
#include "model/Birthday.h"
#include "model/BudgetRules.h"
#include "model/FieldInRange.h"
#include "model/GroupRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tv {
namespace {

// Each expected value is a count of days over a 365-day year; February always counts 28 days, and
// a month of 13 or 0 gives 0.
TEST(BirthdayFraction, CountsDaysSinceTheLastBirthday)
{
    struct Case {
        int bm, bd, m, d, days;
    } cases[] = {
        {12, 31, 1, 1, 1},     // (31 - 31) + 1
        {1, 1, 12, 31, 364},   // 30 + 303 (Feb..Nov) + 31
        {1, 1, 1, 1, 0},       // today is the birthday
        {6, 15, 6, 20, 5},
        {6, 15, 6, 10, 360},   // 365 - 5
        {3, 10, 5, 4, 55},     // (31 - 10) + 30 + 4
        {11, 20, 2, 3, 75},    // (30 - 20) + 31 + 31 + 3
        {2, 28, 3, 1, 1},      // February has 28 days
        {2, 29, 3, 1, 0},      // a leap-day birthday: (28 - 29) + 1
        {1, 2, 1, 1, 364},     // 365 - 1
        {13, 1, 5, 5, 0},      // no such month
        {0, 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bm << "/" << c.bd << " today " << c.m << "/" << c.d);
        // For example 55 days gives 55 / 365, about 0.1507; EXPECT_FLOAT_EQ allows the few ulps
        // that a different order of arithmetic could cost.
        EXPECT_FLOAT_EQ(BirthdayFraction(c.bm, c.bd, c.m, c.d), static_cast<float>(c.days) / 365.0f);
    }
    // The two-argument form depends on the day the test runs, so only its range, 0 up to 364/365,
    // is checked.
    float now = BirthdayFraction(7, 4);
    EXPECT_GE(now, 0.0f);
    EXPECT_LE(now, 364.0f / 365.0f);
}

// The start age keeps the whole years of 65.7. With the flag false nothing is added; with it true
// the fraction since the birthday is added: 0 on the birthday itself, and 1/365 on 1 January after
// a 31 December birthday.
TEST(BirthdayFraction, StartAgeKeepsTheWholeYearsAndAddsTheFraction)
{
    EXPECT_EQ(StartAgeFromBirthday(65.7f, false, 3, 10, 5, 4), 65.0f);
    EXPECT_EQ(StartAgeFromBirthday(65.7f, true, 5, 4, 5, 4), 65.0f);
    EXPECT_FLOAT_EQ(StartAgeFromBirthday(65.7f, true, 12, 31, 1, 1), 65.0f + 1.0f / 365.0f);
}

// Fills accounts 0, 1, ... in list order with the given names and ids and sets the count. Slots
// stay as NewScenario left them.
Scenario WithAccounts(std::initializer_list<std::pair<const char*, int>> accounts)
{
    Scenario s;
    NewScenario(s);
    int i = 0;
    for (auto [name, id] : accounts) {
        SetText(s.account(i).name, name);
        s.account(i).id = static_cast<std::uint16_t>(id);
        ++i;
    }
    s.accounts.count = static_cast<std::int16_t>(i);
    return s;
}

TEST(AccountIds, WrapAt30000AndSkipIdsInUse)
{
    // The returned id comes from nextAccountId, skipping ids in use, and 30000 wraps to 10. Here
    // 10 and 11 are taken, so 12 is returned and 13 is stored as the next id.
    Scenario s = WithAccounts({{"a", 10}, {"b", 11}, {"c", 13}});
    s.accounts.tail.nextAccountId = 30000;
    EXPECT_EQ(AssignNewAccountId(s), 12);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 13u);
    s.account(3).id = 12;
    s.accounts.count = 4;
    // 13 is taken as well, so 14 comes back and 15 is stored.
    EXPECT_EQ(AssignNewAccountId(s), 14);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 15u);

    // An empty scenario hands out 0, then 1.
    Scenario fresh = WithAccounts({});
    EXPECT_EQ(AssignNewAccountId(fresh), 0);
    EXPECT_EQ(AssignNewAccountId(fresh), 1);

    Scenario odd = WithAccounts({{"a", 29999}});
    odd.accounts.tail.nextAccountId = 29999; // taken, and the next one is the wrap point
    EXPECT_EQ(AssignNewAccountId(odd), 10);
    odd.accounts.tail.nextAccountId = 4000000000u; // any value a file may carry
    // A stored value far past the wrap point also restarts the search at 10.
    EXPECT_EQ(AssignNewAccountId(odd), 10);
}

// Each column keeps its own direction in AccountSortState, starting ascending and flipping each
// time that column is sorted again.
TEST(AccountSort, AlternatesPerColumnAndCarriesIdsAndSlots)
{
    Scenario s = WithAccounts({{"bond", 7}, {"Acme", 3}, {"cash", 9}});
    s.account(0).initialAmount = 500;
    s.account(1).initialAmount = 100;
    s.account(2).initialAmount = 300;
    s.account(0).slot = 4;
    s.slots.penaltyAge[4] = 61;
    AccountSortState state;
    auto names = [&] {
        std::string n;
        for (int i = 0; i < s.accountCount(); ++i) n += GetText(s.account(i).name) + ",";
        return n;
    };
    // Ascending by amount: Acme 100, cash 300, bond 500.
    SortAccountsByColumn(s, AccountColumn::Amount, state);
    EXPECT_EQ(names(), "Acme,cash,bond,");
    SortAccountsByColumn(s, AccountColumn::Amount, state);
    EXPECT_EQ(names(), "bond,cash,Acme,");
    SortAccountsByColumn(s, AccountColumn::Name, state); // its own direction: ascending first
    EXPECT_EQ(names(), "Acme,bond,cash,");
    // bond moved from index 0 to 1 and took its id 7 and slot 4 along, so penaltyAge[4] still
    // reads 61 through it.
    EXPECT_EQ(s.account(1).id, 7);
    EXPECT_EQ(s.account(1).slot, 4);
    EXPECT_EQ(s.slots.penaltyAge[s.account(1).slot], 61.0f);
    // cash, id 9, ends last in name order, at index 2.
    EXPECT_EQ(AccountIndexById(s, 9), 2);
    SortAccountsByColumn(s, AccountColumn::Name, state);
    EXPECT_EQ(names(), "cash,bond,Acme,");
    SortAccountsByColumn(s, AccountColumn::Amount, state); // the amount column goes ascending again
    EXPECT_EQ(names(), "Acme,cash,bond,");
}

// Digit strings compare by value, so "9" comes before "10" and "007" equals "7". Numbers come
// before letters, and letters compare without case. A text that is a prefix of the other comes
// first, as with "1" before "1a" and "" before "0".
TEST(AccountSort, AccessOrdersCompareNumbersAsNumbersThenTextWithoutCase)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"9", "10", -1}, {"10", "9", 1}, {"2", "11", -1}, {"10", "a", -1}, {"a", "B", -1},
        {"B", "a", 1},   {"A", "a", 0},  {"007", "7", 0}, {"x2", "x10", -1}, {" ", "1", -1},
        {"1", "1a", -1}, {"", "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int got = CompareAccessOrder(c.a, c.b);
        // Only the sign of the result is checked, folded to -1, 0 or 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
    }
    // The list's sort by withdrawal order uses the same comparison: the tenth account of an
    // import numbered "0".."11" comes after the ninth.
    Scenario s = WithAccounts({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6},
                               {"g", 7}, {"h", 8}, {"i", 9}, {"j", 10}, {"k", 11}, {"l", 12}});
    // Texts run "11" down to "0" in list order; a plain text sort would put "10" and "11" between
    // "1" and "2".
    for (int i = 0; i < 12; ++i) SetText(s.account(i).accessOrderText, std::to_string(11 - i));
    SortAccounts(s, AccountColumn::AccessOrder, true);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GetText(s.account(i).accessOrderText), std::to_string(i));
}

TEST(AccountSort, OrdersByKindTextGroupNameAndPenaltyAge)
{
    Scenario s = WithAccounts({{"x", 0}, {"y", 1}, {"z", 2}});
    s.account(0).kind = KindTaxFree;
    s.account(1).kind = KindAsset;
    s.account(2).kind = KindRetirement;
    // By kind, the asset account comes first and the tax-free account last.
    SortAccounts(s, AccountColumn::Kind, true);
    EXPECT_EQ(GetText(s.account(0).name), "y");
    EXPECT_EQ(GetText(s.account(2).name), "x");

    SetText(s.groups.groupName[1], "bonds");
    SetText(s.groups.groupName[2], "Alpha");
    s.account(0).group = 1; // y
    s.account(1).group = 2; // z
    s.account(2).group = 0; // x, unnamed group
    // The unnamed group 0 sorts first, then "Alpha", then "bonds".
    SortAccounts(s, AccountColumn::GroupName, true);
    EXPECT_EQ(GetText(s.account(0).name), "x");
    EXPECT_EQ(GetText(s.account(1).name), "z");
    EXPECT_EQ(GetText(s.account(2).name), "y");

    s.slots.penaltyAge[s.account(0).slot] = 70;
    s.slots.penaltyAge[s.account(1).slot] = 50;
    s.slots.penaltyAge[s.account(2).slot] = 60;
    // Descending by penalty age: 70 first, 50 last.
    SortAccounts(s, AccountColumn::PenaltyAge, false);
    EXPECT_EQ(s.slots.penaltyAge[s.account(0).slot], 70.0f);
    EXPECT_EQ(s.slots.penaltyAge[s.account(2).slot], 50.0f);
}

TEST(Budget, TotalsAndTheItemReplaceRule)
{
    Budget b{};
    // An item whose third field is true counts twelve times a year: 500 gives 6000, and with 1200
    // counted once the total is 7200.
    ASSERT_FALSE(AddBudgetItem(b, {"Groceries", 500, true, 3, true}));
    ASSERT_FALSE(AddBudgetItem(b, {"Insurance", 1200, false, 0, false}));
    EXPECT_EQ(b.itemCount, 2);
    EXPECT_EQ(b.itemYearly[0], 6000.0f);
    EXPECT_EQ(b.itemCurrent[0], 6000.0f);
    EXPECT_EQ(b.total, 7200.0f);

    // The first 19 characters decide: these two names differ only in the 20th.
    ASSERT_FALSE(AddBudgetItem(b, {"Household supplies1", 10, true, 0, false}));
    // Replaces item 2 instead of adding a fourth, and the total gains 20 × 12 = 240.
    ASSERT_FALSE(AddBudgetItem(b, {"Household supplies12", 20, true, 0, false}));
    EXPECT_EQ(b.itemCount, 3);
    EXPECT_EQ(b.itemAmount[2], 20.0f);
    EXPECT_EQ(b.total, 7200.0f + 240.0f);
    // Re-adding "Groceries" as 100 counted once replaces item 0 and drops its 6000 from the total.
    ASSERT_FALSE(AddBudgetItem(b, {"Groceries", 100, false, 0, false}));
    EXPECT_EQ(b.itemCount, 3);
    EXPECT_EQ(b.total, 100.0f + 1200.0f + 240.0f);

    // Items 3..29 fill the budget to 30, so the next one is refused with the warning and the count
    // stays 30.
    for (int i = 3; i < 30; ++i) ASSERT_FALSE(AddBudgetItem(b, {"Item " + std::to_string(i), 1, false, 0, false}));
    auto refused = AddBudgetItem(b, {"One too many", 1, false, 0, false});
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (Message{"Budget Warning", "You have reached the maximum number of items for this budget"}));
    EXPECT_EQ(b.itemCount, 30);
    EXPECT_FALSE(AddBudgetItem(b, {"Item 7", 2, false, 0, false})); // replacing still works when full
}

TEST(Budget, ActiveBudgetKeepsItsWithdrawalEvent)
{
    Scenario s;
    NewScenario(s);
    s.eventCount = 1;
    s.events[0].kind = EventDeposit;
    Budget& b = s.budgets[2];
    SetText(b.name, "Travel");
    b.startAge = 65;
    b.endAge = 80;
    b.total = 9000;
    b.account = 4;
    // An inactive budget returns true and adds nothing.
    EXPECT_TRUE(UpdateBudgetEvent(s, 2));
    EXPECT_EQ(s.eventCount, 1); // not active: nothing to do
    b.active = 1;
    // Activating appends a withdrawal event whose budgetNumber is the budget index plus one (2
    // gives 3). It copies the name, ages, account and total, and years holds AccountChosenMark
    // while an account is chosen.
    EXPECT_TRUE(UpdateBudgetEvent(s, 2));
    ASSERT_EQ(s.eventCount, 2);
    const ScenarioEvent& e = s.events[1];
    EXPECT_EQ(e.kind, EventWithdrawal);
    EXPECT_EQ(e.option, 1);
    EXPECT_EQ(e.budgetNumber, 3);
    EXPECT_EQ(GetText(e.description), "Travel");
    EXPECT_EQ(e.startAge, 65.0f);
    EXPECT_EQ(e.endAge, 80.0f);
    EXPECT_EQ(e.account, 4);
    EXPECT_EQ(e.years, AccountChosenMark);
    EXPECT_EQ(e.amount, 9000.0f);
    EXPECT_EQ(e.currentAmount, 9000.0f);
    b.account = -1;
    b.total = 9500;
    // With no account (-1), the same event is updated in place: its account becomes NoAccount,
    // years 0 and amount 9500, and eventCount stays 2.
    EXPECT_TRUE(UpdateBudgetEvent(s, 2));
    EXPECT_EQ(s.eventCount, 2);
    EXPECT_EQ(s.events[1].account, NoAccount);
    EXPECT_EQ(s.events[1].years, 0);
    EXPECT_EQ(s.events[1].amount, 9500.0f);

    s.eventCount = MaxEvents;
    s.budgets[0].active = 1;
    // With the events full and no event yet for budget 0, the update returns false and adds
    // nothing.
    EXPECT_FALSE(UpdateBudgetEvent(s, 0));
    EXPECT_EQ(s.eventCount, MaxEvents);
}

// Rates must lie within -200..200, ends included, and the minimum must not exceed the maximum; NaN
// fails the range check.
TEST(GroupRates, RangeAndOrder)
{
    const Message range{"Rate Error", "The rate must be between -200.00% and 200.00%."};
    const Message order{"Rate Error", "The minimum rate must be less than the maximum rate."};
    EXPECT_FALSE(CheckGroupRates(0, 0));
    EXPECT_FALSE(CheckGroupRates(-200, 200));
    EXPECT_FALSE(CheckGroupRates(5, 5));
    EXPECT_EQ(CheckGroupRates(-200.5f, 10), range);
    EXPECT_EQ(CheckGroupRates(0, 201), range);
    EXPECT_EQ(CheckGroupRates(std::nanf(""), 1), range);
    EXPECT_EQ(CheckGroupRates(10, 5), order);

    GroupBlock g{};
    g.groupRandomMin[3] = 50; // unused group (name of one character): not checked
    SetText(g.groupName[3], "X");
    EXPECT_FALSE(CheckGroupRates(g));
    // With two characters the group is checked. Its minimum of 50 against the other rate, left at
    // 0 by g{}, gives the order message.
    SetText(g.groupName[3], "XY");
    EXPECT_EQ(CheckGroupRates(g), order);
}

// Each case gives the text, float or integer reading, field width, bounds and message id. A
// refusal carries the caption passed in and a text chosen by the id; id 99 gives an empty text.
TEST(ReadFieldInRange, AcceptsOrExplains)
{
    struct Case {
        const char* text;
        bool asFloat;
        int maxChars;
        float min, max;
        int id;
        bool ok;
        float value;
        const char* message;
    } cases[] = {
        {"45", true, 10, 1, 120, 7, true, 45, ""},
        {"  12.5  ", true, 10, 1, 120, 7, true, 12.5f, ""},
        // The whole text is the number, or it is refused.
        {"  12.5abc", true, 10, 1, 120, 7, false, 0, "This age must be between 1.0 and 120.0."},
        {"6o", true, 10, 1, 120, 7, false, 0, "This age must be between 1.0 and 120.0."},
        {"1,000", true, 10, 0, 2000, 2, true, 1000, ""},
        {"abc", true, 10, 1, 120, 7, false, 0, "This age must be between 1.0 and 120.0."},
        {"", true, 10, 0, 100, 2, true, 0, ""},
        {"121", true, 10, 1, 120, 7, false, 0, "This age must be between 1.0 and 120.0."},
        // Longer than the field holds: refused, not cut to another number.
        {"1234567", true, 4, 0, 200, 4, false, 0, "This rate must be between 0.0% and 1000.0%."},
        {"99.9", false, 10, 1, 100, 5, false, 0, "The number of years must be between 1 and 100."},
        {"100", false, 10, 1, 100.9f, 5, true, 100, ""},
        {"101", false, 10, 1, 100.9f, 5, false, 0, "The number of years must be between 1 and 100."},
        {"0", false, 10, 0.5f, 100, 5, true, 0, ""},     // bounds truncated: 0..100
        {"-5", true, 10, -20, 20, 8, true, -5, ""},
        {"60", true, 10, 0, 50, 2000, false, 0,
         "This rate must be greater than 0.00 and less than 50.00"},
        {"nan", true, 10, 0, 50, 11, false, 0, "This rate must be between -99.0% and 99.0%"},
        {"5", true, 10, 6, 7, 99, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // "AGE ERROR" is the caption for every case, whatever the id.
        FieldValue v = ReadFieldInRange(c.text, c.asFloat, c.maxChars, c.min, c.max, c.id, "AGE ERROR");
        ASSERT_EQ(v.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*v.value, c.value);
            EXPECT_FALSE(v.error);
        } else {
            EXPECT_EQ(*v.error, (Message{"AGE ERROR", c.message}));
        }
    }
    // StringTableText returns the stored text for an id; id 13 gives an empty string.
    EXPECT_STREQ(StringTableText(1), "Retire");
    EXPECT_STREQ(StringTableText(12), "This age must be less than 120.0");
    EXPECT_STREQ(StringTableText(13), "");
}

} // namespace
} // namespace tv
