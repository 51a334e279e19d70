// The incoming and outgoing events reports: one column per event item, one row per year.
#pragma once

#include "reports/PageFiles.h"

#include <filesystem>

namespace tv {

enum class EventsSide { Incoming, Outgoing };

// Reads bigfile.tmp of `dir`, writes "tmpfile.tmp" (the items with each age's totals in front)
// and the report pages. `startAge` is the whole start age of the run. On paper the item columns
// come in sets of seven.
PageBuild BuildEventsReport(EventsSide side, int startAge, PageVariant variant,
                            const std::filesystem::path& dir);

} // namespace tv
