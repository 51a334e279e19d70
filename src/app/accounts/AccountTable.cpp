#include "app/accounts/AccountTable.h"

#include "app/accounts/AccountText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace tv::app {

namespace {

int CompareNoCase(const std::string& x, const std::string& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        int cx = std::tolower(static_cast<unsigned char>(x[i]));
        int cy = std::tolower(static_cast<unsigned char>(y[i]));
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

int CompareNumbers(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

float SlotValue(const float (&table)[MaxAccounts], const Account& a)
{
    return a.slot < MaxAccounts ? table[a.slot] : 0.0f;
}

int CompareBy(const Scenario& s, int column, const Account& x, const Account& y)
{
    const SlotRmdBlock& side = SideTables(s);
    switch (column) {
    case ColName: return CompareNoCase(GetText(x.name), GetText(y.name));
    case ColGroup: return CompareNoCase(GroupNameOf(s, x), GroupNameOf(s, y));
    case ColPenalty: return CompareNumbers(PenaltyShown(x), PenaltyShown(y));
    case ColRmdTable: return CompareNumbers(RmdTableOf(s, x), RmdTableOf(s, y));
    case ColAssetAllocation:
        return CompareNumbers(x.slot < MaxAccounts && side.assetAllocation[x.slot] == 1,
                              y.slot < MaxAccounts && side.assetAllocation[y.slot] == 1);
    case ColKind: return CompareNumbers(x.kind, y.kind);
    case ColRate: return CompareNumbers(x.initialRate, y.initialRate);
    case ColAmount: return CompareNumbers(x.initialAmount, y.initialAmount);
    case ColAccessOrder: return CompareNoCase(GetText(x.accessOrderText), GetText(y.accessOrderText));
    case ColPenaltyAge: return CompareNumbers(SlotValue(side.penaltyAge, x), SlotValue(side.penaltyAge, y));
    case ColPenaltyRate: return CompareNumbers(SlotValue(side.penaltyRate, x), SlotValue(side.penaltyRate, y));
    case ColRandomMin: return CompareNumbers(x.randomMinRate, y.randomMinRate);
    case ColRandomMax: return CompareNumbers(x.randomMaxRate, y.randomMaxRate);
    case ColId: return CompareNumbers(x.id, y.id);
    default: return 0;
    }
}

} // namespace

void SortAccountsByColumn(Scenario& s, int column, bool descending)
{
    Account* first = s.accounts.accounts;
    std::stable_sort(first, first + s.accountCount(), [&](const Account& x, const Account& y) {
        int c = CompareBy(s, column, x, y);
        return descending ? c > 0 : c < 0;
    });
}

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
