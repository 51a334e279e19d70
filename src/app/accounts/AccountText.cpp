/*
 * Derives display texts and small lookups from an account record and the scenario's group and
 * per-slot tables, bounding every index before using it.
 */
#include "app/accounts/AccountText.h"

namespace tv::app {

SlotRmdBlock& SideTables(Scenario& s) { return s.slots; }
const SlotRmdBlock& SideTables(const Scenario& s) { return s.slots; }

std::string AccountKindText(unsigned kind)
{
    static const char* const texts[AccountKindCount] = {
        "Asset             ", "Equity            ", "Investment Savings", "Retirement Savings",
        "Tax Free Savings  "};
    // An out-of-range kind code gives an empty string rather than reading past the table.
    return kind < AccountKindCount ? texts[kind] : std::string();
}

std::string GroupNameOf(const Scenario& s, const Account& a)
{
    return a.group < GroupCount ? GetText(s.groups.groupName[a.group]) : std::string();
}

int RmdTableOf(const Scenario& s, const Account& a)
{
    if (a.slot >= MaxAccounts) return 0;
    // The table number is the tens digit of the slot's assignment: 23 gives 2, and 123 also gives
    // 2. A digit of 0 or above RmdTableCount reports 0.
    int table = s.slots.rmdAssignment[a.slot] / 10 % 10;
    return table >= 1 && table <= RmdTableCount ? table : 0;
}

bool PenaltyShown(const Account& a)
{
    return (a.kind == KindRetirement || a.kind == KindTaxFree) && a.penaltyFlag == 1;
}

} // namespace tv::app
