// The "Refinance Analysis" dialog and its "Show Details" window ("raschedule").
#pragma once

#include "calculators/Refinance.h"
#include "model/PlanEvents.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace tv::app {

class AppState;

class RefinanceDialog : public QDialog {
    Q_OBJECT
public:
    // `mortgage` is the mortgage being entered (at `mortgageIndex` of the event table, or at the
    // event count for a copy not yet in the plan) when the dialog is opened from the mortgage
    // dialog; null from the menu, where "Create This Refinance Event" refinances the plan's
    // mortgage with the figures typed as the existing one.
    RefinanceDialog(AppState& state, plan::Event* mortgage, int mortgageIndex, QWidget* parent = nullptr);
    void accept() override;
    // The index of the event "Create This Refinance Event" added.
    std::optional<int> createdEvent() const { return created_; }

    RefinanceInput input() const;

private:
    bool analyse(RefinanceMode mode);
    void fieldLeft(RefinanceField field);
    void createEvent();
    void showGraph();

    AppState& state_;
    plan::Event* mortgage_;
    int mortgageIndex_;
    std::optional<int> created_;
    QLineEdit *startAge_, *amount_, *rate_, *years_, *paymentO_;
    QLineEdit *refinanceAge_, *refinancedAmount_, *cashOut_, *newRate_, *newYears_, *paymentR_;
    QLineEdit *closingCosts_, *points_;
    QCheckBox *cashOutAsSavings_, *includeClosingCosts_, *includePoints_;
    QLineEdit *resultAmount_, *totalCosts_, *breakEven_, *taxRate_, *savingsRate_;
};

// The comparison year by year: the age column and the nine value columns, with OK and Graph.
class RefinanceDetailsWindow : public QDialog {
    Q_OBJECT
public:
    RefinanceDetailsWindow(const std::vector<RefinanceDetailRow>& rows, std::function<void()> graph,
                           QWidget* parent = nullptr);
    QTableView* table() const { return table_; }

private:
    QTableView* table_;
    QStandardItemModel* model_;
};

} // namespace tv::app
