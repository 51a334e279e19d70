// The "Mortgage Schedule" window ("moschedule"): the year-by-year schedule of the mortgage being
// entered in ten columns, or payment by payment with "Show monthly payments", with OK and Print.
#pragma once

#include "engine/MortgageSchedule.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QStandardItemModel;
class QTableView;

namespace tv::app {

class AppState;

class MortgageScheduleWindow : public QDialog {
    Q_OBJECT
public:
    // `months` is the same schedule payment by payment, shown when "Show monthly payments" is ticked.
    MortgageScheduleWindow(AppState& state, const std::vector<MortgageScheduleRow>& rows,
                           const std::vector<MortgageMonthRow>& months, QWidget* parent = nullptr);
    QTableView* table() const { return table_; }
    QCheckBox* monthlyBox() const { return monthly_; }

protected:
    // The columns follow the list's own width (known only once the layout has placed it).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void print();
    void fill();
    void fitColumns();
    AppState& state_;
    std::vector<MortgageScheduleRow> rows_;
    std::vector<MortgageMonthRow> months_;
    QCheckBox* monthly_;
    QTableView* table_;
    QStandardItemModel* model_;
};

} // namespace tv::app
