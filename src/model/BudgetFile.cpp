/*
 * Writes one budget to a text file and reads it back: a count line, the name, start age and end
 * age, then one tab-separated line per item. The reader builds its result in a copy of the budget
 * and assigns it only after every needed item line has parsed, so a rejected file leaves the
 * caller's budget untouched. Yearly amounts and the total are then recomputed from the items
 * rather than read.
 */
#include "model/BudgetFile.h"

#include "model/BudgetRules.h"
#include "model/Scenario.h"
#include "model/Text.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tv {

namespace {

const Message InvalidFile{"Budget File Error", "The budget input file budout.tmp doesn't seem to be a valid file."};

std::string StripLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

std::string StripTrailingBlanks(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A whole number as atoi reads it, held to what a 16-bit field and its three typed digits hold.
int ReadWhole(const std::string& text, int min, int max)
{
    // strtol gives 0 for text with no leading number, so a blank or non-numeric field reads as 0
    // before clamping; "1234" for an age clamps to 999.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < min) return min;
    if (v > max) return max;
    return static_cast<int>(v);
}

float ReadAmount(const std::string& text)
{
    float v = std::strtof(text.c_str(), nullptr);
    // Adding 0.0f turns a negative zero into positive zero, and NaN or infinity becomes 0.
    return std::isfinite(v) ? v + 0.0f : 0.0f;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t')) parts.push_back(part);
    return parts;
}

} // namespace

std::optional<Message> WriteBudgetFile(const Budget& budget, const std::filesystem::path& file)
{
    const int count = budget.itemCount < 0 ? 0 : budget.itemCount > BudgetItemMax ? BudgetItemMax : budget.itemCount;
    std::string text = Format("%d\n", count);
    text += Format("%-30s\n", GetText(budget.name).c_str());
    text += Format("%3d\n", budget.startAge);
    text += Format("%3d\n", budget.endAge);
    for (int i = 0; i < count; ++i) {
        std::string name = GetText(budget.itemName[i]).substr(0, 20);
        text += Format("%s\t%f\t%d\t%d\t%f\n", name.c_str(), static_cast<double>(budget.itemAmount[i]),
                       budget.itemMonthly[i], budget.itemTrack[i], static_cast<double>(budget.itemInflation[i]));
    }
    text += "Dooone";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Message{"File Open Error", "Cannot open the budget output file budout.tmp."};
    out << text;
    // Checking the stream after close also catches a failed write or flush, which gives the same
    // message as a failed open.
    out.close();
    if (!out) return Message{"File Open Error", "Cannot open the budget output file budout.tmp."};
    return std::nullopt;
}

std::optional<Message> ReadBudgetFile(Budget& budget, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return Message{"File Open Error", "Cannot open the budget input file budout.tmp file."};
    std::vector<std::string> lines;
    std::string line;
    // A budget file is small; a long one is not a budget file.
    while (lines.size() < 40 && std::getline(in, line)) lines.push_back(StripLineEnd(line.substr(0, 200)));
    if (lines.size() < 4) return InvalidFile;
    const long count = std::strtol(lines[0].c_str(), nullptr, 10);
    // With a count of 3 the file needs 4 + 3 = 7 lines: count, name, two ages and three items.
    if (count < 1 || count > BudgetItemMax || lines.size() < static_cast<std::size_t>(4 + count))
        return InvalidFile;

    Budget read = budget;
    SetText(read.name, StripTrailingBlanks(lines[1]).substr(0, 28));
    read.startAge = static_cast<std::int16_t>(ReadWhole(lines[2], -99, 999));
    read.endAge = static_cast<std::int16_t>(ReadWhole(lines[3], -99, 999));
    // Every item is cleared first, so items beyond the new count keep nothing from the previous
    // budget.
    for (int i = 0; i < BudgetItemMax; ++i) {
        SetText(read.itemName[i], "");
        read.itemAmount[i] = read.itemYearly[i] = read.itemCurrent[i] = read.itemInflation[i] = 0;
        read.itemMonthly[i] = read.itemTrack[i] = 0;
    }
    for (int i = 0; i < count; ++i) {
        const std::vector<std::string> parts = SplitTabs(lines[static_cast<std::size_t>(4 + i)]);
        if (parts.size() < 5) return InvalidFile;
        SetText(read.itemName[i], parts[0].substr(0, 19));
        read.itemAmount[i] = ReadAmount(parts[1]);
        // A value above 1 clamps to 1 and counts as set; 0, a negative number or non-numeric text
        // reads as unset.
        read.itemMonthly[i] = ReadWhole(parts[2], 0, 1) == 1 ? 1 : 0;
        read.itemTrack[i] = ReadWhole(parts[3], 0, 1) == 1 ? 1 : 0;
        read.itemInflation[i] = ReadAmount(parts[4]);
    }
    read.itemCount = static_cast<std::int16_t>(count);
    RecomputeBudgetTotal(read);
    budget = read;
    return std::nullopt;
}

} // namespace tv
