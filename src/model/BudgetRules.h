// Budget items and totals, and the budget withdrawal event an active budget keeps in step.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <optional>
#include <string>

namespace tv {

struct BudgetItem {
    std::string name;     // typed with at most 19 characters
    float amount = 0;     // as entered
    bool monthly = false; // amount is per month
    float inflation = 0;  // % per year
    bool track = false;
};

// itemYearly := 12 x itemAmount when monthly, else itemAmount; itemCurrent := itemYearly;
// total := the sum of itemYearly.
void RecomputeBudgetTotal(Budget& b);

// Adds the item, or replaces the item whose name matches in its first 19 characters, then
// recomputes the total. A 31st item is refused with "You have reached the maximum number of
// items for this budget" (caption "Budget Warning") and nothing changes.
std::optional<Message> AddBudgetItem(Budget& b, const BudgetItem& item);

// When budget `index` (0..4) is active, updates its budget withdrawal event (kind 6, option 1,
// budgetNumber index + 1) or appends one: description, ages, account and amounts from the
// budget. False when a new event was needed but the event table already holds 120.
bool UpdateBudgetEvent(Scenario& s, int index);

} // namespace tv
