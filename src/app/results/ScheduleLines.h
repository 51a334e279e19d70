// How the results schedule reads its lines: which are year lines, how a year line splits into
// cells, which lines are red flags.
#pragma once

#include <string_view>
#include <vector>

namespace tv::app {

// The schedule's columns.
inline constexpr int ScheduleColumnCount = 8;

// A year line starts with a digit 1 to 9 (its age); it is laid out as a row of cells.
bool IsYearLine(std::string_view line);

// The cells of a year line: the text split at runs of blanks and tabs, leading blanks skipped,
// at most eight cells (anything after the eighth run of blanks stays in the last cell).
std::vector<std::string_view> SplitYearLine(std::string_view line);

// Red flags and negative amounts: drawn in red.
bool IsRedLine(std::string_view line);

// A line a double click may jump from: its first character a digit 0 to 9 or its second a
// digit 1 to 9.
bool IsAgeLine(std::string_view line);

// The age a year line begins with, read from its first six characters.
double LineAge(std::string_view line);

} // namespace tv::app
