// The inflation calculator, the effective yearly rate calculator and the taxes, inflation and
// your investment analysis.
#pragma once

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace tv::app {

class AppState;

class InflationDialog : public QDialog {
    Q_OBJECT
public:
    InflationDialog(AppState& state, QWidget* parent = nullptr);
    void accept() override;

private:
    bool calculate();
    AppState& state_;
    QLineEdit *startAge_, *endAge_, *rate_, *startAmount_, *amount_;
};

class EffectiveRateDialog : public QDialog {
    Q_OBJECT
public:
    // With `receiver` the dialog offers "Use This Effective Yearly Rate".
    EffectiveRateDialog(AppState& state, bool receiver, QWidget* parent = nullptr);
    void accept() override;
    // The rate text taken over with "Use This Effective Yearly Rate".
    const std::optional<QString>& takenRate() const { return taken_; }

private:
    bool calculate();
    void remember();
    AppState& state_;
    QLineEdit *nominal_, *other_, *result_;
    QButtonGroup* choices_;
    std::optional<QString> taken_;
};

class InvestmentDialog : public QDialog {
    Q_OBJECT
public:
    InvestmentDialog(AppState& state, QWidget* parent = nullptr);
    void accept() override;

private:
    bool calculate();
    void remember();
    AppState& state_;
    QLineEdit *amount_, *years_, *rateOfReturn_, *taxRate_, *inflationRate_;
    QLineEdit *yearsShown_, *taxShown_, *value_, *inflationShown_, *realValue_, *effective_;
};

} // namespace tv::app
