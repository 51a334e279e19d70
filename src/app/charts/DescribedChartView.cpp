/*
 * Shows one fixed chart description and a value tip. setChart stores the chart and asks for a
 * repaint. Each paint fills the widget white, draws the chart and keeps the layout it returns. A
 * press uses that layout to check that it fell on the plot and to turn its height into a value,
 * which is drawn as a tip until the button is released.
 */
#include "app/charts/DescribedChartView.h"

#include "charts/AxisScale.h"
#include "render/ChartPainter.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv::app {

DescribedChartView::DescribedChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void DescribedChartView::setChart(charts::ChartDescription chart)
{
    chart_ = std::move(chart);
    update();
}

void DescribedChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    geometry_ = render::PaintChart(painter, QRectF(rect()), chart_);
    if (tip_.isEmpty()) return;
    QFontMetricsF fm(font());
    // The box's right edge sits one pixel right of the press, so the tip hangs below and to the
    // left of the pointer.
    QRectF box(tipAt_.x() + 1 - fm.horizontalAdvance(tip_) - 8, tipAt_.y() + 1, fm.horizontalAdvance(tip_) + 8, fm.height() + 4);
    // Keeps a wide tip near the left edge from running off the widget.
    box.moveLeft(std::max(0.0, box.left()));
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, tip_);
}

void DescribedChartView::mousePressEvent(QMouseEvent* event)
{
    QPointF p = event->position();
    if (!charts::InPlot(geometry_, p.x(), p.y())) return;
    float v = charts::ValueAtY(geometry_, p.y());
    tip_ = QString::fromStdString(charts::AxisLabelText(v, chart_.valueLabels));
    tipAt_ = p;
    update();
}

void DescribedChartView::mouseReleaseEvent(QMouseEvent*)
{
    if (tip_.isEmpty()) return;
    tip_.clear();
    update();
}

} // namespace tv::app
