// The scenario comparison (program bwcomp): two or more saved graphs or scenarios side by side.
// One chart shows the chosen figure (net worth unless another is chosen) of every scenario, one
// colour each; a table gives the figure of each at chosen ages and its difference from the first.
#pragma once

#include "charts/Comparison.h"

#include <QMainWindow>

#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tv::app {

class DescribedChartView;

class ScenarioComparison : public QMainWindow {
    Q_OBJECT

public:
    explicit ScenarioComparison(QWidget* parent = nullptr);

    // Adds a saved graph (any file the plot file reader takes) or a scenario (".RET" or its text
    // form ".json", projected on the spot). Problems are shown; false when nothing was added.
    bool AddFile(const std::filesystem::path& file);
    // The figure compared, by YearRow column.
    void SetFigure(int column);
    // Ages for the table as typed ("60, 65, 70-75"); false (and a message) when not a list of ages.
    bool SetAges(const std::string& text);

    const std::vector<charts::ComparedScenario>& scenarios() const { return scenarios_; }
    QTableWidget* table() const { return table_; }
    DescribedChartView* chart() const { return chart_; }

private:
    void addDialog();
    void refresh();

    std::vector<charts::ComparedScenario> scenarios_;
    int column_ = 6;
    std::vector<int> ages_;
    bool agesChosen_ = false;
    DescribedChartView* chart_ = nullptr;
    QTableWidget* table_ = nullptr;
    QComboBox* figure_ = nullptr;
    QLineEdit* agesEdit_ = nullptr;
};

} // namespace tv::app
