/*
 * Decides which of the GroupCount group slots are in use, from the first two bytes of each name,
 * and checks the names and random rate ranges that the Groups dialog edits. AccountGroup and
 * KeepAccountsOutOfNewGroups both rely on GroupInUse, so a one-character name counts as no group
 * everywhere. CheckGroupRates over a whole block only looks at groups in use.
 */
#include "model/GroupRules.h"

#include "model/FieldRules.h"

namespace tv {

bool GroupInUse(const GroupBlock& g, int index)
{
    return index >= 0 && index < GroupCount && g.groupName[index][0] != '\0' && g.groupName[index][1] != '\0';
}

int AccountGroup(const GroupBlock& g, const Account& a)
{
    return GroupInUse(g, a.group) ? static_cast<int>(a.group) : -1;
}

void KeepAccountsOutOfNewGroups(const GroupBlock& before, Scenario& s)
{
    for (int i = 0; i < s.accountCount(); ++i) {
        Account& a = s.account(i);
        // Numbers at or above GroupCount, NoGroup among them, are left alone. Example: an account
        // holding 0 while slot 0 had no name becomes NoGroup once slot 0 is named.
        if (a.group < GroupCount && !GroupInUse(before, a.group) && GroupInUse(s.groups, a.group)) a.group = NoGroup;
    }
}

std::optional<Message> CheckGroupName(const std::string& name)
{
    if (name.size() == 1)
        return Message{"Group Name Error", "A group name must have at least 2 characters (or none, to leave the group unused)."};
    return std::nullopt;
}

std::optional<Message> CheckGroupRates(float min, float max)
{
    if (!ObeysRule(Field::GroupRate, min) || !ObeysRule(Field::GroupRate, max)) return RangeMessage(Field::GroupRate);
    if (min > max) return Message{"Rate Error", "The minimum rate must be less than the maximum rate."};
    return std::nullopt;
}

std::optional<Message> CheckGroupRates(const GroupBlock& g)
{
    for (int i = 0; i < GroupCount; ++i)
        if (GroupInUse(g, i))
            if (auto m = CheckGroupRates(g.groupRandomMin[i], g.groupRandomMax[i])) return m;
    return std::nullopt;
}

} // namespace tv
