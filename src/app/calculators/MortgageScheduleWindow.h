// The "Mortgage Schedule" window ("moschedule"): the year-by-year schedule of the mortgage being
// entered in ten columns, with OK and Print.
#pragma once

#include "engine/MortgageSchedule.h"

#include <QDialog>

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
    std::vector<MortgageScheduleRow> rows_;
    QTableView* table_;
    QStandardItemModel* model_;
};

} // namespace tv::app
