/*
 * Keeps a budget's item table and total consistent, and mirrors an active budget into the
 * scenario's event table as a withdrawal event. AddBudgetItem inserts or replaces an item by name
 * and recomputes the total. UpdateBudgetEvent copies that total into the event, so item changes
 * are recomputed before the event is updated.
 */
#include "model/BudgetRules.h"

#include <algorithm>
#include <cstring>

namespace tv {
namespace {

constexpr std::size_t ItemNameCompareLength = 19;

int ItemCount(const Budget& b)
{
    // A stored count outside 0..BudgetItemMax is held in range, so no loop indexes past the item
    // arrays.
    return std::clamp<int>(b.itemCount, 0, BudgetItemMax);
}

} // namespace

void RecomputeBudgetTotal(Budget& b)
{
    b.total = 0;
    for (int i = 0; i < ItemCount(b); ++i) {
        b.itemYearly[i] = b.itemMonthly[i] ? 12.0f * b.itemAmount[i] : b.itemAmount[i];
        b.itemCurrent[i] = b.itemYearly[i];
        b.total += b.itemYearly[i];
    }
}

std::optional<Message> AddBudgetItem(Budget& b, const BudgetItem& item)
{
    int n = ItemCount(b);
    int at = n;
    for (int i = 0; i < n; ++i) {
        // Names match on their first 19 characters, so an item typed again under the same name
        // replaces the existing one instead of adding a second.
        if (std::strncmp(b.itemName[i], item.name.c_str(), ItemNameCompareLength) == 0) {
            at = i;
            break;
        }
    }
    if (at == n) {
        // Only a new name can hit the limit; replacing an existing item still works when the table
        // is full.
        if (n >= BudgetItemMax)
            return Message{"Budget Warning", "You have reached the maximum number of items for this budget"};
        b.itemCount = static_cast<std::int16_t>(n + 1);
    }
    SetText(b.itemName[at], item.name);
    b.itemAmount[at] = item.amount;
    b.itemMonthly[at] = item.monthly ? 1 : 0;
    b.itemInflation[at] = item.inflation;
    b.itemTrack[at] = item.track ? 1 : 0;
    RecomputeBudgetTotal(b);
    return std::nullopt;
}

bool UpdateBudgetEvent(Scenario& s, int index)
{
    if (index < 0 || index >= BudgetCount) return true;
    const Budget& b = s.budgets[index];
    if (b.active != 1) return true;
    // Events refer to budgets by a 1-based number: budget 0 is number 1.
    auto number = static_cast<std::uint16_t>(index + 1);
    int at = -1;
    int count = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < count; ++i) {
        const ScenarioEvent& e = s.events[i];
        if (e.kind == EventWithdrawal && e.option == 1 && e.budgetNumber == number) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        // An append is refused once the table holds MaxEvents, but an event already found is still
        // updated.
        if (count >= MaxEvents) return false;
        at = count;
        ClearEvent(s, at);
        s.eventCount = count + 1;
        s.events[at].kind = EventWithdrawal;
        s.events[at].option = 1;
        s.events[at].budgetNumber = number;
    }
    ScenarioEvent& e = s.events[at];
    SetText(e.description, GetText(b.name));
    e.startAge = b.startAge;
    e.endAge = b.endAge;
    if (b.account < 0) {
        e.account = NoAccount;
        e.years = 0;
    } else {
        e.account = static_cast<std::uint16_t>(b.account);
        e.years = AccountChosenMark;
    }
    e.amount = b.total;
    e.currentAmount = b.total;
    return true;
}

} // namespace tv
