// "budout.tmp": one budget written out by Copy All and read back by Paste All, so that a budget
// can be copied into another.
#pragma once

#include "model/Message.h"
#include "model/Records.h"

#include <filesystem>
#include <optional>

namespace tv {

inline constexpr const char* BudgetCopyFile = "budout.tmp";

// Writes the item count, the name ("%-30s"), start and end age ("%3d"), one line per item
// ("%s\t%f\t%d\t%d\t%f": name cut to 20 characters, amount, monthly, track, inflation rate) and
// "Dooone". "Cannot open the budget output file budout.tmp." when it cannot be written.
std::optional<Message> WriteBudgetFile(const Budget& budget, const std::filesystem::path& file);

// Reads such a file into `budget` (name, ages and items; the total recomputed). The item count
// must be 1..30 and every item line must be there, else "The budget input file budout.tmp doesn't
// seem to be a valid file." and `budget` is left as it was. Each value is cut to its field's
// width; numbers that are not finite read as 0.
std::optional<Message> ReadBudgetFile(Budget& budget, const std::filesystem::path& file);

} // namespace tv
