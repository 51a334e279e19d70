/*
 * Puts a loaded scenario into the ranges that ScenarioGuards.h promises by overwriting bad values
 * in place rather than refusing the file. EnforceLoadGuarantees walks the initial values, every
 * account record, the slot block, the fonts, the budgets and every event record in turn.
 * RepairGroupRates is a separate pass over the group block.
 */
#include "model/ScenarioGuards.h"

#include "model/GroupRules.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

template <std::size_t N>
void Terminate(char (&field)[N])
{
    // Only the last byte is set to NUL and the bytes before it stay as read, so the text ends at
    // its first NUL or at the end of the field.
    field[N - 1] = '\0';
}

template <std::size_t M, std::size_t N>
void Terminate(char (&fields)[M][N])
{
    for (auto& f : fields) f[N - 1] = '\0';
}

template <class T>
T Clamped(T v, T lo, T hi)
{
    return std::clamp(v, lo, hi);
}

} // namespace

float ClampAge(float age)
{
    // std::clamp would pass NaN through unchanged, because every comparison with it is false, so
    // NaN is caught first; infinities go to the nearer bound.
    if (std::isnan(age)) return 0.0f;
    return std::clamp(age, 0.0f, 120.0f);
}

void EnforceLoadGuarantees(Scenario& s)
{
    InitialValues& iv = s.initial;
    // The count is clamped first and initial.eventCount is copied from it, so the two agree
    // afterwards.
    s.eventCount = std::clamp(s.eventCount, 0, MaxEvents);
    iv.eventCount = static_cast<std::int16_t>(s.eventCount);
    iv.startAge = ClampAge(iv.startAge);
    iv.endAge = ClampAge(iv.endAge);
    iv.defaultPenaltyAge = ClampAge(iv.defaultPenaltyAge);
    if (iv.birthMonth < 0 || iv.birthMonth > 12) iv.birthMonth = 0;
    if (iv.birthDay < 0 || iv.birthDay > 31) iv.birthDay = 0;

    s.accounts.count = static_cast<std::int16_t>(s.accountCount());
    // All account records are repaired, not only the counted ones, because records past the count
    // are still part of the saved image.
    for (Account& a : s.accounts.accounts) {
        Terminate(a.name);
        Terminate(a.accessOrderText);
        if (a.kind >= AccountKindCount) a.kind = KindInvestment;
        if (a.group >= GroupCount) a.group = NoGroup;
    }
    RepairSlots(s);
    s.accounts.tail.assetAllocStartAge = ClampAge(s.accounts.tail.assetAllocStartAge);

    Terminate(s.groups.groupName);
    Terminate(s.titles.reportTitle);

    SlotRmdBlock& sl = s.slots;
    for (int i = 0; i < MaxAccounts; ++i) {
        sl.penaltyAge[i] = ClampAge(sl.penaltyAge[i]);
        // The table number is the tens digit. If RmdTableCount is 3, then 47 has table 4 and
        // becomes 7, keeping its units digit, while 37 stays.
        if (sl.rmdAssignment[i] / 10 > RmdTableCount) sl.rmdAssignment[i] = sl.rmdAssignment[i] % 10;
    }
    sl.table1StartAge = Clamped(sl.table1StartAge, 0, 120);
    sl.table2StartAge = Clamped(sl.table2StartAge, 0, 120);
    sl.table3StartAge = Clamped(sl.table3StartAge, 0, 120);
    Terminate(sl.tableDescription);

    for (FontRecord& f : s.fonts) Terminate(f.faceName);

    for (Budget& b : s.budgets) {
        Terminate(b.name);
        Terminate(b.itemName);
        b.itemCount = Clamped<std::int16_t>(b.itemCount, 0, BudgetItemMax);
        b.startAge = Clamped<std::int16_t>(b.startAge, 0, 120);
        b.endAge = Clamped<std::int16_t>(b.endAge, 0, 120);
    }

    // Every record of the event table is repaired, whether it is in use or not.
    for (ScenarioEvent& e : s.events) {
        Terminate(e.description);
        e.startAge = ClampAge(e.startAge);
        e.endAge = ClampAge(e.endAge);
        // A loan marked as a credit card keeps its years; the 100-year cap applies only to other
        // loans and to mortgages.
        bool card = e.kind == EventLoan && e.applyInflation == CreditCardMark;
        if ((e.kind == EventLoan && !card) || e.kind == EventMortgage) e.years = std::min<std::uint16_t>(e.years, 100);
        if (e.kind == EventRmd) e.otherAccount = Clamped<std::uint16_t>(e.otherAccount, 1, RmdTableCount);
        if (e.kind == EventWithdrawal && e.option == 1 && (e.budgetNumber < 1 || e.budgetNumber > BudgetCount))
            e.option = 0;
    }
}

void RepairGroupRates(GroupBlock& g)
{
    // The range test is negated so that NaN, which fails both comparisons, counts as out of range.
    auto outOfRange = [](float r) { return !(r >= -50.0f && r <= 100.0f); };
    for (int i = 0; i < GroupCount; ++i) {
        if (outOfRange(g.groupRandomMin[i])) g.groupRandomMin[i] = 0;
        if (outOfRange(g.groupRandomMax[i])) g.groupRandomMax[i] = 0;
        // A minimum of 10 with a maximum of 5 sets both to 0; a minimum of 5 with a maximum of 10
        // is kept.
        if (g.groupRandomMin[i] > g.groupRandomMax[i]) g.groupRandomMin[i] = g.groupRandomMax[i] = 0;
    }
}

} // namespace tv
