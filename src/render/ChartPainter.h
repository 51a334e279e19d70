// Painting of charts described by charts::ChartDescription and charts::PieDescription on any
// QPainter: a widget, a printer, a QImage (PNG), an SVG generator or a PDF writer. Sizes come from
// the target rectangle and the device's resolution, so the same description reads well in a small
// summary quadrant, a full window, a high-DPI screen and on paper.
//
//   QImage image(1200, 800, QImage::Format_ARGB32);
//   image.fill(Qt::white);
//   QPainter painter(&image);
//   charts::ChartGeometry where = render::PaintChart(painter, image.rect(), description, {});
//
// The returned geometry says where the slots and the value axis landed; charts/AxisScale.h turns
// a pointer position back into a slot (SlotAtX) and a value (ValueAtY).
#pragma once

#include "charts/ChartDescription.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace tv::render {

struct ChartPaintOptions {
    charts::ChartStyle style = charts::ChartStyle::Line;
    charts::LegendPlacement legend = charts::LegendPlacement::Before;
    bool printing = false;   // thicker lines and ticks, as paper needs
    int firstSlot = 0;       // the slots shown: firstSlot .. firstSlot + slotCount - 1
    int slotCount = -1;      // -1: every slot from firstSlot on
    double fontPixelSize = 0; // 0: chosen from the rectangle and the device resolution
    double pieShadowOffset = 4; // pixels at 96 dpi; 2 in the summary quadrants
    // The classic look: the grid of ten steps from the leading digit and the original colour
    // table. Otherwise the value axis takes round steps and the series colours darker hues.
    bool classicLook = false;
};

// The font charts use: fixed pitch, normal weight, pixelSize high (0: derived from rect).
double ChartFontPixelSize(const QPainter& painter, const QRectF& rect, const ChartPaintOptions& options);

// Paints the chart into rect (on a background the caller has filled). Nothing is drawn outside
// rect. With no slots only the title and the empty axes are drawn.
charts::ChartGeometry PaintChart(QPainter& painter, const QRectF& rect,
                                 const charts::ChartDescription& chart,
                                 const ChartPaintOptions& options = {});

// Marks the year of shown slot `slot` on a painted chart: a line across the plot at the year and a
// small triangle on the year axis under it. Nothing when the slot is not shown.
void PaintYearMarker(QPainter& painter, const charts::ChartGeometry& geometry, int slot);

// The colour of the selected year's marker.
QColor YearMarkerColour();

// Paints a pie with its shadow and a legend of shares (and the total when asked) into rect.
charts::PieGeometry PaintPie(QPainter& painter, const QRectF& rect, const charts::PieDescription& pie,
                             const ChartPaintOptions& options = {});

} // namespace tv::render
