/*
 * Serves a shared, read-only results list to the Qt views, one row per line across nine columns.
 * Year lines are split into cells for the display role, and other lines put their whole text in
 * column 1. The extra roles give the delegate the full line, whether it is a year line or red, and
 * the line's code. setResults resets the model so that views read everything again, and a null
 * pointer empties it.
 */
#include "app/results/ScheduleModel.h"

#include "app/results/ScheduleLines.h"
#include "render/QtText8.h"

namespace tv::app {

namespace {
const char* const Headings[ScheduleColumnCount] = {"Age",   "Investment", "Tax-Free",    "Retirement",
                                                   "Asset", "Equity",     "Liabilities", "Net Worth"};
// Journal lines carry account and event names in the records' 8-bit text.
QString Text(std::string_view s) { return render::QtFromText8(s); }
} // namespace

ScheduleModel::ScheduleModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScheduleModel::setResults(std::shared_ptr<const RunResults> results)
{
    // The reset brackets the pointer swap so that no view reads rows from a list that has been
    // replaced or released.
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

void ScheduleModel::clear()
{
    setResults(nullptr);
}

int ScheduleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !results_ ? 0 : results_->list.size();
}

int ScheduleModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ScheduleFillerColumn + 1;
}

std::string_view ScheduleModel::lineText(int row) const
{
    // An empty model or an out-of-range row gives an empty text here and LineOrdinary below, so
    // callers may pass any row.
    if (!results_ || row < 0 || row >= results_->list.size()) return {};
    return results_->list.lineText(row);
}

int ScheduleModel::lineCode(int row) const
{
    if (!results_ || row < 0 || row >= results_->list.size()) return LineOrdinary;
    return results_->list.line(row).code;
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !results_ || index.row() >= results_->list.size()) return {};
    const std::string_view line = lineText(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        if (IsYearLine(line)) {
            // The line is split again on every cell request. A year line with fewer cells than
            // columns shows blanks in the rest, the filler column included.
            const std::vector<std::string_view> cells = SplitYearLine(line);
            return index.column() < static_cast<int>(cells.size()) ? Text(cells[static_cast<std::size_t>(index.column())]) : QString();
        }
        return index.column() == 1 ? Text(line) : QString();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case LineTextRole: return Text(line);
    case YearLineRole: return IsYearLine(line);
    case RedLineRole: return IsRedLine(line);
    case LineCodeRole: return lineCode(index.row());
    default: return {};
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > ScheduleFillerColumn) return {};
    // The filler column has a blank heading and no alignment.
    if (section == ScheduleFillerColumn) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::DisplayRole) return QString::fromLatin1(Headings[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section == 0 ? Qt::AlignLeft : Qt::AlignRight));
    return {};
}

} // namespace tv::app
