/*
 * Hands out account ids and orders a scenario's accounts by a chosen column. Ids come from a
 * counter kept in the scenario that runs from 10 up to 29999 and skips any id an account already
 * has. Sorting builds a key for each account for the column, either a text or a number. Keys are
 * compared with accent-aware name order, a natural order for access-order text, or numeric order.
 * Stable sorts keep equal accounts in their previous order. SortAccounts moves the accounts
 * themselves, SortedAccountPositions only returns their order, and SortAccountsByColumn flips the
 * direction each time the same column is sorted again.
 */
#include "model/AccountRules.h"

#include "model/TextOrder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <variant>

namespace tv {
namespace {

// Ids stay below this value, so each one fits the uint16_t that AssignNewAccountId returns.
constexpr std::uint32_t AccountIdWrap = 30000;
constexpr std::uint32_t AccountIdRestart = 10;

// Padded to one width and indexed by kind; the Kind column sorts by these texts, not by the kind
// number.
const char* const KindTexts[AccountKindCount] = {
    "Asset             ", "Equity            ", "Investment Savings", "Retirement Savings", "Tax Free Savings  "};

bool IdInUse(const Scenario& s, std::uint32_t id)
{
    for (int i = 0; i < s.accountCount(); ++i)
        if (s.account(i).id == id) return true;
    return false;
}

// The value a column sorts on: text for text columns, a number otherwise.
std::variant<std::string, double> SortKey(const Scenario& s, const Account& a, AccountColumn column)
{
    // A slot at or past MaxAccounts reads the side tables of slot 0.
    int slot = a.slot < MaxAccounts ? a.slot : 0;
    // The penalty mark counts only for retirement and tax-free accounts.
    bool penalty = (a.kind == KindRetirement || a.kind == KindTaxFree) && a.penaltyFlag == 1;
    switch (column) {
    case AccountColumn::Name: return GetText(a.name);
    case AccountColumn::GroupName: return a.group < GroupCount ? GetText(s.groups.groupName[a.group]) : std::string();
    case AccountColumn::PenaltyFlag: return std::string(penalty ? "x" : " ");
    case AccountColumn::RmdTable: {
        // The table number is the assignment divided by 10, so 23 gives table 2; anything outside
        // 1 to RmdTableCount sorts as a blank.
        int table = s.slots.rmdAssignment[slot] / 10;
        return table >= 1 && table <= RmdTableCount ? std::to_string(table) : std::string(" ");
    }
    case AccountColumn::AssetAllocation: return std::string(s.slots.assetAllocation[slot] == 1 ? "x" : " ");
    case AccountColumn::Kind: return a.kind < AccountKindCount ? std::string(KindTexts[a.kind]) : std::string();
    case AccountColumn::Rate: return static_cast<double>(a.initialRate);
    case AccountColumn::Amount: return static_cast<double>(a.initialAmount);
    case AccountColumn::AccessOrder: return GetText(a.accessOrderText);
    case AccountColumn::PenaltyAge: return static_cast<double>(s.slots.penaltyAge[slot]);
    case AccountColumn::PenaltyRate: return static_cast<double>(s.slots.penaltyRate[slot]);
    case AccountColumn::RandomMin: return static_cast<double>(a.randomMinRate);
    case AccountColumn::RandomMax: return static_cast<double>(a.randomMaxRate);
    case AccountColumn::Id: return static_cast<double>(a.id);
    }
    // A column value outside the enum gives every account the same key, so the sort leaves them in
    // place.
    return 0.0;
}

} // namespace

std::uint16_t AssignNewAccountId(Scenario& s)
{
    std::uint32_t& next = s.accounts.tail.nextAccountId;
    // A file may carry any value here; anything at or past the wrap point restarts like 30000.
    if (next >= AccountIdWrap) next = AccountIdRestart;
    // Example: a counter at 29999 whose id is taken wraps to 10 and goes on from there.
    while (IdInUse(s, next)) {
        ++next;
        if (next >= AccountIdWrap) next = AccountIdRestart;
    }
    auto id = static_cast<std::uint16_t>(next);
    // The counter moves past the returned id, so the next call starts after it.
    ++next;
    return id;
}

int CompareTextNoCase(const std::string& a, const std::string& b)
{
    // Names sort as a person reads them: accented letters beside their plain ones.
    return CompareNames(a, b);
}

// Compares digit runs as whole numbers and other characters without case, so "a9" comes before
// "a10" and "007" equals "7".
int CompareAccessOrder(std::string_view a, std::string_view b)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Whole numbers: leading zeros do not count, a longer number is the larger one.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // After leading zeros are skipped, the shorter digit run is the smaller number; equal
            // lengths are compared digit by digit.
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            continue;
        }
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[j]));
        // The result is the difference of the lowercased codes, not just -1 or 1; callers test
        // only its sign.
        if (x != y) return x - y;
        ++i;
        ++j;
    }
    const bool aLeft = i < a.size(), bLeft = j < b.size();
    // When one side runs out, the side with characters left is larger, so "a" comes before "ab".
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

namespace {

// Whether account x goes after account y in the column's order.
bool AccountBefore(const Scenario& s, const Account& x, const Account& y, AccountColumn column, bool ascending)
{
    auto kx = SortKey(s, x, column), ky = SortKey(s, y, column);
    int c;
    if (column == AccountColumn::AccessOrder) {
        c = CompareAccessOrder(std::get<std::string>(kx), std::get<std::string>(ky));
    } else if (std::holds_alternative<std::string>(kx)) {
        c = CompareTextNoCase(std::get<std::string>(kx), std::get<std::string>(ky));
    } else {
        double dx = std::get<double>(kx), dy = std::get<double>(ky);
        c = dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    // With ascending false the test is reversed, which still gives the sorts a strict order; keys
    // that compare equal give false both ways.
    return ascending ? c < 0 : c > 0;
}

} // namespace

void SortAccounts(Scenario& s, AccountColumn column, bool ascending)
{
    Account* first = s.accounts.accounts;
    Account* last = first + s.accountCount();
    std::stable_sort(first, last, [&](const Account& x, const Account& y) {
        return AccountBefore(s, x, y, column, ascending);
    });
}

std::vector<int> SortedAccountPositions(const Scenario& s, AccountColumn column, bool ascending)
{
    // The positions index s.account in its current order; the accounts themselves are not moved.
    std::vector<int> order(static_cast<std::size_t>(s.accountCount()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return AccountBefore(s, s.account(x), s.account(y), column, ascending);
    });
    return order;
}

void SortAccountsByColumn(Scenario& s, AccountColumn column, AccountSortState& state)
{
    auto i = static_cast<std::size_t>(column);
    // A column whose flag is false is sorted ascending, and the flag is flipped so the next sort
    // of that column goes the other way.
    SortAccounts(s, column, !state.descendingNext[i]);
    state.descendingNext[i] = !state.descendingNext[i];
}

} // namespace tv
