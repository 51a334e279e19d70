// Draws the schedule's rows: bands, the selection, red flags in red, year lines as ruled cells
// and every other line as one text across the row from the "Investment" column.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QTableView;

namespace tv::app {

class ScheduleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ScheduleDelegate(QTableView* view, QObject* parent = nullptr);

    void setBand(bool banding, QColor band);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableView* view_;
    bool banding_ = true;
    QColor band_;
};

} // namespace tv::app
