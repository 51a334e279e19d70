/*
 * Builds the printed budget report and mortgage schedule pages from temporary files that dialogs
 * write. ReadBudgetReportInput parses pbudout.tmp into items with yearly amounts, and
 * BudgetReportTable expands them into one row per age with compounded inflation. BuildBudgetReport
 * pages those rows in column sets. BuildMortgageSchedulePages copies psched.tmp under its
 * first-line captions. Both write "rpage" files ended with "Dooone\n", 56 rows to a page.
 */
#include "reports/PrintedTables.h"

#include "model/Records.h"
#include "model/Text.h"
#include "reports/RunFileItems.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace tv {

namespace {

constexpr int CountStart = 4;
constexpr int PageLimit = 60; // 56 rows under the 4 lines of a page's heading
constexpr int BudgetColumnsPerSet = 8;
// A budget holds up to 30 items, and a full budget prints like any other.
constexpr int MaxBudgetItems = BudgetItemMax;
const std::string Rule = "-----------------------\n";

Message FirstFailure()
{
    return {"FILE OPEN ERROR", "Cannot temporary print file - rpage"};
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// Splits at tabs and line ends, keeping empty fields between tabs.
std::vector<std::string> Fields(const std::string& line)
{
    // Starting with one field gives a leading tab an empty first field. "a\t\tb" gives "a", "",
    // "b", and "a\t" gives only "a".
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') {
            out.emplace_back();
        } else if (c != '\r' && c != '\n') {
            out.back() += c;
        }
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

} // namespace

BudgetReportInput ReadBudgetReportInput(std::istream& in)
{
    BudgetReportInput input;
    std::string line;
    std::getline(in, line);
    const int count = WholeNumber(line);
    // A count outside 1..MaxBudgetItems leaves valid false. BuildBudgetReport then writes no page
    // and reports no failure.
    if (count < 1 || count > MaxBudgetItems) return input;
    input.valid = true;
    std::getline(in, line);
    input.title = TrimRight(line);
    std::getline(in, line);
    input.startAge = std::clamp(WholeNumber(line), -1000, 1000);
    std::getline(in, line);
    input.endAge = std::clamp(WholeNumber(line), -1000, 1000);
    // An end age of 150, for example, becomes 119.
    if (input.endAge > 120) input.endAge = 119;
    // A start age below 1 sets the end age to 1 and raises the start to at least 0. A start of -5
    // therefore gives rows for ages 0 and 1.
    if (input.startAge < 1) {
        input.endAge = 1;
        input.startAge = std::max(input.startAge, 0); // keeps a damaged file from asking for millions of rows
    }
    // Lines with fewer than three fields are skipped without counting, so a later line can take
    // their place. Reading stops at the count, "Dooone" or the end of input.
    while (static_cast<int>(input.items.size()) < count && std::getline(in, line)) {
        if (line.rfind("Dooone", 0) == 0) break;
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 3) continue;
        BudgetReportItem item;
        item.name = f[0];
        const float amount = RealNumber(f[1]);
        // A monthly flag of exactly 1 turns the amount into a yearly one: 100 becomes 1200.
        item.yearly = WholeNumber(f[2]) == 1 ? 12.0f * amount : amount;
        // The inflation rate is the fifth field, and the track mark in the fourth field is not
        // read.
        if (f.size() > 4) item.inflation = RealNumber(f[4]);
        input.items.push_back(item);
    }
    return input;
}

std::vector<std::vector<float>> BudgetReportTable(const BudgetReportInput& input)
{
    // Each row shows one more year of inflation; the last column is the age's total.
    const auto& items = input.items;
    // An end age before the start age gives zero rows.
    const int ages = std::max(input.endAge - input.startAge + 1, 0);
    const int columns = static_cast<int>(items.size()) + 1;
    std::vector<std::vector<float>> table(ages, std::vector<float>(columns, 0.0f));
    std::vector<float> current;
    for (const BudgetReportItem& item : items) current.push_back(item.yearly);
    for (int r = 0; r < ages; ++r) {
        float total = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            table[r][i] = current[i];
            total += current[i];
            // Each year compounds on the previous one: 1200 at 3 gives 1200, 1236, then 1273.08.
            current[i] = static_cast<float>(current[i] + current[i] * items[i].inflation * 0.01);
        }
        table[r][columns - 1] = total;
    }
    return table;
}

BudgetReportBuild BuildBudgetReport(const std::filesystem::path& dir)
{
    BudgetReportBuild build;
    std::ifstream in(dir / "pbudout.tmp");
    if (!in) {
        build.failure = Message{"FILE OPEN ERROR", "Cannot open temporary print file - pbudout.tmp"};
        return build;
    }
    const BudgetReportInput input = ReadBudgetReportInput(in);
    if (!input.valid) return build;
    build.title = input.title;
    const auto& items = input.items;
    const int startAge = input.startAge;
    const std::vector<std::vector<float>> table = BudgetReportTable(input);
    const int ages = static_cast<int>(table.size());
    const int columns = static_cast<int>(items.size()) + 1;

    PageSequence pages(dir, "rpage", build, ItemPageEnd, FirstFailure());
    HeadedPages out(pages, CountStart, PageLimit);
    for (int first = 0; first < columns;) {
        int last = std::min(first + BudgetColumnsPerSet, columns);
        // The total stays beside the items it adds up: never alone in a set of its own.
        if (last == columns - 1) last = columns;
        const int setFirst = first;
        first = last;
        std::string heading = "Age\t";
        for (int c = setFirst; c < last; ++c)
            heading += (c == columns - 1 ? std::string("Total") : items[c].name) + "\t";
        if (!out.start(heading + "\n" + Rule)) return build;
        for (int r = 0; r < ages; ++r) {
            std::string row = Format("%5.1f\t", static_cast<double>(startAge + r));
            for (int c = setFirst; c < last; ++c)
                row += Format("%13.2f\t", static_cast<double>(table[r][c]));
            if (!out.row(row + "\n")) return build;
        }
    }
    return build;
}

PageBuild BuildMortgageSchedulePages(const std::filesystem::path& dir, int wholeColumns)
{
    PageBuild build;
    std::ifstream in(dir / "psched.tmp");
    if (!in) {
        build.failure = Message{"FILE OPEN ERROR", "Cannot open temporary print file - psched.tmp"};
        return build;
    }
    std::string line;
    std::getline(in, line);
    std::string heading;
    // The first line's tab-separated captions become the heading repeated on every page.
    for (const std::string& caption : Fields(line)) heading += caption + "\t";
    heading += "\n" + Rule;

    PageSequence pages(dir, "rpage", build, ItemPageEnd, FirstFailure());
    HeadedPages out(pages, CountStart, PageLimit);
    if (!out.start(heading)) return build;
    // Rows are copied up to "Dooone" or the end of the file.
    while (std::getline(in, line) && line.rfind("Dooone", 0) != 0) {
        std::string row;
        int column = 0;
        for (const std::string& value : Fields(line))
            row += column++ < wholeColumns ? Format("%13d\t", WholeNumber(value))
                                           : Format("%13.2f\t", static_cast<double>(RealNumber(value)));
        // A failed row ends the copy. The failure or note is already in build.
        if (!out.row(row + "\n")) break;
    }
    return build;
}

} // namespace tv
