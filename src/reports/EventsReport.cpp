/*
 * Builds the incoming or outgoing events report from a finished run's event records. TotalsItems
 * sums each age's category 2 and category 6 amounts to the cent. It writes tmpfile.tmp with two
 * total lines in front of each age's records, and returns those same lines as items.
 * BuildEventsReport then collects the names of the wanted category that ever had an amount above
 * 0. It writes one row per age and one column per name, in sets of seven columns on paper and one
 * set on screen.
 */
#include "reports/EventsReport.h"

#include "engine/NetWorthCents.h"
#include "engine/Projection.h"
#include "model/Text.h"
#include "reports/RunFileItems.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace tv {

namespace {

constexpr int IncomingCategory = 2;
constexpr int OutgoingCategory = 6;
constexpr std::size_t MaxNames = 50;
constexpr int ColumnsPerSet = 7;

// The run's event records with the two totals of each age in front of its first record; they
// are written to tmpfile.tmp as well.
std::optional<Message> TotalsItems(const RunResults& results, const std::filesystem::path& dir,
                                   std::vector<RunItem>& items)
{
    // When the run kept no items, the build fails with the bigfile.tmp open error, and no file or
    // page is written.
    if (!results.items.kept) return Message{"FILE OPEN ERROR", "Cannot open bigfile.tmp"};
    const std::vector<RunItem> records = EventRecordItems(results);
    // Each total is the amounts of its age's items as written, added up to the cent.
    std::array<std::int64_t, MaxAge + 1> incoming{}, outgoing{};
    for (const RunItem& item : records) {
        if (item.category == IncomingCategory) incoming[item.wholeAge] += CentsOfText(item.amountText);
        if (item.category == OutgoingCategory) outgoing[item.wholeAge] += CentsOfText(item.amountText);
    }
    std::ofstream out(dir / "tmpfile.tmp", std::ios::trunc);
    if (!out) return Message{"FILE OPEN ERROR", "Cannot open tmpfile.tmp"};
    // Starting at -1 makes the first record open an age, so its totals also come first.
    int age = -1;
    for (const RunItem& item : records) {
        if (item.wholeAge != age) {
            age = item.wholeAge;
            const double a = age;
            for (const std::string& total :
                 {Format("%5.1f\tTotal Incoming Events\t2\t%13.2f\n", a, FromCents(incoming[age])),
                  Format("%5.1f\tTotal Outgoing Events\t6\t%13.2f\n", a, FromCents(outgoing[age]))}) {
                out << total;
                // The totals are parsed back in the same shape as the records, with category 2 or
                // 6. A total above 0 therefore becomes a column of its own, such as "Total
                // Incoming Events".
                if (auto t = ParseCategoryItem(total)) items.push_back(*t);
            }
        }
        out << CategoryItemLine(item);
        items.push_back(item);
    }
    out << "Dooooone\n";
    out.flush();
    if (!out) return Message{"FILE OPEN ERROR", "Cannot open tmpfile.tmp"};
    return std::nullopt;
}

} // namespace

PageBuild BuildEventsReport(EventsSide side, const RunResults& results, PageVariant variant,
                            const std::filesystem::path& dir)
{
    PageBuild build;
    std::vector<RunItem> items;
    if ((build.failure = TotalsItems(results, dir, items))) return build;
    const int startAge = std::clamp(static_cast<int>(results.projectionStartAge), 0, MaxAge);

    // Items that ever had an amount above 0, in order of first appearance, by category.
    std::vector<std::pair<int, std::string>> seen;
    for (const RunItem& item : items) {
        // The limit of 50 counts names of both categories, before the names are filtered by side.
        if (seen.size() >= MaxNames) break;
        if (item.category != IncomingCategory && item.category != OutgoingCategory) continue;
        // Written as a negation, this also drops NaN amounts.
        if (!(item.amount > 0.0f)) continue;
        const bool known = std::any_of(seen.begin(), seen.end(),
                                       [&](const auto& s) { return s.second == item.name; });
        if (!known) seen.emplace_back(item.category, item.name);
    }
    // stable_sort keeps the first-appearance order within each category while grouping incoming
    // names before outgoing ones.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int wanted = side == EventsSide::Incoming ? IncomingCategory : OutgoingCategory;
    std::vector<std::string> names;
    for (const auto& s : seen)
        if (s.first == wanted) names.push_back(s.second);

    const int count = static_cast<int>(names.size());
    // On screen, one set holds every column, and the minimum of 1 keeps the loop advancing. On
    // paper, 16 names give sets 0–6, 7–13 and 14–15.
    const int perSet = variant == PageVariant::Print ? ColumnsPerSet : std::max(count, 1);
    const int pageLength = variant == PageVariant::Print ? PrintPageLines : ScreenPageLines;
    PageSequence pages(dir, ReportPagePrefix(variant), build, ItemPageEnd, FirstPageFailure(variant));
    HeadedPages out(pages, 6, pageLength);
    // The first == 0 test writes one page of headings and ages even when no name qualifies. With
    // count 0 the loop runs once, then stops at first = perSet.
    for (int first = 0; first == 0 || first < count; first += perSet) {
        const int last = std::min(first + perSet, count);
        std::string title = "Age\t";
        for (int c = first; c < last; ++c) title += Format("%15s\t", names[c].c_str());
        if (!out.start(ReportHeading(title + "\n", variant))) return build;

        std::vector<std::string> cells(last - first, "0.00");
        int rowAge = startAge;
        auto writeRow = [&] {
            std::string row = Format("%5.1f\t", static_cast<double>(rowAge));
            for (const std::string& cell : cells) row += cell + "\t";
            return out.row(row + "\n");
        };
        for (const RunItem& item : items) {
            // A row is written when the age changes, so each age present in items gets one row.
            // The start age's row comes first, all "0.00" if the items begin at another age.
            if (item.wholeAge != rowAge) {
                if (!writeRow()) return build;
                std::fill(cells.begin(), cells.end(), "0.00");
                rowAge = item.wholeAge;
            }
            for (int c = first; c < last; ++c)
                if (names[c] == item.name) cells[c - first] = item.amountText;
        }
        // The final age's row has no following change to trigger it, so it is written here.
        if (!items.empty() && !writeRow()) return build;
    }
    return build;
}

} // namespace tv
