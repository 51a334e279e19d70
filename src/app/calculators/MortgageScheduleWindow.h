// The "Mortgage Schedule" window ("moschedule"): the year-by-year schedule of the mortgage being
// entered in ten columns, with OK and Print.
#pragma once

#include "engine/MortgageSchedule.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QStandardItemModel;
class QTableView;

namespace tv::app {

class AppState;

class MortgageScheduleWindow : public QDialog {
    Q_OBJECT
public:
    MortgageScheduleWindow(AppState& state, const std::vector<MortgageScheduleRow>& rows,
                           QWidget* parent = nullptr);
    QTableView* table() const { return table_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void print();
    AppState& state_;
    QTableView* table_;
    QStandardItemModel* model_;
};

// Draws the lines of a page file (tab-separated columns) on a printed page within the margins,
// in a fixed-pitch font sized so that `lineCount` lines fill the page height.
void DrawTabbedPage(QPainter& painter, const std::vector<std::string>& lines, int marginLeft,
                    int marginTop, int marginRight, int marginBottom, int lineCount);

// The lines of page file `file` up to its end mark.
std::vector<std::string> ReadPageLines(const std::filesystem::path& file);

} // namespace tv::app
