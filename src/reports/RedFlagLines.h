// Which journal lines are red flags (or carry a negative amount): the results list and the
// printed schedule draw them in red.
#pragma once

#include <string_view>

namespace tv {

bool IsRedFlagLine(std::string_view line);

} // namespace tv
