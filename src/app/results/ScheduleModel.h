// The results schedule as a table model over the lines of a projection's results list: year
// lines become eight cells, other lines one text that the delegate draws across the row.
#pragma once

#include "engine/Projection.h"

#include <QAbstractTableModel>

#include <memory>

namespace tv::app {

// After the eight columns an unnamed one takes the rest of the width, and more when a text line
// is longer than the eight together: the list then scrolls sideways.
inline constexpr int ScheduleFillerColumn = 8;

class ScheduleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Roles beyond Qt's own.
    enum Role { LineTextRole = Qt::UserRole + 1, YearLineRole, RedLineRole, LineCodeRole };

    explicit ScheduleModel(QObject* parent = nullptr);

    // Shows the results list of this run (kept alive by the pointer).
    void setResults(std::shared_ptr<const RunResults> results);
    void clear();
    const RunResults* results() const { return results_.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The line as the projection wrote it.
    std::string_view lineText(int row) const;
    // The code given with the line (an event index 0..149 for event lines).
    int lineCode(int row) const;

private:
    std::shared_ptr<const RunResults> results_;
};

} // namespace tv::app
