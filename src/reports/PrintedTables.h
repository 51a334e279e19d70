// Printed pages of the budget report and of the mortgage schedule, built from the files their
// dialogs write ("pbudout.tmp", "psched.tmp").
#pragma once

#include "reports/PageFiles.h"

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace tv {

struct BudgetReportBuild : PageBuild {
    std::string title; // the budget's name, the report's title
};

struct BudgetReportItem {
    std::string name;
    float yearly = 0;
    float inflation = 0;
};

// What "pbudout.tmp" holds: the item count, the budget's name, the ages and the items. `valid` is
// false unless the file holds 1 to 30 items (a budget's limit); the ages are clamped so that a damaged file cannot
// ask for more rows than a life has years.
struct BudgetReportInput {
    bool valid = false;
    std::string title;
    int startAge = 0;
    int endAge = 0;
    std::vector<BudgetReportItem> items;
};
BudgetReportInput ReadBudgetReportInput(std::istream& in);

// The report's rows, one per age, each item's yearly amount inflated year by year and the total last.
std::vector<std::vector<float>> BudgetReportTable(const BudgetReportInput& input);

// Budget report pages "rpage%d" from "pbudout.tmp" of `dir`: every item's yearly amount per age,
// inflated year by year, and the total, in sets of eight columns (nine when the total would
// otherwise stand alone in a set). Nothing is built unless the
// file holds 1 to 30 items.
BudgetReportBuild BuildBudgetReport(const std::filesystem::path& dir);

// Mortgage schedule pages "rpage%d" from "psched.tmp" of `dir`. Values print as "%13.2f" but the
// first `wholeColumns`, which print as whole numbers (the monthly schedule's payment and age).
PageBuild BuildMortgageSchedulePages(const std::filesystem::path& dir, int wholeColumns = 0);

} // namespace tv
