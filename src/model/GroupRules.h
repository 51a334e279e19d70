// The checks of the Groups dialog.
#pragma once

#include "model/Message.h"
#include "model/Records.h"

#include <optional>

namespace tv {

// A group whose name is shorter than 2 characters is not in use.
bool GroupInUse(const GroupBlock& g, int index);

// A used group's random range: both ends within -200..200 ("The rate must be between -200.00%
// and 200.00%.") and the minimum not above the maximum ("The minimum rate must be less than the
// maximum rate."), caption "Rate Error". Equal ends are accepted.
std::optional<Message> CheckGroupRates(float min, float max);

// The first failing used group's message, or nullopt when all are acceptable.
std::optional<Message> CheckGroupRates(const GroupBlock& g);

} // namespace tv
