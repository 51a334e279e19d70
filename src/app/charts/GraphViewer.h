// The graph viewer: a window of its own (program bwplot3) that opens a saved graph (".BWP") or
// the live plot information file and shows its charts in the same chart window as the program's
// chart folders, one tab per chart.
#pragma once

#include "app/charts/ChartSession.h"
#include "charts/PlotFile.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>

class QTabBar;
class QVBoxLayout;

namespace tv::app {

class ChartPage;

class GraphViewer : public QMainWindow {
    Q_OBJECT

public:
    explicit GraphViewer(QWidget* parent = nullptr);

    // Reads the file and shows its charts; a damaged file shows what could be read after saying
    // what was wrong, a file with nothing readable only the message. False when nothing was read.
    bool OpenFile(const std::filesystem::path& file);
    // Shows the chart of tab `index` (0 net worth ... 4 groups, 5.. the account charts).
    void ShowTab(int index);

    QTabBar* tabs() const { return tabs_; }
    ChartPage* page() const { return page_; }
    const charts::ChartData* data() const { return data_.get(); }

private:
    void openDialog();
    void print();
    void rebuildTabs();

    ChartSession session_;
    std::filesystem::path file_;
    std::shared_ptr<const charts::ChartData> data_;
    QTabBar* tabs_ = nullptr;
    QVBoxLayout* area_ = nullptr;
    ChartPage* page_ = nullptr;
};

} // namespace tv::app
