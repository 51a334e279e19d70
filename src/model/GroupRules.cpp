#include "model/GroupRules.h"

namespace tv {

bool GroupInUse(const GroupBlock& g, int index)
{
    return index >= 0 && index < GroupCount && g.groupName[index][0] != '\0' && g.groupName[index][1] != '\0';
}

std::optional<Message> CheckGroupRates(float min, float max)
{
    auto inRange = [](float r) { return r >= -200.0f && r <= 200.0f; };
    if (!inRange(min) || !inRange(max)) return Message{"Rate Error", "The rate must be between -200.00% and 200.00%."};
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
