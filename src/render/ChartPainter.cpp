/*
 * Paints line, bar and 3D bar charts and pie charts with a QPainter on any device, sizing text and
 * strokes by the device's resolution so the same code draws on screen and on paper. PaintChart
 * recolours series and bands on a copy unless the classic look is asked for, then PaintChartScaled
 * lays out the title, value labels, grid, slot labels and legend around a plot rectangle. It
 * records that rectangle and the axis in a ChartGeometry, through which YOf, DrawBand, DrawLines,
 * DrawBars and PaintYearMarker map values and slots to positions. PaintPie splits its rect into a
 * disc and a legend on the right and returns where each lies.
 */
#include "render/ChartPainter.h"

#include "charts/AxisScale.h"
#include "charts/ChartColours.h"
#include "charts/Pie.h"
#include "render/QtText8.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tv::render {

using namespace tv::charts;

namespace {

// Only the three channels are carried over; the colour is always opaque.
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Device pixels per 96-dpi pixel: 1 on screens (Qt scales logical pixels), more on printers.
double DeviceScale(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device) return 1.0;
    int dpi = device->logicalDpiY();
    // At 600 dpi the scale is 6.25; a device reporting 72 dpi gets 1 rather than 0.75, so text and
    // strokes never shrink below their screen size.
    return dpi > 0 ? std::max(1.0, dpi / 96.0) : 1.0;
}

QFont ChartFont(double pixelSize)
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    // Rounded to whole pixels and at least 1, because setPixelSize needs a positive size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// Text cut with "..." to fit width.
QString Fitted(const QFontMetricsF& fm, const QString& text, double width)
{
    // A negative width, as a crowded layout can give, is treated as no room at all.
    return fm.elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

// The slots painted: the index of the first and how many follow it.
struct Shown {
    int first = 0;
    int count = 0;
};

Shown ShownSlots(const ChartDescription& chart, const ChartPaintOptions& options)
{
    int slots = chart.slotCount();
    Shown s;
    // The first slot is held within 0 to the slot count and the count within what remains after
    // it; a negative slotCount means every slot from the first on. Example: 30 slots, firstSlot 25
    // and slotCount 10 give first 25 and count 5.
    s.first = std::clamp(options.firstSlot, 0, slots);
    s.count = options.slotCount < 0 ? slots - s.first : std::clamp(options.slotCount, 0, slots - s.first);
    return s;
}

float ValueOf(const ChartSeries& series, int slot)
{
    // Slots beyond a series' values read as NaN, which every drawing step treats as a gap, so a
    // shorter series simply stops.
    if (slot < 0 || slot >= static_cast<int>(series.values.size())) return NAN;
    return series.values[static_cast<std::size_t>(slot)];
}

// Maps a value to y, held within a little more than the plot so huge values cannot overflow the
// painter's coordinates.
double YOf(const ChartGeometry& g, float value)
{
    // Example: plotBottom 400, plotHeight 300, axisMinimum 0, range 1000 and value 500 give y =
    // 400 - 0.5 * 300 = 250; the margin is 15 + 2 = 17, so y is held within 83 to 417.
    double y = g.plotBottom - (static_cast<double>(value) - g.axisMinimum) / g.range * g.plotHeight;
    double margin = g.plotHeight * 0.05 + 2;
    return std::clamp(y, g.plotBottom - g.plotHeight - margin, g.plotBottom + margin);
}

void DrawLegend(QPainter& painter, const QRectF& plot, const ChartDescription& chart, const QFont& font,
                double scale)
{
    // Measured against the painter's device so widths and heights come out in its units.
    QFontMetricsF fm(font, painter.device());
    std::vector<int> entries;
    for (int i = 0; i < static_cast<int>(chart.series.size()); ++i)
        if (!chart.series[static_cast<std::size_t>(i)].name.empty()) entries.push_back(i);
    // Only named series get a legend entry; nothing is drawn when none has a name or the plot is
    // too small to hold a box.
    if (entries.empty() || plot.width() < 20 || plot.height() < 10) return;

    double line = fm.height();
    double box = std::max(4.0, fm.ascent() * 0.8);
    double pad = 3 * scale;
    // Entries fill columns top to bottom: as many rows as fit the plot, then the columns needed,
    // then rows recomputed to balance them. Example: 5 entries with 4 rows fitting give 2 columns,
    // then 3 rows, so the columns hold 3 and 2.
    int rowsFit = std::max(1, static_cast<int>((plot.height() - 2 * pad) / line));
    int columns = (static_cast<int>(entries.size()) + rowsFit - 1) / rowsFit;
    int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    double maxText = 0;
    for (int i : entries) maxText = std::max(maxText, fm.horizontalAdvance(QtFromText8(chart.series[static_cast<std::size_t>(i)].name)));
    // A column is as wide as its widest name needs, but never wider than an equal share of the
    // plot.
    double columnWidth = std::min(box + pad + maxText + 2 * pad, (plot.width() - 2 * pad) / columns);
    QRectF area(plot.left() + pad, plot.top() + pad, columnWidth * columns + pad, rows * line + pad);
    // Cut to the plot so a legend larger than the plot never spills onto the labels.
    area = area.intersected(plot);

    painter.save();
    painter.setClipRect(area.toAlignedRect());
    painter.setPen(QPen(Qt::black, scale));
    painter.setBrush(ToQColor(ColourTable[12]));
    painter.drawRect(area);
    painter.setFont(font);
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const ChartSeries& s = chart.series[static_cast<std::size_t>(entries[n])];
        // Entry n goes to column n / rows and row n % rows, matching the column-first layout
        // above.
        int column = static_cast<int>(n) / rows;
        int row = static_cast<int>(n) % rows;
        double x = area.left() + pad + column * columnWidth;
        double y = area.top() + pad / 2 + row * line;
        painter.setPen(QPen(Qt::black, std::max(1.0, scale * 0.5)));
        painter.setBrush(ToQColor(s.colour));
        painter.drawRect(QRectF(x, y + (line - box) / 2, box, box));
        painter.setPen(Qt::black);
        QString text = Fitted(fm, QtFromText8(s.name), columnWidth - box - 2 * pad);
        painter.drawText(QPointF(x + box + pad, y + fm.ascent() + (line - fm.height()) / 2), text);
    }
    painter.restore();
}

void DrawBand(QPainter& painter, const ChartGeometry& g, const ChartDescription& chart, const ChartBand& band,
              Shown shown)
{
    int n = static_cast<int>(chart.series.size());
    // A band whose series indexes fall outside the chart is skipped rather than read.
    if (band.lower < 0 || band.lower >= n || band.upper < 0 || band.upper >= n) return;
    const ChartSeries& lo = chart.series[static_cast<std::size_t>(band.lower)];
    const ChartSeries& hi = chart.series[static_cast<std::size_t>(band.upper)];
    // Each run of slots where both values exist becomes one polygon.
    QColor fill = ToQColor(band.colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    int i = 0;
    // Each pass skips slots where either bound is missing, then takes the run where both exist; an
    // empty run only happens once i has reached the end, so the continue ends the loop.
    while (i < shown.count) {
        while (i < shown.count && !(std::isfinite(ValueOf(lo, shown.first + i)) && std::isfinite(ValueOf(hi, shown.first + i)))) ++i;
        int start = i;
        while (i < shown.count && std::isfinite(ValueOf(lo, shown.first + i)) && std::isfinite(ValueOf(hi, shown.first + i))) ++i;
        if (i - start < 1) continue;
        QPolygonF poly;
        // Upper values left to right, then lower values right to left, so the outline goes round
        // the band without crossing itself.
        for (int k = start; k < i; ++k) poly << QPointF(g.plotLeft + k * g.slotWidth, YOf(g, ValueOf(hi, shown.first + k)));
        for (int k = i - 1; k >= start; --k) poly << QPointF(g.plotLeft + k * g.slotWidth, YOf(g, ValueOf(lo, shown.first + k)));
        if (i - start == 1) {
            // A single slot: a thin column so it stays visible.
            double x = g.plotLeft + start * g.slotWidth;
            poly = QPolygonF(QRectF(QPointF(x, YOf(g, ValueOf(hi, shown.first + start))),
                                    QPointF(x + std::max(1.0, g.slotWidth / 4), YOf(g, ValueOf(lo, shown.first + start)))));
        }
        painter.drawPolygon(poly);
    }
}

void DrawLines(QPainter& painter, const ChartGeometry& g, const ChartDescription& chart, Shown shown,
               double width)
{
    // One vector reused for every series; it is cleared before each fills it.
    std::vector<QLineF> segments;
    for (const ChartSeries& s : chart.series) {
        // Each year's segment on its own: the stroker fills every outline over its bounding box,
        // and one outline across the whole plot costs many times the sum of its short pieces.
        // Square caps close the joins between the pieces.
        QPen pen(ToQColor(s.colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        segments.clear();
        // Segment k joins slot k - 1 to slot k; a missing value at either end drops only that
        // segment and leaves a gap.
        for (int k = 1; k < shown.count; ++k) {
            float a = ValueOf(s, shown.first + k - 1), b = ValueOf(s, shown.first + k);
            if (!std::isfinite(a) || !std::isfinite(b)) continue;
            // With skipZeroSegments a stretch where the series is zero at both ends is not drawn,
            // leaving only the zero axis there.
            if (chart.skipZeroSegments && a == 0.0f && b == 0.0f) continue;
            segments.emplace_back(QPointF(g.plotLeft + (k - 1) * g.slotWidth, YOf(g, a)),
                                  QPointF(g.plotLeft + k * g.slotWidth, YOf(g, b)));
        }
        // A series of one slot is a dot.
        if (shown.count == 1 && std::isfinite(ValueOf(s, shown.first))) {
            QPointF p(g.plotLeft, YOf(g, ValueOf(s, shown.first)));
            // The dot is a horizontal stroke half a slot wide, and at least 1 unit.
            segments.emplace_back(p, p + QPointF(std::max(1.0, g.slotWidth / 2), 0));
        }
        for (const QLineF& l : segments) painter.drawLine(l);
    }
}

void DrawBars(QPainter& painter, const ChartGeometry& g, const ChartDescription& chart, Shown shown, bool threeD,
              double scale)
{
    double zeroY = YOf(g, 0.0f);
    // Slots at least 6 wide leave 15% (at least 1 unit) as the gap between years; 3D depth is 35%
    // of the slot or 5% of the plot's height, whichever is less. Example: a 20-unit slot with a
    // 300-unit plot in 3D gives gap 3, depth 7 and a 10-unit bar.
    double gap = g.slotWidth >= 6 ? std::max(1.0, g.slotWidth * 0.15) : 0.0;
    double depth = threeD ? std::min(g.slotWidth * 0.35, g.plotHeight * 0.05) : 0.0;
    double barWidth = std::max(1.0, g.slotWidth - gap - depth);
    // Slots narrower than 4 units draw without an outline: the pen is set to none for them when
    // each bar is drawn.
    QPen outline(QColor(0, 0, 0), g.slotWidth >= 4 ? std::max(0.5, scale * 0.5) : 0);
    std::vector<std::size_t> order(chart.series.size());
    for (int k = 0; k < shown.count; ++k) {
        int slot = shown.first + k;
        // The order is reset for every slot, because the sort depends on that slot's values.
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Largest magnitude first, so every bar of the year stays visible.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            float va = ValueOf(chart.series[a], slot), vb = ValueOf(chart.series[b], slot);
            // Missing values count as zero here; stable_sort keeps series order among equal
            // magnitudes.
            return std::fabs(std::isfinite(va) ? va : 0.0f) > std::fabs(std::isfinite(vb) ? vb : 0.0f);
        });
        // Half the gap on each side centres the bar in its slot.
        double x = g.plotLeft + k * g.slotWidth + gap / 2;
        for (std::size_t idx : order) {
            const ChartSeries& s = chart.series[idx];
            float v = ValueOf(s, slot);
            // Missing and zero values draw nothing for that series in this slot.
            if (!std::isfinite(v) || v == 0.0f) continue;
            double y = YOf(g, v);
            // The front face spans from the value to the zero line, so negative values hang below
            // it.
            QRectF front(QPointF(x, std::min(y, zeroY)), QPointF(x + barWidth, std::max(y, zeroY)));
            QColor colour = ToQColor(s.colour);
            painter.setPen(g.slotWidth >= 4 ? outline : QPen(Qt::NoPen));
            // With less than one unit of depth the top and side faces are skipped and the bar is
            // drawn flat.
            if (threeD && depth >= 1) {
                QPolygonF top, side;
                // The top and side faces are the front's top and right edges shifted up and right
                // by the depth; they are drawn before the front, so the front lies over their
                // shared edges.
                top << front.topLeft() << front.topLeft() + QPointF(depth, -depth)
                    << front.topRight() + QPointF(depth, -depth) << front.topRight();
                side << front.topRight() << front.topRight() + QPointF(depth, -depth)
                     << front.bottomRight() + QPointF(depth, -depth) << front.bottomRight();
                painter.setBrush(colour.lighter(130));
                painter.drawPolygon(top);
                painter.setBrush(colour.darker(150));
                painter.drawPolygon(side);
            }
            painter.setBrush(colour);
            painter.drawRect(front);
        }
    }
}

} // namespace

double ChartFontPixelSize(const QPainter& painter, const QRectF& rect, const ChartPaintOptions& options)
{
    // A fixed size in the options wins; otherwise the size follows the rect.
    if (options.fontPixelSize > 0) return options.fontPixelSize;
    double scale = DeviceScale(painter);
    // About 40 lines to the height, never below 8 or above 14 pixels at 96 dpi.
    double size = std::min(rect.height() / 40.0, rect.width() / 60.0);
    // Example: a 600 x 400 rect at 96 dpi gives min(10, 10) = 10 pixels; at 600 dpi the bounds
    // become 50 and 87.5.
    return std::clamp(size, 8.0 * scale, 14.0 * scale);
}

namespace {
ChartGeometry PaintChartScaled(QPainter& painter, const QRectF& rect, const ChartDescription& chart,
                               const ChartPaintOptions& options, bool classicScale);
} // namespace

ChartGeometry PaintChart(QPainter& painter, const QRectF& rect, const ChartDescription& chart,
                         const ChartPaintOptions& options)
{
    // Unless the classic look is asked for, colours are mapped through DrawnColour on a copy, so
    // the caller's description stays as it is; the copy is painted with classicLook set and the
    // round-step axis in place of the classic scale.
    if (!options.classicLook) {
        ChartDescription drawn = chart;
        for (ChartSeries& s : drawn.series) s.colour = DrawnColour(s.colour, false);
        for (ChartBand& b : drawn.bands) b.colour = DrawnColour(b.colour, false);
        ChartPaintOptions classic = options;
        classic.classicLook = true;
        return PaintChartScaled(painter, rect, drawn, classic, false);
    }
    return PaintChartScaled(painter, rect, chart, options, true);
}

namespace {

ChartGeometry PaintChartScaled(QPainter& painter, const QRectF& rect, const ChartDescription& chart,
                               const ChartPaintOptions& options, bool classicScale)
{
    ChartGeometry g;
    // A rect under 4 units either way draws nothing and returns the default geometry.
    if (rect.width() < 4 || rect.height() < 4) return g;
    painter.save();
    // Whole-pixel clips stay rectangles for the raster engine; fractional ones become paths.
    painter.setClipRect(rect.toAlignedRect());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    double scale = DeviceScale(painter);
    QFont font = ChartFont(ChartFontPixelSize(painter, rect, options));
    painter.setFont(font);
    QFontMetricsF fm(font, painter.device());
    double line = fm.height();
    double margin = std::max(2.0 * scale, line * 0.5);

    Shown shown = ShownSlots(chart, options);
    ValueRange vr = ChartValueRange(chart, shown.first, shown.count);
    // The classic or the round-step scale, the latter told whether labels are money; a chart
    // asking for whole steps uses WholeStepAxis instead whenever no value is below zero.
    AxisScale axis = classicScale ? ScaleValueAxis(vr.min, vr.max)
                                  : RoundStepAxis(vr.min, vr.max, chart.valueLabels == ValueLabels::Money ? 1.0 : 0.0);
    if (chart.wholeSteps && vr.min >= 0.0f) axis = WholeStepAxis(vr.max);
    // Held to 1 to 10 because labels holds at most 11 texts, one per grid line.
    const int steps = std::clamp(axis.steps, 1, 10);

    // Title.
    double y = rect.top() + margin / 2;
    painter.setPen(Qt::black);
    if (!chart.title.empty()) {
        QString title = Fitted(fm, QtFromText8(chart.title), rect.width() - 2 * margin);
        painter.drawText(QRectF(rect.left(), y, rect.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, title);
        y += line;
    }
    // The plot starts half a line below the title, or below the top margin when there is no title.
    double plotTop = y + line * 0.5;

    // Value labels decide the left margin.
    QString labels[11];
    double labelWidth = 0;
    for (int i = 0; i <= steps; ++i) {
        labels[i] = QString::fromStdString(AxisLabelText(AxisLabelValue(axis, i), chart.valueLabels));
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(labels[i]));
    }
    // Labels take at most 35% of the width; longer ones are cut with "..." when drawn.
    labelWidth = std::min(labelWidth, rect.width() * 0.35);
    double yTitleWidth = chart.yTitle.empty() ? 0.0 : line;
    double left = rect.left() + margin + yTitleWidth + labelWidth + margin / 2;
    double right = rect.right() - margin;
    // Room under the plot for slot labels (1.2 lines), an x title line when there is one, and half
    // a margin.
    double bottomSpace = line * 1.2 + (chart.xTitle.empty() ? 0.0 : line) + margin / 2;
    double bottom = rect.bottom() - bottomSpace;
    double plotWidth = right - left;
    double plotHeight = bottom - plotTop;
    // Too little room for a 4-unit plot returns the default geometry, with at most the title
    // drawn.
    if (plotWidth < 4 || plotHeight < 4) {
        painter.restore();
        return g;
    }

    // Slots at least 1 unit wide get whole widths and the plot shrinks to match. Example: 700
    // units for 30 slots gives 23.33, floored to 23, and a plot 690 wide. With nothing shown the
    // count is taken as 1 so the division stays defined.
    int count = std::max(shown.count, 1);
    double slotWidth = plotWidth / count;
    if (slotWidth >= 1) slotWidth = std::floor(slotWidth);
    plotWidth = slotWidth * count;

    // Valid only when a slot is shown; the rest is filled regardless, since YOf reads it for the
    // zero line below.
    g.valid = shown.count > 0;
    g.plotLeft = left;
    g.plotBottom = bottom;
    g.plotHeight = plotHeight;
    g.slotWidth = slotWidth;
    g.slotCount = shown.count;
    g.axisMinimum = axis.minimum;
    g.range = axis.range;
    g.step = axis.step;

    QRectF plot(left, plotTop, plotWidth, plotHeight);
    bool bars = options.style != ChartStyle::Line;
    g.bars = bars;
    double thin = std::max(1.0, scale * 0.5);

    // Grid: a grey line at every value label, a grey line at the right edge of every slot.
    painter.setPen(QPen(ToQColor(GridColour), thin));
    double labelStep = plotHeight / steps;
    for (int i = 0; i <= steps; ++i) {
        double ly = bottom - i * labelStep;
        painter.drawLine(QPointF(left, ly), QPointF(left + plotWidth, ly));
    }
    double zeroY = YOf(g, 0.0f);
    // Slot lines and their ticks on the zero line are drawn only for styles other than 3D bars and
    // for slots at least 3 units wide at 96 dpi.
    bool slotGrid = options.style != ChartStyle::Bar3D && slotWidth >= 3 * scale;
    if (slotGrid) {
        for (int k = 1; k <= shown.count; ++k) {
            double x = left + k * slotWidth;
            painter.drawLine(QPointF(x, plotTop), QPointF(x, bottom));
        }
        painter.setPen(QPen(Qt::black, thin));
        // Printing uses a fixed 16-unit tick, the screen 4 units scaled by the device.
        double tick = (options.printing ? 16.0 : 4.0) * (options.printing ? 1.0 : scale);
        for (int k = 1; k <= shown.count; ++k) {
            double x = left + k * slotWidth;
            painter.drawLine(QPointF(x, zeroY - tick / 2), QPointF(x, zeroY + tick / 2));
        }
    }

    // Value labels, each centred on its grid line; labels that would touch are thinned out.
    painter.setPen(Qt::black);
    int every = 1;
    while (every < steps && labelStep * every < line * 0.9) ++every;
    for (int i = 0; i <= steps; i += every) {
        double ly = bottom - i * labelStep;
        QString text = Fitted(fm, labels[i], labelWidth);
        // Right-aligned half a margin left of the plot and centred vertically on its grid line.
        painter.drawText(QPointF(left - margin / 2 - fm.horizontalAdvance(text), ly - line / 2 + fm.ascent()), text);
    }
    if (!chart.yTitle.empty()) {
        painter.save();
        // Turned a quarter counter-clockwise about the middle of the strip left of the labels, so
        // the title reads bottom to top along the plot's height.
        painter.translate(rect.left() + margin / 2 + line / 2, plotTop + plotHeight / 2);
        painter.rotate(-90);
        painter.drawText(QRectF(-plotHeight / 2, -line / 2, plotHeight, line), Qt::AlignCenter,
                         Fitted(fm, QtFromText8(chart.yTitle), plotHeight));
        painter.restore();
    }

    // Slot labels under the slots; every n-th when they would overlap.
    // The font is of fixed pitch, so the label of most characters is the widest; measuring one
    // instead of a hundred keeps a long projection's redraw quick.
    std::size_t longest = 0;
    for (int k = 0; k < shown.count; ++k)
        longest = std::max(longest, chart.xLabels[static_cast<std::size_t>(shown.first + k)].size());
    double widest = fm.horizontalAdvance(QString(static_cast<qsizetype>(longest), QLatin1Char('0')));
    int labelEvery = 1;
    // The first of these steps whose span of slots holds the widest label plus a space is used; if
    // none does, every 1000th label is drawn. Example: 8-unit slots and a 40-unit label plus an
    // 8-unit space: 1, 2 and 5 fall short, 10 gives 80 and is chosen.
    static const int nice[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000};
    for (int n : nice) {
        labelEvery = n;
        if (slotWidth * n >= widest + fm.horizontalAdvance(QLatin1Char(' '))) break;
    }
    double labelTop = bottom + 2 * scale + fm.ascent();
    for (int k = 0; k < shown.count; k += labelEvery) {
        QString text = QtFromText8(chart.xLabels[static_cast<std::size_t>(shown.first + k)]);
        // Bar labels sit under the middle of their slot, line labels under the slot's left edge,
        // where the line's point is.
        double cx = left + k * slotWidth + (bars ? slotWidth / 2 : 0);
        double w = fm.horizontalAdvance(text);
        // Held inside the rect so the first and last labels are not cut at its edges.
        painter.drawText(QPointF(std::clamp(cx - w / 2, rect.left(), rect.right() - w), labelTop), text);
    }
    if (!chart.xTitle.empty()) {
        painter.drawText(QRectF(left, bottom + line * 1.2, plotWidth, line), Qt::AlignHCenter | Qt::AlignTop,
                         Fitted(fm, QtFromText8(chart.xTitle), plotWidth));
    }

    bool legendShown = options.legend != LegendPlacement::Hidden;
    // Before puts the legend under the series; After, below, puts it over them and over the axes.
    if (legendShown && options.legend == LegendPlacement::Before) DrawLegend(painter, plot, chart, font, scale);

    // Series, kept to the plot (half a line more, so lines along an edge keep their width);
    // values beyond the axis, as a zoom's lower maximum leaves them, are cut at its top.
    painter.save();
    // Printed lines are 8 units, growing once the scale passes 6 (600 dpi gives about 8.3); on
    // screen they are 2.
    double lineWidth = options.printing ? 8.0 * std::max(1.0, scale / 6.0) : 2.0;
    painter.setClipRect(plot.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth).toAlignedRect(), Qt::IntersectClip);
    if (!bars) {
        for (const ChartBand& band : chart.bands) DrawBand(painter, g, chart, band, shown);
        DrawLines(painter, g, chart, shown, lineWidth);
    } else {
        DrawBars(painter, g, chart, shown, options.style == ChartStyle::Bar3D, scale);
    }
    painter.restore();

    // Axes in black: the value axis, the bottom and the zero line.
    painter.setPen(QPen(Qt::black, thin));
    painter.drawLine(QPointF(left, plotTop), QPointF(left, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(left + plotWidth, bottom));
    // The zero line is drawn even when it coincides with the bottom axis.
    painter.drawLine(QPointF(left, zeroY), QPointF(left + plotWidth, zeroY));

    if (legendShown && options.legend == LegendPlacement::After) DrawLegend(painter, plot, chart, font, scale);
    painter.restore();
    return g;
}

} // namespace

PieGeometry PaintPie(QPainter& painter, const QRectF& rect, const PieDescription& source,
                     const ChartPaintOptions& options)
{
    // Colours are mapped on a copy with the classic-look flag passed through, whereas PaintChart
    // maps them only when that flag is off.
    PieDescription pie = source;
    for (Rgb& c : pie.colours) c = DrawnColour(c, options.classicLook);
    PieGeometry g;
    if (rect.width() < 4 || rect.height() < 4) return g;
    painter.save();
    // Whole-pixel clips stay rectangles for the raster engine; fractional ones become paths.
    painter.setClipRect(rect.toAlignedRect());
    painter.setRenderHint(QPainter::Antialiasing, true);
    double scale = DeviceScale(painter);
    QFont font = ChartFont(ChartFontPixelSize(painter, rect, options));
    painter.setFont(font);
    QFontMetricsF fm(font, painter.device());
    double line = fm.height();
    double margin = std::max(2.0 * scale, line * 0.5);

    double y = rect.top() + margin / 2;
    painter.setPen(Qt::black);
    if (!pie.title.empty()) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                         Fitted(fm, QtFromText8(pie.title), rect.width() - 2 * margin));
        y += line;
    }

    std::vector<float> cumulative = PieCumulativeSums(pie.values);
    // The last cumulative sum is the total, so PieCumulativeSums must return at least one entry.
    float total = cumulative.back();
    std::size_t parts = pie.values.size();

    // Legend on the right: colour box, name, share (or the amount of a part below zero); room
    // reserved for "%100.00%"; then the total lines.
    const PieLegend legend = PieLegendOf(pie);
    double box = std::max(4.0, fm.ascent() * 0.8);
    double shareWidth = fm.horizontalAdvance(QStringLiteral("%100.00%"));
    for (const PieLegendLine& l : legend.parts)
        shareWidth = std::max(shareWidth, fm.horizontalAdvance(QString::fromStdString(l.figure)));
    double nameWidth = 0;
    for (const std::string& n : pie.names) nameWidth = std::max(nameWidth, fm.horizontalAdvance(QtFromText8(n)));
    // A full margin between a name and its figure: "Non Taxable Income -$100,900.92" stays apart.
    double legendWidth = box + margin / 2 + nameWidth + margin + shareWidth + margin;
    for (const std::string& t : legend.totals)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(QString::fromStdString(t)) + margin);
    // The legend takes at most 55% of the rect's width.
    legendWidth = std::min(legendWidth, rect.width() * 0.55);
    int lines = static_cast<int>(parts + legend.totals.size());
    double legendHeight = lines * line + margin / 2;
    double legendLeft = rect.right() - margin - legendWidth;
    // Centred vertically, but never higher than half a line below the title.
    double legendTop = std::max(y + line * 0.5, rect.top() + (rect.height() - legendHeight) / 2);

    // The pie fills the square left of the legend.
    double areaWidth = legendLeft - rect.left() - 2 * margin;
    double areaHeight = rect.bottom() - y - 2 * margin;
    double radius = std::max(0.0, std::min(areaWidth, areaHeight) / 2);
    double cx = rect.left() + margin + areaWidth / 2;
    double cy = y + margin + areaHeight / 2;
    double shadow = options.pieShadowOffset * scale;

    // Valid only when the radius exceeds 1.
    g.valid = radius > 1;
    g.centreX = cx;
    g.centreY = cy;
    g.radius = radius;
    g.legendLeft = legendLeft;
    g.legendTop = legendTop + margin / 4;
    g.legendRight = legendLeft + legendWidth;
    g.legendBottom = legendTop + legendHeight;
    g.lineHeight = line;

    QRectF disc(cx - radius, cy - radius, 2 * radius, 2 * radius);
    // The shadow disc, shifted down and right, is drawn whenever the total is positive.
    if (g.valid && total > 0.0f) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(ColourTable[11]));
        painter.drawEllipse(disc.translated(shadow, shadow));
    }
    // Slices need a total above 10; with a total from 0 to 10 only the shadow shows.
    if (g.valid && total > 10.0f) {
        painter.setPen(QPen(ToQColor(PieOutline), std::max(1.0, scale * 0.5)));
        for (std::size_t i = 1; i <= parts; ++i) {
            float value = PartValue(cumulative, static_cast<int>(i));
            // Parts of zero, below zero or NaN get no slice.
            if (!(value > 0.0f)) continue;
            // Part i is 1-based here: it takes colour i - 1, or SeriesColour when the list is
            // short.
            painter.setBrush(ToQColor(pie.colours.size() >= i ? pie.colours[i - 1] : SeriesColour(static_cast<int>(i - 1))));
            // A part holding the whole total is drawn as a full ellipse instead of a pie slice.
            if (value >= total) {
                painter.drawEllipse(disc);
                continue;
            }
            SliceAngles a = SliceAnglesOf(cumulative, static_cast<int>(i));
            // Qt counts angles counter-clockwise in sixteenths of a degree.
            int start = -static_cast<int>(std::lround(a.start / TwoPi * 360.0 * 16.0));
            int span = -static_cast<int>(std::lround((a.end - a.start) / TwoPi * 360.0 * 16.0));
            painter.drawPie(disc, start, span);
        }
    }

    // Legend.
    painter.setPen(QPen(Qt::black, std::max(1.0, scale * 0.5)));
    painter.setBrush(ToQColor(ColourTable[12]));
    painter.drawRect(QRectF(legendLeft, legendTop, legendWidth, legendHeight));
    for (std::size_t i = 0; i < parts; ++i) {
        double ly = g.legendTop + static_cast<double>(i) * line;
        const QColor colour = ToQColor(pie.colours.size() > i ? pie.colours[i] : SeriesColour(static_cast<int>(i)));
        const QRectF boxRect(legendLeft + margin / 2, ly + (line - box) / 2, box, box);
        if (legend.parts[i].belowZero) {
            // A part below zero has no slice: its box is an outline in its colour.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, std::max(1.5, box / 5)));
            painter.drawRect(boxRect.adjusted(box / 10, box / 10, -box / 10, -box / 10));
            painter.setPen(QPen(Qt::black, std::max(1.0, scale * 0.5)));
        } else {
            painter.setBrush(colour);
            painter.drawRect(boxRect);
        }
        QString share = QString::fromStdString(legend.parts[i].figure);
        double textLeft = legendLeft + margin / 2 + box + margin / 2;
        // The figure column is right-aligned at the legend's right edge; the name gets what lies
        // between its box and that column and is cut to fit.
        double shareLeft = g.legendRight - margin / 2 - shareWidth;
        const double nameRoom = std::max(0.0, shareLeft - margin / 2 - textLeft);
        painter.drawText(QRectF(textLeft, ly, nameRoom, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Fitted(fm, QtFromText8(i < pie.names.size() ? pie.names[i] : std::string()), nameRoom));
        painter.drawText(QRectF(shareLeft, ly, shareWidth, line), Qt::AlignRight | Qt::AlignVCenter, share);
    }
    // The total lines follow the parts, one line each, across the legend's whole width.
    for (std::size_t t = 0; t < legend.totals.size(); ++t) {
        double ly = g.legendTop + static_cast<double>(parts + t) * line;
        const QString text = QString::fromStdString(legend.totals[t]);
        painter.drawText(QRectF(legendLeft + margin / 2, ly, legendWidth - margin, line), Qt::AlignLeft | Qt::AlignVCenter,
                         Fitted(fm, text, legendWidth - margin));
    }
    painter.restore();
    return g;
}

QColor YearMarkerColour() { return QColor(196, 64, 0); }

void PaintYearMarker(QPainter& painter, const ChartGeometry& g, int slot)
{
    // Nothing is drawn for an invalid geometry or a slot outside the shown ones.
    if (!g.valid || slot < 0 || slot >= g.slotCount) return;
    const double x = SlotYearX(g, slot);
    const double top = g.plotBottom - g.plotHeight;
    const QPaintDevice* device = painter.device();
    // The same scale as DeviceScale: 1 up to 96 dpi, dpi / 96 above.
    const double scale = device && device->logicalDpiY() > 96 ? device->logicalDpiY() / 96.0 : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(YearMarkerColour(), 2 * scale));
    painter.drawLine(QPointF(x, top), QPointF(x, g.plotBottom));
    const double s = 5 * scale;
    QPolygonF triangle;
    // A triangle with its apex s above the plot's bottom and its base s below it, centred on the
    // marker.
    triangle << QPointF(x, g.plotBottom - s) << QPointF(x - s, g.plotBottom + s) << QPointF(x + s, g.plotBottom + s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(YearMarkerColour());
    painter.drawPolygon(triangle);
    painter.restore();
}

} // namespace tv::render
