#include "app/accounts/AccountTable.h"

#include "app/accounts/AccountText.h"
#include "model/Text8.h"

#include <algorithm>
#include <cstring>

namespace tv::app {

namespace {

// An account field of a payment names an account only with its mark set.
bool Chosen(std::uint16_t account, std::uint16_t mark, unsigned id)
{
    return mark == AccountChosenMark && account == id;
}

bool EventUsesAccount(const Scenario& s, const ScenarioEvent& e, unsigned id)
{
    switch (e.kind) {
    case EventRateChange:
    case EventDeposit: return e.account == id;
    case EventLoan:
        if (e.applyInflation == CreditCardMark) return Chosen(e.account, e.years, id);
        return e.account == id || Chosen(e.paymentAccount, e.paymentAccountMark, id);
    case EventMortgage: return Chosen(e.paymentAccount, e.paymentAccountMark, id);
    case EventTransfer: return e.otherAccount == id || e.account == id;
    case EventWithdrawal: return Chosen(e.account, e.years, id);
    case EventRmd: return static_cast<std::uint16_t>(s.slots.rmdToAccount) == id;
    default: return false;
    }
}

} // namespace

std::vector<int> EventsRequiringAccount(const Scenario& s, unsigned id)
{
    std::vector<int> users;
    if (id == NoAccount) return users;
    const int count = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < count; ++i)
        if (EventUsesAccount(s, s.events[i], id)) users.push_back(i);
    return users;
}

std::vector<std::string> AccountUses(const Scenario& s, unsigned id)
{
    std::vector<std::string> uses;
    for (int e : EventsRequiringAccount(s, id))
        uses.push_back("the \"" + Utf8FromText8(GetText(s.events[e].description)) + "\" event");
    for (const Budget& b : s.budgets)
        if (b.account >= 0 && static_cast<unsigned>(b.account) == id)
            uses.push_back("budget \"" + Utf8FromText8(GetText(b.name)) + "\"");
    return uses;
}

std::vector<std::string> AllocationConflicts(const Scenario& s, unsigned id)
{
    std::vector<std::string> uses;
    const int count = std::clamp(s.eventCount, 0, MaxEvents);
    for (int i = 0; i < count; ++i) {
        const ScenarioEvent& e = s.events[static_cast<std::size_t>(i)];
        const bool card = e.kind == EventLoan && e.applyInflation == CreditCardMark;
        bool pays = false;
        if (card) pays = e.account == id;
        else if (e.kind == EventLoan || e.kind == EventMortgage)
            pays = e.paymentAccountMark == AccountChosenMark && e.paymentAccount == id;
        else if (e.kind == EventWithdrawal && e.option != 1)
            pays = e.years == AccountChosenMark && e.account == id;
        if (pays) uses.push_back("the \"" + Utf8FromText8(GetText(e.description)) + "\" event");
    }
    for (const Budget& b : s.budgets)
        if (b.active != 0 && b.account >= 0 && static_cast<unsigned>(b.account) == id)
            uses.push_back("budget \"" + Utf8FromText8(GetText(b.name)) + "\"");
    return uses;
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
        s.marketMix[slot] = MarketMix{};
        s.accountNotes[slot].clear();
    }
    for (int i = index; i + 1 < count; ++i) s.account(i) = s.account(i + 1);
    Account& freed = s.account(count - 1);
    std::memset(&freed, 0, sizeof freed);
    SetText(freed.accessOrderText, " ");
    freed.slot = slot;
    s.accounts.count = static_cast<std::int16_t>(count - 1);
}

} // namespace tv::app
