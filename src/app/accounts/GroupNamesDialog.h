// The group names dialog: ten account groups, each with an optional random-rate range.
#pragma once

#include "model/Scenario.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;

namespace tv::app {

class GroupNamesDialog : public QDialog {
    Q_OBJECT
public:
    // `help` opens the help file; without it the dialog has no Help button.
    explicit GroupNamesDialog(Scenario& scenario, QWidget* parent = nullptr, std::function<void()> help = {});

    // Stores the rows one by one; a rejected rate keeps the rows before it stored and the
    // dialog open.
    void accept() override;

    QLineEdit* nameField(int row) const { return names_[row]; }
    QLineEdit* minField(int row) const { return mins_[row]; }
    QLineEdit* maxField(int row) const { return maxes_[row]; }

private:
    Scenario& scenario_;
    std::array<QLineEdit*, GroupCount> names_{};
    std::array<QLineEdit*, GroupCount> mins_{};
    std::array<QLineEdit*, GroupCount> maxes_{};
};

// Opens the dialog modally; true when all ten rows were stored (the caller marks the scenario
// modified and the results stale).
bool RunGroupNamesDialog(QWidget* parent, Scenario& scenario, std::function<void()> help = {});

} // namespace tv::app
