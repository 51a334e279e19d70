// The folder tabs as the user sees them: one button per folder, in as many rows as the window's
// width needs, so that every folder (fourteen with fifty accounts) can be seen and clicked at any
// width. The tab bar behind them stays the one list of folders: its labels, its current index
// and its currentChanged signal.
#pragma once

#include <QWidget>

#include <vector>

class QTabBar;
class QToolButton;

namespace tv::app {

class FlowLayout;

class FolderTabRows : public QWidget {
    Q_OBJECT
public:
    FolderTabRows(QTabBar* folders, QWidget* parent = nullptr);

    // Takes the tab bar's labels and current folder again.
    void sync();

    // The button of folder `index`, or null.
    QToolButton* tabButton(int index) const;

private:
    QTabBar* folders_;
    FlowLayout* rows_;
    std::vector<QToolButton*> buttons_;
};

} // namespace tv::app
