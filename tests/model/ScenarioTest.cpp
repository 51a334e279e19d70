/*
 * Checks three scenario operations: the defaults NewScenario sets, the per-kind totals and rates
 * RecomputeInitialTotals derives from the accounts, and how RepairSlots settles clashing or
 * out-of-range slots. Each test starts from NewScenario, so every field it leaves alone holds a
 * known default.
 */
#include "model/Scenario.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(NewScenario, HasTheDefaultsOfAFreshPlan)
{
    Scenario s;
    NewScenario(s);
    EXPECT_EQ(s.initial.startAge, 30.0f);
    EXPECT_EQ(s.initial.endAge, 84.0f);
    EXPECT_EQ(s.initial.taxRate, 15.0f);
    EXPECT_EQ(s.initial.inflationRate, 4.0f);
    EXPECT_EQ(s.accountCount(), 0);
    EXPECT_EQ(s.eventCount, 0);
    for (int b = 0; b < BudgetCount; ++b) {
        EXPECT_EQ(GetText(s.budgets[b].name), "Budget " + std::to_string(b + 1));
        EXPECT_EQ(s.budgets[b].account, -1);
    }
    for (int i = 0; i < MaxAccounts; ++i) {
        EXPECT_EQ(s.slots.penaltyAge[i], 59.0f);
        EXPECT_EQ(s.slots.penaltyRate[i], 10.0f);
        // The slot is set for every record in the table, although accountCount() is still 0.
        EXPECT_EQ(s.account(i).slot, i);
    }
    for (int i = 0; i < EventTableSize; ++i) EXPECT_EQ(s.events[i].kind, EventEmpty);
}

TEST(RecomputeInitialTotals, AveragesRatesUnweightedAndLeavesMissingKindsAtZero)
{
    Scenario s;
    NewScenario(s);
    s.accounts.count = 2;
    s.account(0).kind = KindInvestment;
    s.account(0).initialAmount = 1000;
    s.account(0).initialRate = 10;
    s.account(1).kind = KindInvestment;
    s.account(1).initialAmount = 9000;
    s.account(1).initialRate = 0;
    RecomputeInitialTotals(s);
    EXPECT_EQ(s.initial.investmentTotal, 10000.0f);
    // The rate is the plain mean of 10 and 0; weighting by amount would give (1000 x 10 + 9000 x
    // 0) / 10000 = 1.
    EXPECT_EQ(s.initial.investmentRate, 5.0f);
    EXPECT_EQ(s.initial.retirementTotal, 0.0f);
    EXPECT_EQ(s.initial.retirementRate, 0.0f);
    EXPECT_EQ(s.initial.spareRate, 0.0f);
    // RecomputeInitialTotals also sets each balance to its initial amount.
    EXPECT_EQ(s.account(1).balance, 9000.0f);
}

TEST(RepairSlots, GivesDuplicatesTheHighestFreeSlot)
{
    Scenario s;
    NewScenario(s);
    s.account(1).slot = 0;  // duplicate of record 0
    s.account(2).slot = 77; // out of the table
    RepairSlots(s);
    EXPECT_EQ(s.account(0).slot, 0);
    // Record 1 loses the clash with record 0 and takes slot 49, the top of the table.
    EXPECT_EQ(s.account(1).slot, 49);
    // Slot 49 is now taken by record 1; record 49 still holds 49 and so moves down.
    bool seen[MaxAccounts] = {};
    // Asserts only that every slot ends in range and appears once, not where records 2 and 49
    // land.
    for (int i = 0; i < MaxAccounts; ++i) {
        ASSERT_LT(s.account(i).slot, MaxAccounts);
        EXPECT_FALSE(seen[s.account(i).slot]) << "slot " << s.account(i).slot << " twice";
        seen[s.account(i).slot] = true;
    }
}

} // namespace
} // namespace tv
