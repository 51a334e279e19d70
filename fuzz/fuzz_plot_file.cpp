// The plot information file (a saved graph) on any bytes: it reads or says why not, and every
// chart and composition of what was read can be built; nothing crashes, nothing hangs.
#include "charts/AxisScale.h"
#include "charts/ChartKinds.h"
#include "charts/PlotFile.h"
#include "charts/Pie.h"
#include "charts/SummaryPanel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tv::charts;
    PlotFileRead read = ReadPlotFileText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bwp");
    if (!read.file && !read.problem) std::abort(); // a refusal always says why
    if (!read.file) return 0;
    const ChartData& d = read.file->data;
    if (d.rowCount() > 122 || d.accountCount() > 50) std::abort();
    for (int k : {1, 2, 3, 4, 5, 7}) {
        ChartDescription chart = BuildChart(d, static_cast<ChartKind>(k), {0, 49});
        ValueRange range = ChartValueRange(chart, 0, chart.slotCount());
        AxisScale scale = ScaleValueAxis(range.min, range.max);
        if (!(scale.step > 0.0f)) std::abort();
        for (int row : {0, d.rowCount() - 1}) {
            PieDescription pie = BuildComposition(d, static_cast<ChartKind>(k), row, {0, 49});
            (void)PieCumulativeSums(pie.values);
        }
    }
    (void)SummaryPanelLines(d, d.rowCount() - 1);
    return 0;
}
