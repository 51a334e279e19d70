// Rules of the account table: id assignment and sorting by a column of the account list.
#pragma once

#include "model/Scenario.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tv {

// The id for an account about to be added: nextAccountId, restarted at 10 once it reaches 30000,
// and moved past every id an existing account already carries. nextAccountId ends one past the
// returned id; the caller stores the record and raises the account count.
std::uint16_t AssignNewAccountId(Scenario& s);

// The columns of the account list, numbered as they are shown.
enum class AccountColumn {
    Name = 0,
    GroupName = 1,
    PenaltyFlag = 2,     // "x" for a penalty-flagged Retirement or Tax Free account
    RmdTable = 3,        // "1".."3" or blank
    AssetAllocation = 4, // "x" or blank
    Kind = 5,
    Rate = 6,            // initialRate
    Amount = 7,          // initialAmount
    AccessOrder = 8,
    PenaltyAge = 9,
    PenaltyRate = 10,
    RandomMin = 11,
    RandomMax = 12,
    Id = 13,
};
inline constexpr int AccountColumnCount = 14;

// Sorts the used records by the column; text columns ignore case. Whole records move (stable),
// so ids and slots go with their accounts.
void SortAccounts(Scenario& s, AccountColumn column, bool ascending);

// The positions of the used records in the order SortAccounts would give them, the records left
// where they are: what a list shows when it sorts.
std::vector<int> SortedAccountPositions(const Scenario& s, AccountColumn column, bool ascending);

// Each column's direction for its next heading click; every column starts ascending.
struct AccountSortState {
    std::array<bool, AccountColumnCount> descendingNext{};
};

// A heading click: sorts by the column in its current direction and reverses that direction.
void SortAccountsByColumn(Scenario& s, AccountColumn column, AccountSortState& state);

// Compares two texts without regard to case (ASCII letters), like the list does: <0, 0, >0.
int CompareTextNoCase(const std::string& a, const std::string& b);

// Compares two access (withdrawal) orders: runs of digits as whole numbers, everything else
// character by character without regard to case, so "9" < "10" < "a" < "B". Used by the list,
// its sort and the projection's withdrawal order alike. <0, 0, >0.
int CompareAccessOrder(std::string_view a, std::string_view b);

} // namespace tv
