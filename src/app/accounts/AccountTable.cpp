/*
 * Answers which events and budgets refer to an account, and removes an account from the scenario's
 * table. Each query first turns the id into an account reference. It then decodes the scenario
 * into a plan, walks the events with std::visit over each event's detail kind, and then walks the
 * budgets. Deletion works directly on the scenario's records and per-slot side tables, without
 * decoding.
 */
#include "app/accounts/AccountTable.h"

#include "app/accounts/AccountText.h"
#include "model/PlanCodec.h"
#include "model/Text8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

namespace tv::app {

namespace {

// True when T is the same type as at least one of Kinds; the fold lets one if-constexpr branch
// cover several event kinds that share a field name.
template <class T, class... Kinds>
inline constexpr bool IsOneOf = (std::is_same_v<T, Kinds> || ...);

// The event names the account as one it takes money from or puts money in.
bool EventUsesAccount(const plan::Event& e, const plan::RmdSettings& rmd, plan::AccountRef account)
{
    // Each detail kind names its accounts through different fields, so the branch is picked at
    // compile time from the visited type. The distribution event is matched against the plan-wide
    // RMD settings rather than a field of its own. Kinds not listed never use an account.
    return std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (IsOneOf<T, plan::RateChange, plan::Deposit, plan::Withdrawal, plan::BudgetWithdrawal>)
                return d.account == account;
            else if constexpr (std::is_same_v<T, plan::Loan>)
                return d.depositAccount == account || d.paymentAccount == account;
            else if constexpr (IsOneOf<T, plan::CreditCard, plan::Mortgage>)
                return d.paymentAccount == account;
            else if constexpr (std::is_same_v<T, plan::Transfer>)
                return d.from == account || d.to == account;
            else if constexpr (std::is_same_v<T, plan::RequiredDistributions>)
                return rmd.toAccount == account;
            else
                return false;
        },
        e.detail);
}

// The event pays from the account by the user's choice.
bool EventPaysFrom(const plan::Event& e, plan::AccountRef account)
{
    // Narrower than EventUsesAccount: deposits, transfers, rate changes, budget withdrawals and
    // the distribution event are not counted, and a loan counts only through its payment account,
    // not its deposit account.
    return std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (IsOneOf<T, plan::Loan, plan::CreditCard, plan::Mortgage>)
                return d.paymentAccount == account;
            else if constexpr (std::is_same_v<T, plan::Withdrawal>)
                return d.account == account;
            else
                return false;
        },
        e.detail);
}

// The results are indexes into p.events, in plan order, converted to int for the callers.
std::vector<int> EventsUsing(const plan::Plan& p, plan::AccountRef account)
{
    std::vector<int> users;
    for (std::size_t i = 0; i < p.events.size(); ++i)
        if (EventUsesAccount(p.events[i], p.rmd, account)) users.push_back(static_cast<int>(i));
    return users;
}

std::string EventLine(const plan::Event& e)
{
    return "the \"" + Utf8FromText8(e.description) + "\" event";
}

std::string BudgetLine(const plan::Budget& b)
{
    return "budget \"" + Utf8FromText8(b.name) + "\"";
}

// Only an id that fits an account names one.
plan::AccountRef AccountOf(unsigned id)
{
    // An id too large for AccountId gives no reference, so every query below returns an empty
    // result for it rather than matching a truncated id.
    if (id > std::numeric_limits<plan::AccountId>::max()) return std::nullopt;
    return static_cast<plan::AccountId>(id);
}

} // namespace

std::vector<int> EventsRequiringAccount(const Scenario& s, unsigned id)
{
    const plan::AccountRef account = AccountOf(id);
    if (!account) return {};
    return EventsUsing(plan::DecodePlan(s), account);
}

std::vector<std::string> AccountUses(const Scenario& s, unsigned id)
{
    std::vector<std::string> uses;
    const plan::AccountRef account = AccountOf(id);
    if (!account) return uses;
    // The scenario is decoded once per call. Event lines come first, then budget lines, each in
    // plan order. Budgets count here whether or not they are active.
    const plan::Plan p = plan::DecodePlan(s);
    for (int e : EventsUsing(p, account)) uses.push_back(EventLine(p.events[static_cast<std::size_t>(e)]));
    for (const plan::Budget& b : p.budgets)
        if (b.account == account) uses.push_back(BudgetLine(b));
    return uses;
}

// Unlike AccountUses, only active budgets are listed, and events only when they pay from the
// account.
std::vector<std::string> AllocationConflicts(const Scenario& s, unsigned id)
{
    std::vector<std::string> uses;
    const plan::AccountRef account = AccountOf(id);
    if (!account) return uses;
    const plan::Plan p = plan::DecodePlan(s);
    for (const plan::Event& e : p.events)
        if (EventPaysFrom(e, account)) uses.push_back(EventLine(e));
    for (const plan::Budget& b : p.budgets)
        if (b.active && b.account == account) uses.push_back(BudgetLine(b));
    return uses;
}

void DeleteAccountAt(Scenario& s, int index)
{
    const int count = s.accountCount();
    // An index outside 0..count-1 leaves the scenario untouched.
    if (index < 0 || index >= count) return;
    SlotRmdBlock& side = SideTables(s);
    const std::uint16_t slot = s.account(index).slot;
    // Side tables are indexed by slot, not by position, so a slot at or beyond MaxAccounts has no
    // side data to clear; the record is still removed.
    if (slot < MaxAccounts) {
        side.rmdAssignment[slot] = 0;
        side.assetAllocation[slot] = 0;
        side.penaltyAge[slot] = 0;
        side.penaltyRate[slot] = 0;
        s.marketMix[slot] = MarketMix{};
        s.accountNotes[slot].clear();
    }
    // Each later record is copied one place up, so positions change but slots travel with their
    // records. Example: with count 3, deleting index 0 (slot 5) moves records 1 and 2 to positions
    // 0 and 1.
    for (int i = index; i + 1 < count; ++i) s.account(i) = s.account(i + 1);
    Account& freed = s.account(count - 1);
    // The last record, now a copy of the one before it, is zeroed, given a one-blank access order
    // text and given the deleted slot; in the example, record 2 gets slot 5 and the count becomes
    // 2.
    std::memset(&freed, 0, sizeof freed);
    SetText(freed.accessOrderText, " ");
    freed.slot = slot;
    s.accounts.count = static_cast<std::int16_t>(count - 1);
}

} // namespace tv::app
