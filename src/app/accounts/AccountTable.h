// Operations of the account list on the account table: sorting by a column, the events that
// keep an account from being deleted, and deleting.
#pragma once

#include "model/Scenario.h"

#include <string>
#include <vector>

namespace tv::app {

// The account list's columns (numbered like the core's AccountColumn, which sorts by them).
enum AccountListColumn : int {
    ColName = 0,
    ColGroup = 1,
    ColPenalty = 2,
    ColRmdTable = 3,
    ColAssetAllocation = 4,
    ColKind = 5,
    ColRate = 6,
    ColAmount = 7,
    ColAccessOrder = 8,
    ColPenaltyAge = 9,
    ColPenaltyRate = 10,
    ColRandomMin = 11,
    ColRandomMax = 12,
    ColId = 13,
    AccountColumnCount = 14,
};

// Indexes of the events that need the account: a rate change, deposit or loan naming it as
// their account, a transfer taking money from it or putting money in it, a loan, card,
// mortgage or withdrawal paying from it, the distribution event sending money to it.
std::vector<int> EventsRequiringAccount(const Scenario& s, unsigned id);

// Every use of the account, one line each ("the \"Salary\" event", "budget \"Home\""): the
// events above and the budgets withdrawing from it, in UTF-8 for a message. Empty when nothing
// uses it.
std::vector<std::string> AccountUses(const Scenario& s, unsigned id);

// The events and active budgets that pay from the account by choice (withdrawals, loan and
// mortgage payments, credit cards, budgets), one line each as above: an account of the asset
// allocation may not be one of them.
std::vector<std::string> AllocationConflicts(const Scenario& s, unsigned id);

// Removes the account at `index`: its side data are cleared, the records after it move up and
// the count drops by one. The freed record keeps the deleted account's slot, so every record
// still has a slot of its own.
void DeleteAccountAt(Scenario& s, int index);

} // namespace tv::app
