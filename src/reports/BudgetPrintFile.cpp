/*
 * Writes a budget to the temporary print file that BuildBudgetReport later reads back. The file
 * holds a count line, the name padded to 30 columns, the start and end ages, one tab-separated
 * line per item and the end mark. A failure to open, write or close the file returns the same
 * "FILE OPEN ERROR" message, and success returns none.
 */
#include "reports/BudgetPrintFile.h"

#include "model/Scenario.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tv {

std::optional<Message> WriteBudgetPrintFile(const std::filesystem::path& dir, const Budget& budget)
{
    const Message failure{"FILE OPEN ERROR", "Cannot open temporary print file - pbudout.tmp"};
    std::FILE* f = std::fopen((dir / BudgetPrintFileName).string().c_str(), "wb");
    if (!f) return failure;
    // The count is clamped to 0..BudgetItemMax, so the loop reads no more than BudgetItemMax
    // items. The clamped count, not the raw one, is the first line the reader checks.
    const int count = std::clamp<int>(budget.itemCount, 0, BudgetItemMax);
    std::fprintf(f, "%d\n", count);
    std::fprintf(f, "%-30s\n", GetText(budget.name).c_str());
    std::fprintf(f, "%3d\n", static_cast<int>(budget.startAge));
    std::fprintf(f, "%3d\n", static_cast<int>(budget.endAge));
    for (int i = 0; i < count; ++i) {
        std::string name = GetText(budget.itemName[i]);
        if (name.size() > 20) name.resize(20);
        std::fprintf(f, "%s\t%f\t%d\t%d\t%f\n", name.c_str(), static_cast<double>(budget.itemAmount[i]),
                     static_cast<int>(budget.itemMonthly[i]), static_cast<int>(budget.itemTrack[i]),
                     static_cast<double>(budget.itemInflation[i]));
    }
    std::fputs("Dooone", f);
    // ferror catches write failures that fprintf and fputs do not report one by one. A failing
    // fclose, such as a final flush that does not fit, also returns the failure.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok ? std::nullopt : std::optional<Message>(failure);
}

} // namespace tv
