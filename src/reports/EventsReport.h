// The incoming and outgoing events reports: one column per event item, one row per year.
#pragma once

#include "engine/Projection.h"
#include "reports/PageFiles.h"

#include <filesystem>

namespace tv {

enum class EventsSide { Incoming, Outgoing };

// From the event records of a finished run (the items of bigfile.tmp) writes "tmpfile.tmp" (the
// records with each age's totals in front) and the report pages into `dir`; the rows start at the
// run's whole start age. On paper the item columns come in sets of seven.
PageBuild BuildEventsReport(EventsSide side, const RunResults& results, PageVariant variant,
                            const std::filesystem::path& dir);

} // namespace tv
