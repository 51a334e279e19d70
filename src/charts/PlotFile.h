// Reading a plot information file (the live "plotinf01.tmp" a projection writes, or a saved graph
// ".BWP"): any bytes give either the charts' data or a message naming the file and the line.
//
// Layout, one item per line:
//   1  chart kind                       "%d"
//   2-4 three heading lines (file, date, time or the report titles)
//   5  number of years Y                "%.2f"
//   6  number of accounts N             "%d", then N account names
//   then per year: N balances "%.2f", and one line of 20 numbers: age, investment, tax-free,
//        retirement, asset, equity, net worth, then the 13 incoming and outgoing figures
//        (the columns of a YearRow)
//   then 10 group names, N group numbers, "Done"
//   then, for a run with random rates only, "Run: One run with random account rates" (or group
//   rates): after "Done", where readers of the lines above stop, so every reader still reads it
#pragma once

#include "charts/ChartData.h"
#include "model/Message.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tv::charts {

struct PlotFile {
    int kind = 1;
    std::array<std::string, 3> headings;
    ChartData data;
};

struct PlotFileRead {
    // What could be read: every complete year before a damaged line. Empty when not even the
    // header could be read.
    std::optional<PlotFile> file;
    // Why the file could not be read whole: "<name>, line <n>: <what was wrong>."
    std::optional<Message> problem;
};

// The bytes of a plot file; `name` is what messages call it.
PlotFileRead ReadPlotFileText(std::string_view bytes, const std::string& name);

// The file at `path` (at most 16 MB are read; a larger file is refused).
PlotFileRead ReadPlotFile(const std::filesystem::path& path);

} // namespace tv::charts
