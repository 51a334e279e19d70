// The Results folder ("schedule"): the projection's results list with the buttons that rerun
// it with other options, move through it, save it and print it.
#pragma once

#include "engine/Projection.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QTableView;

namespace tv::app {

class AppState;
class ScheduleDelegate;
class ScheduleModel;

class ResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPage(AppState& state, QWidget* parent = nullptr);

    // Shows the results list of the last plain run and scrolls it as the view mode says.
    void showLastRun();
    // Scrolls by the view mode: bottom, top or the chosen age at the top edge.
    void keepView();
    // Takes the banding preference and colour again (Shift+F12, the preferences) and repaints.
    void refreshBands();

    // The window's commands.
    void top();
    void bottom();
    void goTo();
    void runAgain();
    void runWithRandomAccountRates();
    void runWithRandomGroupRates();
    void toggleDetailedResults();
    void toggleShowAccounts();
    void editInitialValues();
    void save();
    void print();
    // A double click on a row: a year line jumps to its age, an event line opens its editor.
    void activateRow(int row);

    QTableView* list() const { return list_; }
    ScheduleModel* model() const { return model_; }
    QLineEdit* ageField() const { return age_; }
    // The first row fully visible.
    int topVisibleRow() const;
    int bottomVisibleRow() const;

    void setVisible(bool visible) override;

private:
    // Hidden by the main window while another folder is on screen.
    bool setAside() const;
    void rerun();
    void showAgeRow(int age);
    int startAge() const;
    int endAge() const;

    AppState& state_;
    QTableView* list_;
    ScheduleModel* model_;
    ScheduleDelegate* delegate_;
    QLineEdit* age_;
    QCheckBox* detailed_;
    QCheckBox* accounts_;
    // A projection finished while the page was out of sight.
    bool pending_ = false;
};

} // namespace tv::app
