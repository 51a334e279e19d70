// The printed results schedule cut into page files "page1", "page2", ...
#pragma once

#include "reports/PageFiles.h"

#include <filesystem>
#include <ostream>

namespace tv {

inline constexpr int SchedulePageLines = 60; // counted lines of a schedule page

// Writes the column heading block of a schedule page and returns 4, the lines it counts. When
// results are saved rather than printed the block has no control lines and no dashed lines.
int WriteScheduleHeader(std::ostream& page, bool savingResults);

// Cuts the print file "ptmpsch.dat" of `dir` into page files in `dir`: the scenario description
// first, then the journal from a new page, each year kept on one page where it fits. Any page
// that cannot be created fails the build: a schedule is not printed in part.
PageBuild BuildSchedulePages(const std::filesystem::path& dir, bool savingResults);

} // namespace tv
