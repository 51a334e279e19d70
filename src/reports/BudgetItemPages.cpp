#include "reports/BudgetItemPages.h"

#include "engine/NetWorthCents.h"
#include "model/Scenario.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tv {

namespace {

constexpr int CountStart = 4;
constexpr int PageLimit = 60; // 56 rows under the 4 lines of a page's heading

// Damaged records print as 0 rather than "nan" or a 40-digit number.
double Printable(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1e15f ? static_cast<double>(v) : 0.0;
}

} // namespace

PageBuild BuildBudgetItemPages(const std::filesystem::path& dir, const Budget& budget)
{
    PageBuild build;
    const int count = std::clamp<int>(budget.itemCount, 0, BudgetItemMax);
    if (count == 0) return build;
    PageSequence pages(dir, "rpage", build, ItemPageEnd, Message{"FILE OPEN ERROR", "Cannot temporary print file - rpage"});
    HeadedPages out(pages, CountStart, PageLimit);
    if (!out.start("Name\tAmount\tMonthly\tTrack\tInf. Rate\tYearly\t\n-----------------------\n")) return build;
    std::int64_t total = 0; // the yearly amounts as printed, added up to the cent
    for (int i = 0; i < count; ++i) {
        std::string name = GetText(budget.itemName[i]);
        std::replace(name.begin(), name.end(), '\t', ' ');
        const std::string row = name + "\t" + Format("%13.2f\t", Printable(budget.itemAmount[i])) +
                                (budget.itemMonthly[i] ? "X\t" : " \t") + (budget.itemTrack[i] ? "X\t" : " \t") +
                                // A rate reads as one ("3.00%"), never as an amount.
                                Format("%6.2f%%\t", Printable(budget.itemInflation[i])) +
                                Format("%13.2f\t\n", Printable(budget.itemYearly[i]));
        total += ToCents(Printable(budget.itemYearly[i]));
        if (!out.row(row)) return build;
    }
    out.row("Yearly Total\t\t\t\t\t" + Format("%13.2f\t\n", FromCents(total)));
    return build;
}

} // namespace tv
