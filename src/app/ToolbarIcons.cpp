/*
 * Draws every toolbar picture and the application icon with QPainter when they are asked for, with
 * no image files. Draw and its helpers work in 16 x 16 units. Render and PaintAppIcon scale the
 * painter, so the same drawing serves any pixel size. ToolbarIcon and AppIcon gather several sizes
 * into one QIcon, and Qt picks the closest one. Coordinates ending in .5 put a one-unit pen on a
 * single pixel column at size 16. An image number Draw does not know yields a fully transparent
 * icon.
 */
#include "app/ToolbarIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace tv::app {

namespace {

// Every picture is drawn on a 16 x 16 grid; the painter is scaled for larger sizes.
const QColor Ink(40, 40, 48);
const QColor Paper(255, 255, 255);
const QColor Blue(40, 100, 200);
const QColor Green(30, 150, 60);
const QColor Red(200, 50, 40);
const QColor Yellow(240, 190, 60);
const QColor Grey(150, 150, 160);

// Round joins and caps give the short strokes of these small pictures soft ends instead of square
// ones.
QPen Line(const QColor& colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The sheet's top right corner is cut 3 units in each direction, and the fold is drawn as a
// separate polyline over it.
void Page(QPainter& p, QRectF r = QRectF(3.5, 1.5, 9, 13))
{
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - 3, r.top()) << QPointF(r.right(), r.top() + 3)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(Line(Ink));
    p.setBrush(Paper);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF() << QPointF(r.right() - 3, r.top()) << QPointF(r.right() - 3, r.top() + 3)
                               << QPointF(r.right(), r.top() + 3));
}

// Lines are 2 units apart: four lines from top 5.5 lie at 5.5, 7.5, 9.5 and 11.5.
void TextLines(QPainter& p, double left, double top, double width, int count)
{
    p.setPen(Line(Grey));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + 2 * i), QPointF(left + width, top + 2 * i));
}

// A blue body with a white band over its top 40% and a grey band over its bottom 35%, each band
// inset from the sides.
void Disk(QPainter& p, QRectF r = QRectF(2.5, 2.5, 11, 11))
{
    p.setPen(Line(Ink));
    p.setBrush(Blue);
    p.drawRoundedRect(r, 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(r.left() + 2, r.top(), r.width() - 4, r.height() * 0.4));
    p.setBrush(QColor(210, 210, 220));
    p.drawRect(QRectF(r.left() + 2.5, r.bottom() - r.height() * 0.35, r.width() - 5, r.height() * 0.35));
}

// u is the unit direction and n its normal, so each barb runs 3 units back and 3 across, 45
// degrees either side at any angle. For (8,1.5) to (8,10), u is (0,1), n is (−1,0) and the barbs
// end at (5,7) and (11,7). A zero-length arrow stops before dividing by its length.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 2.0)
{
    p.setPen(Line(colour, width));
    p.drawLine(from, to);
    QPointF d = to - from;
    double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    QPointF u = d / len;
    QPointF n(-u.y(), u.x());
    double head = 3.0;
    p.drawLine(to, to - u * head + n * head);
    p.drawLine(to, to - u * head - n * head);
}

// The sheet on top, the grey body and the output sheet overlap in drawing order, and the green dot
// marks the power light.
void Printer(QPainter& p)
{
    p.setPen(Line(Ink));
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(190, 190, 200));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 5.5), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Line(Green));
    p.drawPoint(QPointF(12.5, 8.5));
}

// Axes run along the left and bottom edges. Three bars take 45%, 80% and 60% of the height less
// one unit, each a third of the width less two. For a 10-unit square, w is about 2.67 and the
// heights are 4.05, 7.2 and 5.4.
void Bars(QPainter& p, QRectF r)
{
    p.setPen(Line(Ink));
    p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
    const QColor colours[] = {Blue, Green, Red};
    const double heights[] = {0.45, 0.8, 0.6};
    double w = (r.width() - 2) / 3.0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        double h = (r.height() - 1) * heights[i];
        p.setBrush(colours[i]);
        p.drawRect(QRectF(r.left() + 1 + i * w + 0.5, r.bottom() - h, w - 1, h));
    }
}

// The roof's base lies at 45% of the height; the wall is inset 2 units each side and the door is 3
// wide and 30% tall, centred.
void House(QPainter& p, QRectF r = QRectF(1.5, 1.5, 13, 13))
{
    double mid = r.center().x();
    double roofBase = r.top() + r.height() * 0.45;
    p.setPen(Line(Ink));
    p.setBrush(Paper);
    p.drawRect(QRectF(r.left() + 2, roofBase, r.width() - 4, r.bottom() - roofBase));
    p.setBrush(Red);
    p.drawPolygon(QPolygonF() << QPointF(r.left(), roofBase) << QPointF(mid, r.top())
                              << QPointF(r.right(), roofBase));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(mid - 1.5, r.bottom() - r.height() * 0.3, 3, r.height() * 0.3));
}

// The font's pixel size is the box height truncated to whole units; if the named family is
// missing, Qt substitutes another font.
void Glyph(QPainter& p, const QString& text, QRectF r, const QColor& colour, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(r.height()));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The outline is a darker shade of the same fill, so both circle pictures share one shape.
void Circle(QPainter& p, const QColor& fill)
{
    p.setPen(Line(fill.darker(130)));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

// The numbers match the case comments below; any other number draws nothing.
void Draw(QPainter& p, int image)
{
    switch (image) {
    // Three crossing strokes at the lower right draw a spark over the page.
    case 0: // new scenario
        Page(p);
        p.setPen(Line(Yellow.darker(120), 1.5));
        p.drawLine(QPointF(11, 10), QPointF(15, 14));
        p.drawLine(QPointF(15, 10), QPointF(11, 14));
        p.drawLine(QPointF(13, 9.5), QPointF(13, 14.5));
        break;
    case 1: // open
        p.setPen(Line(Ink));
        p.setBrush(Yellow.darker(115));
        p.drawPolygon(QPolygonF() << QPointF(1.5, 3.5) << QPointF(6, 3.5) << QPointF(7.5, 5)
                                  << QPointF(13.5, 5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5));
        p.setBrush(Yellow);
        p.drawPolygon(QPolygonF() << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15.5, 7.5)
                                  << QPointF(13.5, 13.5));
        break;
    case 2: // save
        Disk(p);
        break;
    case 3: // save as
        Disk(p, QRectF(1.5, 1.5, 10, 10));
        p.setPen(Line(Ink, 1));
        p.setBrush(Yellow);
        // A yellow pencil lies diagonally across the corner of a smaller disk.
        p.drawPolygon(QPolygonF() << QPointF(8, 13) << QPointF(14, 7) << QPointF(15.5, 8.5)
                                  << QPointF(9.5, 14.5) << QPointF(7.5, 15));
        break;
    case 4: // import
        p.setPen(Line(Ink));
        p.setBrush(QColor(220, 220, 230));
        p.drawRect(QRectF(1.5, 10.5, 13, 4));
        Arrow(p, QPointF(8, 1.5), QPointF(8, 10), Green);
        break;
    case 5: // export
        p.setPen(Line(Ink));
        p.setBrush(QColor(220, 220, 230));
        p.drawRect(QRectF(1.5, 10.5, 13, 4));
        Arrow(p, QPointF(8, 10), QPointF(8, 1.5), Blue);
        break;
    case 6: // write accounts
        Page(p, QRectF(1.5, 1.5, 9, 13));
        TextLines(p, 3.5, 5.5, 4, 4);
        Arrow(p, QPointF(12.5, 3), QPointF(12.5, 14), Blue, 1.8);
        break;
    case 7: // read accounts
        Page(p, QRectF(5.5, 1.5, 9, 13));
        TextLines(p, 7.5, 5.5, 4, 4);
        Arrow(p, QPointF(3.5, 14), QPointF(3.5, 3), Green, 1.8);
        break;
    case 8: // print results
        Printer(p);
        p.setPen(Line(Grey));
        p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
        break;
    case 9: // save graphs
        // A small disk overlaps the bottom right of the bar chart and is drawn after it, so it
        // sits on top.
        Bars(p, QRectF(1.5, 1.5, 10, 10));
        Disk(p, QRectF(8.5, 8.5, 7, 7));
        break;
    case 10: // print graph
        Printer(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRect(QRectF(6, 3.5, 1.2, 2.5));
        p.setBrush(Red);
        p.drawRect(QRectF(8, 2.5, 1.2, 3.5));
        break;
    case 11: // graph window
        p.setPen(Line(Ink));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 2.5));
        p.setPen(Line(Red, 1.5));
        p.drawPolyline(QPolygonF() << QPointF(3, 13) << QPointF(6, 9) << QPointF(9, 11) << QPointF(13, 6));
        break;
    case 12: // help
        Circle(p, Blue);
        Glyph(p, QStringLiteral("?"), QRectF(2, 2, 12, 12), Paper);
        break;
    case 13: // mortgage
        House(p);
        break;
    case 14: // refinance
        House(p, QRectF(0.5, 0.5, 11, 11));
        Arrow(p, QPointF(9, 14.5), QPointF(15, 14.5), Green, 1.5);
        Arrow(p, QPointF(14.5, 14.5), QPointF(14.5, 9), Green, 1.5);
        break;
    case 15: // accelerated mortgage
        House(p, QRectF(0.5, 0.5, 11, 11));
        p.setPen(Line(Green, 1.6));
        p.drawPolyline(QPolygonF() << QPointF(8.5, 10.5) << QPointF(11, 13) << QPointF(8.5, 15.5));
        p.drawPolyline(QPolygonF() << QPointF(12, 10.5) << QPointF(14.5, 13) << QPointF(12, 15.5));
        break;
    case 16: // inflation
        Glyph(p, QStringLiteral("$"), QRectF(0, 2, 10, 13), Green);
        Arrow(p, QPointF(12.5, 14.5), QPointF(12.5, 2), Red, 1.8);
        break;
    case 17: // taxes, inflation and investment
        Glyph(p, QStringLiteral("%"), QRectF(0, 1, 16, 14), Blue);
        break;
    case 18: // trade-off
        p.setPen(Line(Ink, 1.2));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        p.drawLine(QPointF(2, 4.5), QPointF(14, 3));
        p.setBrush(Yellow);
        // Qt angles are in sixteenths of a degree: starting at 180 degrees and sweeping 180
        // degrees counter-clockwise gives the lower half-circle of each pan.
        p.drawChord(QRectF(0.5, 4, 5, 5), 180 * 16, 180 * 16);
        p.drawChord(QRectF(10.5, 2.5, 5, 5), 180 * 16, 180 * 16);
        break;
    case 19: // compare scenarios
        Page(p, QRectF(1.5, 1.5, 8, 11));
        Page(p, QRectF(6.5, 4.5, 8, 11));
        TextLines(p, 8.5, 8.5, 3.5, 3);
        break;
    case 20: // desktop calculator
        p.setPen(Line(Ink));
        p.setBrush(QColor(200, 200, 210));
        p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(4, 2, 8, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        // A 3 x 3 keypad on a 2.8-unit pitch, spanning x 4.2 to 11.6 and y 7 to 14.4.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) p.drawRect(QRectF(4.2 + col * 2.8, 7 + row * 2.8, 1.8, 1.8));
        break;
    case 21: // about
        Circle(p, Green);
        Glyph(p, QStringLiteral("i"), QRectF(2, 2, 12, 12), Paper);
        break;
    case 22: // effective rate
        Glyph(p, QStringLiteral("%"), QRectF(0, 3, 11, 12), Blue);
        Arrow(p, QPointF(9, 7), QPointF(15, 1.5), Green, 1.5);
        break;
    case 23: // credit card
        p.setPen(Line(Ink));
        p.setBrush(QColor(90, 140, 210));
        p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawRect(QRectF(0.5, 5.5, 15, 2));
        p.setBrush(Yellow);
        p.drawRect(QRectF(2.5, 9, 3, 2.5));
        break;
    default:
        break;
    }
}

// The transparent fill lets the toolbar's background show around the picture; size 24 scales by
// 1.5, so one unit becomes 1.5 pixels.
QPixmap Render(int image, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    Draw(p, image);
    return pixmap;
}

// Intersecting the ground with the rounded tile keeps the green inside the tile's rounded bottom
// corners.
void DrawAppIcon(QPainter& p)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QPainterPath ground;
    ground.addRect(QRectF(0.5, 11, 15, 4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 70, 140));
    p.drawPath(tile);
    p.setBrush(QColor(40, 120, 70));
    p.drawPath(tile.intersected(ground));
    p.setPen(Line(QColor(250, 210, 80), 1.6));
    p.drawPolyline(QPolygonF() << QPointF(2.5, 10) << QPointF(6, 8) << QPointF(9, 8.5) << QPointF(13.5, 3));
}

} // namespace

// save and restore leave the caller's transform and render hints as they were, so this can paint
// into any painter at any size.
void PaintAppIcon(QPainter& painter, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    DrawAppIcon(painter);
    painter.restore();
}

QIcon AppIcon()
{
    QIcon icon;
    // These pixel sizes cover the common window, taskbar and dock icon sizes.
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintAppIcon(p, size);
        // Painting is ended before the pixmap is handed to the icon; otherwise the painter would
        // still be active on it until the end of the loop pass.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ToolbarIcon(int image)
{
    QIcon icon;
    // Render's own painter is destroyed as it returns, so each pixmap is finished before it is
    // added.
    for (int size : {16, 20, 24, 32, 48, 64}) icon.addPixmap(Render(image, size));
    return icon;
}

} // namespace tv::app
