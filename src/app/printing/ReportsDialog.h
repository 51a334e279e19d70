// The REPORTS window: a report of the last projection in a list (one column per field of its
// title line), the age of the selected row, OK, Print and, on the accounts/incoming/outgoing
// report, Print Selected Age.
#pragma once

#include "reports/Reports.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tv::app {

class AppState;
class MainWindow;

// The rows of a screen page file: the title line gives the column headings.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    // Reads the page file; false when it cannot be read.
    bool load(const std::filesystem::path& pageFile);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The row's fields joined by tabs, as its page file line.
    std::string line(int row) const;

private:
    std::vector<QString> headings_;
    std::vector<std::vector<std::string>> rows_; // page text of each cell
    int columns_ = 0;
};

class ReportsDialog : public QDialog {
    Q_OBJECT

public:
    ReportsDialog(AppState& state, ReportKind kind, QWidget* parent = nullptr);

    // Builds the screen pages of the report and fills the list. False (after its message) when
    // the pages cannot be built.
    bool rebuild();

    ReportKind kind() const { return kind_; }
    QTableView* table() const { return table_; }
    ReportTableModel* model() const { return model_; }
    QLineEdit* selectedAgeField() const { return ageField_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* printSelectedAgeButton() const { return printAge_; }

    // "Print": the print pages of the report, printed when there is at least one.
    void printReport();
    // "Print Selected Age": the items of the selected row's age.
    void printSelectedAge();

private:
    void selectionChanged();

    AppState& state_;
    ReportKind kind_;
    QLabel* title_ = nullptr;
    QTableView* table_ = nullptr;
    ReportTableModel* model_ = nullptr;
    QLineEdit* ageField_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* printAge_ = nullptr;
};

// Report commands 891-895 and 897-899: projects when the results are stale, then shows the
// report in its window (one at a time).
void ShowReportCommand(MainWindow& window, ReportKind kind);

} // namespace tv::app
