// The "Account Rate" dialog: the new rate a rate-change event gives an account.
#pragma once

#include "model/Scenario.h"

#include <QDialog>

class QLineEdit;

namespace tv::app {

class AccountRateDialog : public QDialog {
    Q_OBJECT
public:
    AccountRateDialog(Scenario& scenario, int accountIndex, QWidget* parent = nullptr);
    // Checks the rate and stores it in the account's current rate.
    void accept() override;

private:
    Scenario& scenario_;
    int index_;
    QLineEdit* rate_;
};

// Opens the dialog modally on the account at that position; true when a new rate was stored.
bool RunAccountRateDialog(QWidget* parent, Scenario& scenario, int accountIndex);

} // namespace tv::app
