// The Summary: four quadrants in one rectangle. On screen: 1 (top left) net worth, 2 (top right)
// incoming, 3 (bottom right) outgoing, 4 (bottom left) the selected year's values. Printed:
// net worth, incoming/outgoing, outgoing and incoming in quadrants 1 to 4. While the composition
// is shown each chart quadrant holds the pie of its own chart for the selected year.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartKinds.h"
#include "render/ChartPainter.h"

#include <array>

namespace tv::render {

struct SummaryView {
    bool composition = false;
    int selectedRow = 0;
    bool printLayout = false;   // four charts, no value panel
    bool markSelectedYear = false; // a marker on each chart at the selected year (on screen)
    ChartPaintOptions options;  // style, legend, printing, the years shown
};

struct SummaryGeometry {
    std::array<QRectF, 4> quadrants;           // quadrants 1..4 at index 0..3
    std::array<charts::ChartKind, 4> kinds{};  // the chart of each quadrant (4: none on screen)
    std::array<charts::ChartGeometry, 3> charts{};
    std::array<charts::PieGeometry, 3> pies{};
    double margin = 0;                          // between the quadrants
};

// The quadrant rectangles of rect, margin apart.
std::array<QRectF, 4> SummaryQuadrants(const QRectF& rect, double margin);

SummaryGeometry PaintSummary(QPainter& painter, const QRectF& rect, const charts::ChartData& data,
                             const SummaryView& view);

// The value panel alone (quadrant 4 on screen).
void PaintSummaryPanel(QPainter& painter, const QRectF& rect, const charts::ChartData& data, int row,
                       const ChartPaintOptions& options);

} // namespace tv::render
