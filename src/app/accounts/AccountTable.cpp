#include "app/accounts/AccountTable.h"

#include "app/accounts/AccountText.h"

#include <algorithm>
#include <cstring>

namespace tv::app {

std::vector<int> EventsRequiringAccount(const Scenario& s, unsigned id)
{
    std::vector<int> users;
    const int count = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < count; ++i) {
        const ScenarioEvent& e = s.events[i];
        const bool namesIt = (e.kind == EventRateChange || e.kind == EventDeposit || e.kind == EventLoan) &&
                             e.account == id;
        const bool takesFromIt = e.kind == EventTransfer && e.otherAccount == id;
        if (namesIt || takesFromIt) users.push_back(i);
    }
    return users;
}

void DeleteAccountAt(Scenario& s, int index)
{
    const int count = s.accountCount();
    if (index < 0 || index >= count) return;
    SlotRmdBlock& side = SideTables(s);
    const std::uint16_t slot = s.account(index).slot;
    if (slot < MaxAccounts) {
        side.rmdAssignment[slot] = 0;
        side.assetAllocation[slot] = 0;
        side.penaltyAge[slot] = 0;
        side.penaltyRate[slot] = 0;
    }
    for (int i = index; i + 1 < count; ++i) s.account(i) = s.account(i + 1);
    Account& freed = s.account(count - 1);
    std::memset(&freed, 0, sizeof freed);
    SetText(freed.accessOrderText, " ");
    freed.slot = slot;
    s.accounts.count = static_cast<std::int16_t>(count - 1);
}

} // namespace tv::app
