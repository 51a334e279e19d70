/*
 * Lays a rectangle out as four quadrants and paints the summary into them. Each quadrant gets a
 * chart through PaintChart or a pie through PaintPie, and on screen a value panel shows the
 * selected row. PaintSummary returns the quadrants, their chart kinds, and the chart or pie
 * geometry of the first three quadrants.
 */
#include "render/SummaryPainter.h"

#include "charts/SummaryPanel.h"
#include "engine/MoneyText.h"
#include "render/QtText8.h"
#include "engine/NetWorthCents.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace tv::render {

using namespace tv::charts;

std::array<QRectF, 4> SummaryQuadrants(const QRectF& rect, double margin)
{
    // The width holds three margins across (left, middle, right) and the height three down. A 406
    // by 306 rectangle with margin 6 gives 194 by 144 quadrants at x 6 and 206 and at y 6 and 156.
    double w = std::max(0.0, (rect.width() - 3 * margin) / 2);
    double h = std::max(0.0, (rect.height() - 3 * margin) / 2);
    double x1 = rect.left() + margin, x2 = x1 + w + margin;
    double y1 = rect.top() + margin, y2 = y1 + h + margin;
    // The quadrants run clockwise from the top left: top left, top right, bottom right, bottom
    // left.
    return {QRectF(x1, y1, w, h), QRectF(x2, y1, w, h), QRectF(x2, y2, w, h), QRectF(x1, y2, w, h)};
}

void PaintSummaryPanel(QPainter& painter, const QRectF& rect, const ChartData& data, int row,
                       const ChartPaintOptions& options)
{
    // A rectangle this small cannot hold a frame and text, so nothing is painted.
    if (rect.width() < 4 || rect.height() < 4) return;
    std::vector<PanelLine> lines = SummaryPanelLines(data, row);
    painter.save();
    // Whole-pixel clips stay rectangles for the raster engine; fractional ones become paths.
    painter.setClipRect(rect.toAlignedRect());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The panel's 24 lines (title, 22 figures, a gap) must fit the quadrant's height.
    double size = std::min(ChartFontPixelSize(painter, rect, options), rect.height() / 25.0 / 1.2);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, static_cast<int>(size)));
    QFont bold = font;
    bold.setBold(true);
    QFontMetricsF fm(font, painter.device());
    double line = fm.height();
    double pad = line * 0.5;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));

    double y = rect.top() + pad / 2;
    char title[32];
    // The title buffer holds 31 characters, so a longer age text is cut.
    std::snprintf(title, sizeof title, "Age %s", data.ageText(row).c_str());
    painter.setFont(bold);
    painter.drawText(QRectF(rect.left(), y, rect.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                     lines.empty() ? QString() : QString::fromLatin1(title));
    y += line * 1.2;
    for (const PanelLine& l : lines) {
        painter.setFont(l.heading ? bold : font);
        // Headings sit one pad in and other lines three pads in. Each value is converted to cents
        // before formatting and is drawn right-aligned over the same row.
        double indent = l.heading ? pad : pad * 3;
        QString value = QString::fromStdString(MoneyOfCents(ToCents(l.value)));
        painter.drawText(QRectF(rect.left() + indent, y, rect.width() - indent - pad, line),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(l.label.c_str()));
        painter.drawText(QRectF(rect.left() + pad, y, rect.width() - 2 * pad, line), Qt::AlignRight | Qt::AlignVCenter,
                         value);
        y += line;
    }
    painter.restore();
}

SummaryGeometry PaintSummary(QPainter& painter, const QRectF& rect, const ChartData& data, const SummaryView& view)
{
    SummaryGeometry g;
    const QPaintDevice* device = painter.device();
    // Margins grow with the device's DPI above 96. At 600 DPI the scale is 6.25, which gives a
    // margin of 37.5.
    double scale = device && device->logicalDpiY() > 96 ? device->logicalDpiY() / 96.0 : 1.0;
    g.margin = 6 * scale;
    g.quadrants = SummaryQuadrants(rect, g.margin);
    if (view.printLayout)
        g.kinds = {ChartKind::NetWorth, ChartKind::IncomingOutgoing, ChartKind::Outgoing, ChartKind::Incoming};
    else
        g.kinds = {ChartKind::NetWorth, ChartKind::Incoming, ChartKind::Outgoing, ChartKind::Composition};

    ChartPaintOptions options = view.options;
    options.pieShadowOffset = 2;
    // On screen the fourth quadrant holds the value panel, so only three charts are painted.
    int charts = view.printLayout ? 4 : 3;
    for (int q = 0; q < charts; ++q) {
        const QRectF& r = g.quadrants[static_cast<std::size_t>(q)];
        ChartKind kind = g.kinds[static_cast<std::size_t>(q)];
        // Pies replace only the first three charts, so in print layout the fourth quadrant keeps
        // its chart.
        if (view.composition && q < 3) {
            PieDescription pie = BuildComposition(data, kind, view.selectedRow);
            g.pies[static_cast<std::size_t>(q)] = PaintPie(painter, r, pie, options);
            continue;
        }
        ChartDescription chart = BuildChart(data, kind);
        chart.title = SummaryTitle(kind);
        ChartGeometry cg = PaintChart(painter, r, chart, options);
        // The marker slot is relative to the first slot shown: row 12 with first slot 10 marks
        // slot 2.
        if (view.markSelectedYear && !view.printLayout)
            PaintYearMarker(painter, cg, view.selectedRow - options.firstSlot);
        // Only the first three geometries are kept, matching the three-entry arrays.
        if (q < 3) g.charts[static_cast<std::size_t>(q)] = cg;
    }
    if (!view.printLayout) PaintSummaryPanel(painter, g.quadrants[3], data, view.selectedRow, options);
    return g;
}

} // namespace tv::render
