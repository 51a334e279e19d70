/*
 * Turns the items of a run into the tab-separated lines of the journal temporary files, and reads
 * such lines back. Figures taken from the run go through FromFigures, which writes the age and
 * amount as text with FixedText and parses that text again, so each item holds what its line would
 * hold. Parse reads a line directly. It refuses the line on a wrong field count, an age outside
 * 0..MaxAge, or a field that is not a number. CategoryItemLine writes an item back with the column
 * widths of the file format.
 */
#include "reports/RunFileItems.h"

#include "engine/MoneyText.h"
#include "engine/Projection.h"
#include "reports/PageFiles.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <vector>

namespace tv {

namespace {

std::string Trim(const std::string& s)
{
    // Only blanks, carriage returns and line feeds are stripped; tabs stay, because they separate
    // the fields. A text made only of these characters gives the empty string.
    const auto first = s.find_first_not_of(" \r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \r\n") - first + 1);
}

bool ParseNumber(const std::string& text, float& out)
{
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Refused: text with no leading number, NaN (the only value unequal to itself), and magnitudes
    // beyond 1e30, which keeps the later float conversion finite.
    if (end == t.c_str() || !(v == v) || v > 1e30 || v < -1e30) return false;
    out = static_cast<float>(v);
    return true;
}

std::optional<RunItem> Parse(const std::string& line, bool withCategory)
{
    std::vector<std::string> f = SplitTabs(line);
    // bigfile.tmp lines have four fields (age, name, category, amount); infile.tmp and outfile.tmp
    // lines have three. Any other count means the line is not an item.
    if (f.size() != (withCategory ? 4u : 3u)) return std::nullopt;
    RunItem item;
    // Ages outside the program's 0..120 would index past the per-age sums: such lines are refused.
    if (!ParseNumber(f[0], item.age) || item.age < 0.0f || item.age >= MaxAge + 1.0f)
        return std::nullopt;
    // The cast truncates toward zero, so 65.9 gives 65. The range check above keeps the result
    // within 0..MaxAge.
    item.wholeAge = static_cast<int>(item.age);
    item.name = f[1];
    float category = 0;
    if (withCategory) {
        if (!ParseNumber(f[2], category)) return std::nullopt;
        // The category field is parsed as a real number and truncated, so "3.7" reads as 3.
        item.category = static_cast<int>(category);
    }
    // The amount is always the last field, whatever the field count. It keeps its text, trimmed,
    // so it can be written back unchanged.
    item.amountText = Trim(f.back());
    if (!ParseNumber(item.amountText, item.amount)) return std::nullopt;
    return item;
}

// An item as its line in a run file reads back.
std::optional<RunItem> FromFigures(float age, std::string_view name, int category, float amount)
{
    // A tab or a line feed inside the name would split or end the line, so such an item could not
    // be read back.
    if (name.find_first_of("\t\n") != std::string_view::npos) return std::nullopt;
    char text[64];
    RunItem item;
    // The age goes through its one-decimal text and back, so 65.46 becomes 65.5, as a reader of
    // the file would see it. The range check is then made on that rounded value.
    if (!ParseNumber(std::string(text, FixedText(text, age, 1)), item.age) || item.age < 0.0f ||
        item.age >= MaxAge + 1.0f)
        return std::nullopt;
    item.wholeAge = static_cast<int>(item.age);
    // Line ends are no part of a field.
    for (char c : name)
        if (c != '\r') item.name.push_back(c);
    item.category = category;
    // The amount is rounded to cents the same way: 12.345 is kept both as its text and as the
    // number parsed from that text.
    item.amountText.assign(text, FixedText(text, amount, 2));
    if (!ParseNumber(item.amountText, item.amount)) return std::nullopt;
    return item;
}

} // namespace

std::vector<RunItem> EventRecordItems(const RunResults& results)
{
    std::vector<RunItem> items;
    for (const EventRecord& r : results.items.records)
        if (auto item = FromFigures(r.age, RecordName(results, r), r.category, r.amount)) items.push_back(*item);
    return items;
}

std::vector<RunItem> AccountMoneyItems(const RunResults& results, bool incoming, std::size_t max)
{
    std::vector<RunItem> items;
    for (const AccountItem& i : incoming ? results.items.incoming : results.items.outgoing) {
        if (items.size() >= max) break;
        if (auto item = FromFigures(i.age, ItemName(results, i), 0, i.amount)) items.push_back(*item);
    }
    return items;
}

std::vector<std::string> ItemAccountNames(const RunResults& results)
{
    std::vector<std::string> names;
    // Without kept items there is no infile.tmp heading, so no names are given.
    if (!results.items.kept) return names;
    for (std::size_t i = 0; i < results.accountNameTable.size() && i < MaxAccounts; ++i) {
        std::string name = results.accountNameTable[i];
        // Only one trailing carriage return is dropped. At most MaxAccounts names are taken.
        if (!name.empty() && name.back() == '\r') name.pop_back();
        names.push_back(std::move(name));
    }
    return names;
}

std::string CategoryItemLine(const RunItem& item)
{
    char text[64];
    const std::size_t n = FixedText(text, item.age, 1);
    // Pads the age to five characters, as %5.1f would: "65.5" (4 characters) gets one leading
    // blank. Amounts are padded to 13 characters in the same way.
    std::string line(n < 5 ? 5 - n : 0, ' ');
    line.append(text, n);
    line += '\t' + item.name + '\t' + std::to_string(item.category) + '\t';
    line.append(item.amountText.size() < 13 ? 13 - item.amountText.size() : 0, ' ');
    line += item.amountText + '\n';
    return line;
}

std::optional<RunItem> ParseCategoryItem(const std::string& line)
{
    return Parse(line, true);
}

std::optional<RunItem> ParseItem(const std::string& line)
{
    return Parse(line, false);
}

int WholeNumber(const std::string& text)
{
    // strtol gives 0 when there is no leading number. The clamp matters where long is wider than
    // int.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

float RealNumber(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    // NaN maps to 0; an infinite value is clamped to plus or minus FLT_MAX.
    if (!(v == v)) return 0.0f;
    return static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
}

bool IsRunFileEnd(const std::string& line)
{
    // rfind with position 0 only matches at the start, so this tests whether the line begins with
    // either mark.
    return line.rfind("Dooone", 0) == 0 || line.rfind("Dooooone", 0) == 0;
}

} // namespace tv
