/*
 * Paints a chart's hover readout over an already painted chart, using the chart geometry to place
 * a crosshair, value rings and a legend box. All painter state changes sit between save and
 * restore, so the caller's pen, brush, font and hints come back unchanged.
 */
#include "render/ReadoutPainter.h"

#include "charts/AxisScale.h"
#include "render/QtText8.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tv::render {

using namespace tv::charts;

void PaintReadout(QPainter& painter, const ChartGeometry& g, int shownSlot, const ChartReadout& readout,
                  double pointerY, const QRectF& bounds, const QFont& font, bool box, bool line)
{
    // Nothing is painted without a readout slot, with invalid geometry, or when the shown slot
    // lies outside the chart's slots.
    if (readout.slot < 0 || !g.valid || shownSlot < 0 || shownSlot >= g.slotCount) return;
    const QPaintDevice* device = painter.device();
    // Without a device, the bounds' far edges stand in for the device size in the clamping below.
    const double deviceWidth = device ? device->width() : bounds.right();
    const double deviceHeight = device ? device->height() : bounds.bottom();
    const double x = SlotYearX(g, shownSlot);
    const double top = g.plotBottom - g.plotHeight;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The crosshair: a line through the year and a ring on every series' value there.
    if (line) {
        painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
        painter.drawLine(QPointF(x, top), QPointF(x, g.plotBottom));
    }
    // The ring radius is a quarter of a slot, held to 3..6 pixels. A 16-pixel slot gives 4, and a
    // 40-pixel slot gives 6.
    const double ring = std::clamp(g.slotWidth / 4, 3.0, 6.0);
    for (const ReadoutLine& value : readout.lines) {
        // A zero or negative range would divide by zero below, so no rings are drawn then.
        if (g.range <= 0) break;
        if (!value.onChart) continue;
        // Maps the value onto the axis. With minimum 0, range 100, plot height 200 and bottom 300,
        // a value of 25 lands at y 250. Values more than a pixel outside the plot get no ring.
        const double y = g.plotBottom - (value.value - g.axisMinimum) / g.range * g.plotHeight;
        if (y < top - 1 || y > g.plotBottom + 1) continue;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(value.colour.r, value.colour.g, value.colour.b));
        painter.drawEllipse(QPointF(x, y), ring, ring);
    }
    if (!box) {
        painter.restore();
        return;
    }
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF fm(font), fmb(bold);
    const double lineHeight = std::max(fm.height(), fmb.height());
    const double swatch = fm.ascent() * 0.8;
    const double pad = fm.horizontalAdvance(QLatin1Char(' '));
    double w = fmb.horizontalAdvance(QtFromText8(readout.title));
    for (const ReadoutLine& entry : readout.lines)
        w = std::max(w, swatch + pad + fm.horizontalAdvance(QtFromText8(entry.text)));
    // The width is the widest of the bold title and each swatch-plus-text line, with a space's
    // width of padding on each side.
    w += 2 * pad + 1;
    const double h = lineHeight * (1 + static_cast<double>(readout.lines.size())) + pad;
    // Beside the crosshair on the side with room, at the pointer's height; never over an edge.
    double left = x + 2 * pad;
    // With bounds ending at 500, x at 450, a width of 100 and a pad of 5, the box starts at 460
    // and overflows. It therefore moves to 340, left of the line.
    if (left + w > bounds.right()) left = x - 2 * pad - w;
    left = std::clamp(left, bounds.left(), std::max(bounds.left(), bounds.right() - w));
    left = std::clamp(left, 0.0, std::max(0.0, deviceWidth - w));
    // The box is centred on the pointer, then held inside the plot and finally inside the device.
    // A box taller than the plot starts at the plot's top.
    double boxTop = std::clamp(pointerY - h / 2, top, std::max(top, g.plotBottom - h));
    boxTop = std::clamp(boxTop, 0.0, std::max(0.0, deviceHeight - h));
    const QRectF frame(left, boxTop, w, h);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawRect(frame);
    double y = frame.top() + pad / 2;
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(QRectF(frame.left() + pad, y, w - 2 * pad, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QtFromText8(readout.title));
    y += lineHeight;
    painter.setFont(font);
    for (const ReadoutLine& entry : readout.lines) {
        const QRectF sw(frame.left() + pad, y + (lineHeight - swatch) / 2, swatch, swatch);
        painter.fillRect(sw, QColor(entry.colour.r, entry.colour.g, entry.colour.b));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(sw.right() + pad, y, w - 2 * pad - swatch - pad, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QtFromText8(entry.text));
        y += lineHeight;
    }
    painter.restore();
}

} // namespace tv::render
