/*
 * Paints two simple folder pages wholly in paintEvent, with no child widgets. SplashPage draws the
 * start picture (sky, hills, a rising yellow line and two lines of text) inside the largest
 * centred square, scaling every length by that square's side. PlaceholderPage draws a bold title
 * and a grey detail line centred in bands measured from the page's height. Both fill the whole
 * widget white first and repaint from the current size alone, so a resize needs no stored state.
 */
#include "app/PlaceholderPage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tv::app {

SplashPage::SplashPage(QWidget* parent) : QWidget(parent)
{
    // The fixed object name lets the splash page be found by name among the folder pages.
    setObjectName(QStringLiteral("splash"));
}

// The start picture fills the largest centred square.
void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // For an 800 x 600 page, side is 600 and the square starts at x 100, y 0, leaving white bands
    // left and right.
    int side = std::min(width(), height());
    QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QLinearGradient sky(square.topLeft(), square.bottomLeft());
    sky.setColorAt(0, QColor(30, 70, 140));
    sky.setColorAt(1, QColor(120, 170, 220));
    p.fillRect(square, sky);

    // A rising line of savings over the horizon.
    QPainterPath hills;
    hills.moveTo(square.left(), square.bottom());
    // The horizon starts at 78% of the side, and the curve's control points keep the green between
    // about 68% and 86% of the way down.
    hills.lineTo(square.left(), square.top() + side * 0.78);
    hills.cubicTo(square.left() + side * 0.3, square.top() + side * 0.68, square.left() + side * 0.6,
                  square.top() + side * 0.86, square.right(), square.top() + side * 0.72);
    hills.lineTo(square.right(), square.bottom());
    p.fillPath(hills, QColor(40, 120, 70));

    // The line thickens with the picture: side 600 gives 7.5 pixels, and it never goes below 2.
    QPen trend(QColor(250, 210, 80), std::max(2.0, side / 80.0));
    trend.setCapStyle(Qt::RoundCap);
    p.setPen(trend);
    QPolygonF line;
    // Nine points run from 12% to 88% of the side across; y climbs faster as i grows, from 0.70 of
    // the side at i 0 to 0.70 − 0.28 − 0.08 = 0.34 at i 8.
    for (int i = 0; i <= 8; ++i) {
        double x = square.left() + side * (0.12 + 0.095 * i);
        double y = square.top() + side * (0.70 - 0.035 * i * i / 8.0 - 0.01 * i);
        line << QPointF(x, y);
    }
    p.drawPolyline(line);

    QFont title = font();
    // Integer division: side 600 gives 66 pixels, and small pages keep at least 12.
    title.setPixelSize(std::max(12, side / 9));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(square.left(), square.top() + side * 0.08, side, side * 0.16), Qt::AlignCenter,
               QStringLiteral("Tallyvale"));
    QFont sub = font();
    sub.setPixelSize(std::max(9, side / 24));
    p.setFont(sub);
    p.drawText(QRectF(square.left(), square.top() + side * 0.24, side, side * 0.08), Qt::AlignCenter,
               QStringLiteral("Retirement and financial planning"));
}

PlaceholderPage::PlaceholderPage(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent), title_(title), detail_(detail)
{
    // The title doubles as the object name, so each placeholder can be found by its folder's
    // title.
    setObjectName(title);
}

void PlaceholderPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    p.setFont(heading);
    p.setPen(QColor(40, 40, 48));
    // The title sits in the band from 35% to 45% of the height, and the detail in the band just
    // below it, from 45% to 55%.
    QRectF top(0, height() * 0.35, width(), height() * 0.1);
    p.drawText(top, Qt::AlignCenter, title_);
    p.setFont(font());
    p.setPen(QColor(110, 110, 120));
    p.drawText(QRectF(0, top.bottom(), width(), height() * 0.1), Qt::AlignCenter, detail_);
}

} // namespace tv::app
