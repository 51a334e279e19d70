// The budget window's "Print": its item table on paper, one row per item and the yearly total.
#pragma once

#include "model/Records.h"
#include "reports/PageFiles.h"

#include <filesystem>

namespace tv {

// Writes report pages "rpage%d" into `dir` holding the items of `budget` as the budget window
// lists them (name, amount, monthly and track marks, inflation rate, yearly amount) and a last
// row with the yearly total. A budget without items gives no page.
PageBuild BuildBudgetItemPages(const std::filesystem::path& dir, const Budget& budget);

} // namespace tv
