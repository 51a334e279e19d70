// The trade-off analysis: three options compared over a number of periods, with its graph.
#pragma once

#include "calculators/TradeOff.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace tv::app {

class AppState;

class TradeOffDialog : public QDialog {
    Q_OBJECT
public:
    TradeOffDialog(AppState& state, QWidget* parent = nullptr);
    void accept() override;

private:
    // The fields read into the settings; nothing when a field holds no number.
    std::optional<TradeOffData> read();
    void showResults(const TradeOffResult& r);
    void calculate();
    void graph();

    AppState& state_;
    std::array<QLineEdit*, 3> names_{};
    std::array<QLineEdit*, 13> values_{};
    QCheckBox* useTax_;
    std::array<QLineEdit*, 3> results_{};
    std::array<QLineEdit*, 3> differences_{};
};

} // namespace tv::app
