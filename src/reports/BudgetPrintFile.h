// "pbudout.tmp": a budget written for its printed report, in the budget file layout (item count,
// name, start and end age, one tab-separated line per item, "Dooone").
#pragma once

#include "model/Message.h"
#include "model/Records.h"

#include <filesystem>
#include <optional>

namespace tv {

inline constexpr const char* BudgetPrintFileName = "pbudout.tmp";

// Writes `budget` to "pbudout.tmp" in `dir`; "Cannot open temporary print file - pbudout.tmp"
// ("FILE OPEN ERROR") when it cannot be written.
std::optional<Message> WriteBudgetPrintFile(const std::filesystem::path& dir, const Budget& budget);

} // namespace tv
