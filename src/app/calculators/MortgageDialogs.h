// The mortgage calculator and the accelerated mortgage payment analysis.
#pragma once

#include "model/PlanEvents.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tv::app {

class AppState;

class MortgageCalculatorDialog : public QDialog {
    Q_OBJECT
public:
    MortgageCalculatorDialog(AppState& state, QWidget* parent = nullptr);
    void accept() override;
    void reject() override;
    // Set when the dialog closed through "Use this mortgage in plan".
    bool usedInPlan() const { return usedInPlan_; }
    // The mortgage event the mortgage dialog opens with after "Use this mortgage in plan".
    plan::Event planMortgage() const;

private:
    bool calculate();
    void remember();
    AppState& state_;
    QLineEdit *amount_, *down_, *rate_, *years_, *payment_;
    bool usedInPlan_ = false;
};

class AcceleratedDialog : public QDialog {
    Q_OBJECT
public:
    // Without `mortgage` the dialog opens with the remembered inputs.
    AcceleratedDialog(AppState& state, const plan::Event* mortgage, QWidget* parent = nullptr);

private:
    bool calculate();
    AppState& state_;
    QLineEdit *amount_, *years_, *yearsLeft_, *rate_, *extra_, *investmentRate_, *taxRate_, *inflationRate_;
    QLineEdit *payment_, *totalPayments_, *totalInterest_;
    QLineEdit *paymentYears_, *acceleratedPayment_, *acceleratedTotalPayments_, *acceleratedTotalInterest_;
    QLineEdit* savings_;
    QLabel *extraShown_, *investedValue_, *investedYears_;
};

} // namespace tv::app
