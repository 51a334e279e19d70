/*
 * Classifies the results list's text lines and cuts year lines into cells for the schedule's model
 * and delegate; every function reads a string_view and keeps no state.
 */
#include "app/results/ScheduleLines.h"

#include "reports/RedFlagLines.h"

#include <cstdlib>
#include <string>

namespace tv::app {

namespace {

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
        // Once seven cells are taken, the eighth keeps everything to the line's end, inner blanks
        // included, with only trailing blanks dropped.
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
    return IsRedFlagLine(line);
}

bool IsAgeLine(std::string_view line)
{
    if (line.empty()) return false;
    if (line[0] >= '0' && line[0] <= '9') return true;
    return line.size() > 1 && line[1] >= '1' && line[1] <= '9';
}

double LineAge(std::string_view line)
{
    // atof stops at the first character that is not part of a number, so "65    12.0" reads 65; a
    // head with no number reads 0.
    std::string head(line.substr(0, 6));
    return std::atof(head.c_str());
}

} // namespace tv::app
