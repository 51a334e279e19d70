// Printed pages of the budget report and of the mortgage schedule, built from the files their
// dialogs write ("pbudout.tmp", "psched.tmp").
#pragma once

#include "reports/PageFiles.h"

#include <filesystem>
#include <string>

namespace tv {

struct BudgetReportBuild : PageBuild {
    std::string title; // the budget's name, the report's title
};

// Budget report pages "rpage%d" from "pbudout.tmp" of `dir`: every item's yearly amount per age,
// inflated year by year, and the total, in sets of eight columns (nine when the total would
// otherwise stand alone in a set). Nothing is built unless the
// file holds 1 to 29 items.
BudgetReportBuild BuildBudgetReport(const std::filesystem::path& dir);

// Mortgage schedule pages "rpage%d" from "psched.tmp" of `dir`. Values print as "%13.2f" but the
// first `wholeColumns`, which print as whole numbers (the monthly schedule's payment and age).
PageBuild BuildMortgageSchedulePages(const std::filesystem::path& dir, int wholeColumns = 0);

} // namespace tv
