// The scenario headers come before any Qt header: Qt's `slots` keyword macro would otherwise
// rewrite the scenario's field of that name.
#include "app/results/ScheduleModel.h"

#include "app/results/ScheduleDelegate.h"
#include "app/results/ScheduleLines.h"

#include <QPainter>
#include <QTableView>

namespace tv::app {

namespace {
constexpr int CellPadding = 4;
const QColor RuleColour(176, 176, 176);
const QColor Red(255, 0, 0);
} // namespace

ScheduleDelegate::ScheduleDelegate(QTableView* view, QObject* parent)
    : QStyledItemDelegate(parent), view_(view), band_(212, 216, 226)
{
}

void ScheduleDelegate::setBand(bool banding, QColor band)
{
    banding_ = banding;
    band_ = band;
}

void ScheduleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool year = index.data(ScheduleModel::YearLineRole).toBool();
    const bool red = index.data(ScheduleModel::RedLineRole).toBool();
    const int column = index.column();
    QRect cell = option.rect;
    // The last column reaches to the right edge so that long lines are never cut short.
    if (column == ScheduleFillerColumn) cell.setRight(std::max(cell.right(), view_->viewport()->width()));

    QColor background = selected ? option.palette.color(QPalette::Highlight)
                                 : (banding_ && index.row() % 2 == 1 ? band_ : QColor(Qt::white));
    QColor text = selected ? QColor(Qt::white) : (red ? Red : QColor(Qt::black));

    painter->save();
    // Nothing is drawn outside the cell: a neighbour repainted alone (a selection moving) must
    // not leave pieces of this cell's text behind.
    painter->setClipRect(cell);
    painter->fillRect(cell, background);
    painter->setPen(text);
    painter->setFont(option.font);
    if (year) {
        const QString value = index.data(Qt::DisplayRole).toString();
        const QRect inner = cell.adjusted(CellPadding, 0, -CellPadding, 0);
        painter->drawText(inner, Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight), value);
        painter->setPen(selected ? QColor(Qt::white) : RuleColour);
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    } else if (column >= 1) {
        // Each cell draws its own piece of the line, so a repaint of any one cell stays whole.
        const QString line = index.data(ScheduleModel::LineTextRole).toString();
        const int start = view_->columnViewportPosition(1) + CellPadding;
        const QRect span(start, cell.top(), std::max(cell.right(), view_->viewport()->width()) - start + 4000, cell.height());
        painter->drawText(span, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, line);
    }
    painter->restore();
}

} // namespace tv::app
