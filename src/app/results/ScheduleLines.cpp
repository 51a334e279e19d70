#include "app/results/ScheduleLines.h"

#include <cstdlib>
#include <string>

namespace tv::app {

namespace {

bool Contains(std::string_view line, std::string_view phrase)
{
    return line.find(phrase) != std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool IsYearLine(std::string_view line)
{
    return !line.empty() && line[0] >= '1' && line[0] <= '9';
}

std::vector<std::string_view> SplitYearLine(std::string_view line)
{
    std::vector<std::string_view> cells;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size()) {
        std::size_t end = i;
        if (static_cast<int>(cells.size()) == ScheduleColumnCount - 1) {
            end = line.size();
            while (end > i && IsBlank(line[end - 1])) --end;
        } else {
            while (end < line.size() && !IsBlank(line[end])) ++end;
        }
        cells.push_back(line.substr(i, end - i));
        i = end;
        while (i < line.size() && IsBlank(line[i])) ++i;
    }
    return cells;
}

bool IsRedLine(std::string_view line)
{
    static constexpr std::string_view phrases[] = {
        "Red flags", "you must select a", "withdrawal was not made", "penalty was imposed",
        "Penalties Paid =", "A penalty was paid", "Minimum age for withdrawal", "were depleted",
        "not transferred", "insufficient funds", "Your net worth went negative"};
    for (std::string_view phrase : phrases)
        if (Contains(line, phrase)) return true;
    // "Withdrawal account X depleted ..." opens its line with a capital.
    if ((Contains(line, "withdrawal account") || Contains(line, "Withdrawal account")) && Contains(line, "depleted"))
        return true;
    return !line.empty() && line[0] != ' ' && line[0] != '-' && Contains(line, "$-");
}

bool IsAgeLine(std::string_view line)
{
    if (line.empty()) return false;
    if (line[0] >= '0' && line[0] <= '9') return true;
    return line.size() > 1 && line[1] >= '1' && line[1] <= '9';
}

double LineAge(std::string_view line)
{
    std::string head(line.substr(0, 6));
    return std::atof(head.c_str());
}

} // namespace tv::app
