/*
 * Keeps the in-memory scenario consistent: it clamps stored counts to table sizes, keeps the event
 * table packed with a parallel array of event ids, builds a new scenario's defaults, and prepares
 * accounts and events for a run. Event slots at or past eventCount hold records of kind EventEmpty
 * with NoEventId, and RemoveEvent and ClearEvent keep them so. Accounts are found by id among the
 * first accountCount() records, while their side data is reached through each record's slot.
 */
#include "model/Scenario.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>

namespace tv {

// Clamps the stored count to 0..50, so a count of -3 gives 0 and 70 gives 50. Every loop over
// accounts stays inside the array even when the file count is wrong.
int Scenario::accountCount() const
{
    int n = accounts.count;
    return n < 0 ? 0 : (n > MaxAccounts ? MaxAccounts : n);
}

// The index is not checked, so callers pass 0..EventTableSize-1. After the zero fill the kind is
// set to EventEmpty, because 0 is none of the event kinds, and the slot's id is released.
void ClearEvent(Scenario& s, int index)
{
    ScenarioEvent& e = s.events[index];
    std::memset(&e, 0, sizeof e);
    e.kind = EventEmpty;
    s.eventIds[static_cast<std::size_t>(index)] = NoEventId;
}

namespace {

int UsedEvents(const Scenario& s)
{
    return s.eventCount < 0 ? 0 : (s.eventCount > EventTableSize ? EventTableSize : s.eventCount);
}

} // namespace

// Gives every used event a unique id. The first pass finds the largest id. The second pass
// renumbers any event whose id is NoEventId or repeats an earlier event's id. The earliest holder
// keeps its id, and each new id is above every existing one, so it cannot clash with a later
// event.
void EnsureEventIds(Scenario& s)
{
    const int used = UsedEvents(s);
    EventId next = NoEventId;
    for (int i = 0; i < used; ++i) next = std::max(next, s.eventIds[static_cast<std::size_t>(i)]);
    for (int i = 0; i < used; ++i) {
        EventId& id = s.eventIds[static_cast<std::size_t>(i)];
        bool taken = id == NoEventId;
        for (int j = 0; j < i && !taken; ++j) taken = s.eventIds[static_cast<std::size_t>(j)] == id;
        if (taken) id = ++next;
    }
}

// Only used slots are searched, and NoEventId is refused up front, so cleared slots are never
// found.
int EventIndexById(const Scenario& s, EventId id)
{
    if (id == NoEventId) return -1;
    const int used = UsedEvents(s);
    for (int i = 0; i < used; ++i)
        if (s.eventIds[static_cast<std::size_t>(i)] == id) return i;
    return -1;
}

// Record and id move together so each id keeps following its event. Neither index is checked.
void SwapEvents(Scenario& s, int a, int b)
{
    std::swap(s.events[static_cast<std::size_t>(a)], s.events[static_cast<std::size_t>(b)]);
    std::swap(s.eventIds[static_cast<std::size_t>(a)], s.eventIds[static_cast<std::size_t>(b)]);
}

// With used = 3, removing index 0 moves events 1 and 2 to 0 and 1 along with their ids, clears
// slot 2 and sets eventCount to 2. An index outside the used range does nothing.
void RemoveEvent(Scenario& s, int index)
{
    const int used = UsedEvents(s);
    if (index < 0 || index >= used) return;
    for (int i = index; i + 1 < used; ++i) {
        s.events[static_cast<std::size_t>(i)] = s.events[static_cast<std::size_t>(i) + 1];
        s.eventIds[static_cast<std::size_t>(i)] = s.eventIds[static_cast<std::size_t>(i) + 1];
    }
    ClearEvent(s, used - 1);
    s.eventCount = used - 1;
}

void NewScenario(Scenario& s)
{
    std::string keepName = s.fileName;
    // Value-initialises every field to zero, so only the non-zero defaults below need setting.
    s = Scenario{};
    s.fileName = keepName;

    InitialValues& iv = s.initial;
    iv.startAge = 30.0f;
    iv.endAge = 84.0f;
    iv.inflationRate = 4.0f;
    iv.taxRate = 15.0f;
    iv.spareRate = 3.0f;
    iv.investmentRate = 9.0f;
    iv.taxFreeRate = 6.0f;
    iv.retirementRate = 9.0f;
    iv.defaultPenaltyAge = 59.0f;
    iv.defaultPenaltyRate = 10.0f;

    // All 50 records get their own index as slot, so slots start unique and in range.
    for (int i = 0; i < MaxAccounts; ++i) {
        Account& a = s.accounts.accounts[i];
        SetText(a.accessOrderText, " ");
        a.slot = static_cast<std::uint16_t>(i);
        s.slots.penaltyAge[i] = 59.0f;
        s.slots.penaltyRate[i] = 10.0f;
    }
    for (int i = 0; i < EventTableSize; ++i) ClearEvent(s, i);
    s.eventCount = 0;

    s.settings.reportBanding = 1;
    s.settings.reportBoxes = 1;
    s.settings.reportColumns = 0;
    s.settings.defaultFonts = 1;
    s.settings.defaultFontsCopy = 1;
    s.settings.fontOption3 = 0;
    s.settings.marginLeft = 1000;
    s.settings.marginTop = 1000;
    s.settings.marginRight = 500;
    s.settings.marginBottom = 1000;
    s.settings.printOrientation = 1;
    SetText(s.fonts[0].faceName, ReportFontFace);

    for (int b = 0; b < BudgetCount; ++b) {
        SetText(s.budgets[b].name, "Budget " + std::to_string(b + 1));
        s.budgets[b].account = -1;
    }

    s.slots.table1StartAge = 70;
    s.slots.table2StartAge = 70;
    s.slots.table3StartAge = 70;
    for (int t = 0; t < RmdTableCount; ++t)
        SetText(s.slots.tableDescription[t], "IRA " + std::to_string(t + 1));
}

void RecomputeInitialTotals(Scenario& s)
{
    float totals[AccountKindCount] = {};
    float rateSums[AccountKindCount] = {};
    int counts[AccountKindCount] = {};
    // Accounts whose kind is 5 or more still get their running balance and rate reset, but they
    // count in no total.
    for (int i = 0; i < s.accountCount(); ++i) {
        Account& a = s.account(i);
        a.balance = a.initialAmount;
        a.rate = a.initialRate;
        if (a.kind >= AccountKindCount) continue;
        totals[a.kind] += a.initialAmount;
        rateSums[a.kind] += a.initialRate;
        ++counts[a.kind];
    }
    // The mean of the initial rates per kind: two retirement accounts at 6 and 8 give 7. A kind
    // with no accounts gets 0, which replaces a new scenario's default rate.
    auto mean = [&](int k) { return counts[k] ? rateSums[k] / static_cast<float>(counts[k]) : 0.0f; };
    InitialValues& iv = s.initial;
    iv.spareTotal = 0;
    iv.assetTotal = totals[KindAsset];
    iv.equityTotal = totals[KindEquity];
    iv.investmentTotal = totals[KindInvestment];
    iv.retirementTotal = totals[KindRetirement];
    iv.taxFreeTotal = totals[KindTaxFree];
    iv.assetRate = mean(KindAsset);
    iv.equityRate = mean(KindEquity);
    iv.investmentRate = mean(KindInvestment);
    iv.retirementRate = mean(KindRetirement);
    iv.taxFreeRate = mean(KindTaxFree);
    iv.spareRate = 0;
}

// Returns the first record with a matching id among the used accounts, or -1.
int AccountIndexById(const Scenario& s, unsigned id)
{
    for (int i = 0; i < s.accountCount(); ++i)
        if (s.account(i).id == id) return i;
    return -1;
}

// Walks all 50 records, used or not, so the slots stay unique across the whole block. The first
// record holding a slot keeps it. A later duplicate takes the highest free slot, searching from 49
// down to 1.
void RepairSlots(Scenario& s)
{
    bool taken[MaxAccounts] = {};
    for (int i = 0; i < MaxAccounts; ++i) {
        Account& a = s.accounts.accounts[i];
        // A slot out of the table's range is treated like a duplicate so it never indexes past
        // the side tables.
        if (a.slot >= MaxAccounts || taken[a.slot]) {
            for (int free = MaxAccounts - 1; free >= 1; --free) {
                if (!taken[free]) {
                    a.slot = static_cast<std::uint16_t>(free);
                    break;
                }
            }
            // Only possible when slots 1..49 are all taken, which leaves slot 0 free.
            if (a.slot >= MaxAccounts) a.slot = 0;
        }
        taken[a.slot] = true;
    }
}

// Clears the per-run fields on all 150 slots, empty ones included. A transfer keeps its allFunds,
// and a rate change keeps runField2 and runField3.
void ResetEventsForRun(Scenario& s)
{
    for (int i = 0; i < EventTableSize; ++i) {
        ScenarioEvent& e = s.events[i];
        e.currentAmount = 0;
        e.runField1 = 0;
        if (e.kind != EventTransfer) e.allFunds = 0;
        e.done = 0;
        if (e.kind != EventRateChange) {
            e.runField2 = 0;
            e.runField3 = 0;
        }
    }
}

} // namespace tv
