// The checks of the Groups dialog.
#pragma once

#include "model/Message.h"
#include "model/Records.h"
#include "model/Scenario.h"

#include <optional>
#include <string>

namespace tv {

// A group whose name is shorter than 2 characters is not in use.
bool GroupInUse(const GroupBlock& g, int index);

// An account in no group stores this in Account.group. Files of earlier versions store 0 for
// every account; such an account counts as in no group while group 1 has no name (see
// AccountGroup), and naming that group leaves it there (KeepAccountsOutOfNewGroups).
inline constexpr std::uint16_t NoGroup = 65535;

// The group 0..9 the account is in, or -1 for none: NoGroup, a number outside the table, or a
// group that is not in use.
int AccountGroup(const GroupBlock& g, const Account& a);

// Called with the groups as they were before an edit and the plan with the edited groups: every
// account that carried the number of a group that was not in use and now is becomes NoGroup, so
// naming a group moves no account into it.
void KeepAccountsOutOfNewGroups(const GroupBlock& before, Scenario& s);

// A group's name: empty (the group is not used) or at least 2 characters.
std::optional<Message> CheckGroupName(const std::string& name);

// A used group's random range: both ends within -200..200 ("The rate must be between -200.00%
// and 200.00%.") and the minimum not above the maximum ("The minimum rate must be less than the
// maximum rate."), caption "Rate Error". Equal ends are accepted.
std::optional<Message> CheckGroupRates(float min, float max);

// The first failing used group's message, or nullopt when all are acceptable.
std::optional<Message> CheckGroupRates(const GroupBlock& g);

} // namespace tv
