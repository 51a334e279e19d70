/*
 * Shows a saved graph in its own main window, with a tab bar over a single ChartPage. OpenFile
 * reads a plot file, replaces the shared figures, drops the zoom, rebuilds the tabs from the
 * account count and picks a starting tab. ShowTab then swaps in a new page that draws those
 * figures through the window's own session, so zoom and style carry across tabs. Printing lays a
 * heading into the page margins and paints the current page below it.
 */
#include "app/charts/GraphViewer.h"

#include "app/AppState.h"
#include "app/FolderLabels.h"
#include "app/charts/ChartPage.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "render/PageDrawing.h"
#include "render/QtText8.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::app {

GraphViewer::GraphViewer(QWidget* parent) : QMainWindow(parent), data_(std::make_shared<charts::ChartData>())
{
    setObjectName(QStringLiteral("graphViewer"));
    setWindowTitle(QStringLiteral("Tallyvale Graphs"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open..."), this, &GraphViewer::openDialog);
    open->setShortcut(QKeySequence::Open);
    QAction* printAction = file->addAction(QStringLiteral("&Print Current Graph..."), this, &GraphViewer::print);
    printAction->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setShortcut(QKeySequence::Quit);

    auto* central = new QWidget(this);
    area_ = new QVBoxLayout(central);
    area_->setContentsMargins(4, 4, 4, 4);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("graphTabs"));
    tabs_->setUsesScrollButtons(true);
    area_->addWidget(tabs_);
    setCentralWidget(central);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) ShowTab(index);
    });
    rebuildTabs();
    resize(960, 640);
}

void GraphViewer::rebuildTabs()
{
    // Stops currentChanged from firing while tabs are removed and re-added, so ShowTab is not run
    // for every passing index.
    QSignalBlocker block(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    std::vector<std::string> labels = FolderLabels(data_->accountCount(), true);
    // Tabs start at NetWorthFolder, so tab i is folder NetWorthFolder + i, which ShowTab relies
    // on.
    for (std::size_t i = NetWorthFolder; i < labels.size(); ++i) tabs_->addTab(QString::fromStdString(labels[i]));
}

bool GraphViewer::OpenFile(const std::filesystem::path& file)
{
    charts::PlotFileRead read = charts::ReadPlotFile(file);
    // A damaged but readable file raises a warning and still opens; a file with nothing read
    // raises a stop, and the window keeps what it showed.
    if (read.problem) {
        platform::ShowMessage(this, *read.problem, platform::Buttons::Ok,
                              read.file ? platform::Icon::Exclamation : platform::Icon::Stop);
    }
    if (!read.file) return false;
    data_ = std::make_shared<const charts::ChartData>(std::move(read.file->data));
    file_ = file;
    charts::RemoveZoom(session_.chart);
    session_.chart.kind = charts::ChartKind::NetWorth;
    setWindowTitle(QStringLiteral("Tallyvale Graphs - ") + QString::fromStdString(file.filename().string()) +
                   QStringLiteral(" - ") + render::QtFromText8(read.file->headings[0]));
    rebuildTabs();
    int kind = read.file->kind;
    // Kind 7 opens the groups tab, kinds 1..4 open tabs 0..3 (kind 3 gives tab 2), and anything
    // else opens the first tab; the min keeps the choice within the tabs that exist.
    int tab = kind == 7 ? GroupsFolder - NetWorthFolder : kind >= 1 && kind <= 4 ? kind - 1 : 0;
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(std::min(tab, tabs_->count() - 1));
    }
    // Called directly because the tab bar's signal was blocked while the index was set.
    ShowTab(tabs_->currentIndex());
    return true;
}

void GraphViewer::ShowTab(int index)
{
    int folder = NetWorthFolder + std::max(0, index);
    charts::AccountSpan span;
    if (folder >= FirstAccountChartFolder) {
        AccountRange r = AccountFolderRange(folder - FirstAccountChartFolder, data_->accountCount());
        // The account range is counted from 1 and the span from 0, so accounts 1..10 become span
        // 0..9.
        span = {r.first - 1, r.last - 1};
    }
    ChartSource source;
    // The source hands back the pointer it captured, the same one each time, so the page keeps
    // drawing the figures it was made with after another file replaces data_.
    auto data = data_;
    source.data = [data] { return data; };
    if (page_) {
        area_->removeWidget(page_);
        page_->hide();
        // The old page leaves the layout and is hidden at once, and is deleted later.
        page_->deleteLater();
    }
    page_ = new ChartPage(session_, source, folder, span, centralWidget());
    area_->addWidget(page_, 1);
    area_->activate();
    page_->show();
    page_->setFocus();
}

void GraphViewer::openDialog()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Open;
    request.title = "Open Graphs";
    request.types = platform::PlotFiles();
    if (auto file = platform::ChooseFile(this, request)) OpenFile(*file);
}

void GraphViewer::print()
{
    if (!page_) return;
    platform::PrintJob job;
    // Named after the chart and the saved graph's file; the file's name and the date head the page.
    const std::string chart = tabs_->currentIndex() >= 0 ? tabs_->tabText(tabs_->currentIndex()).toStdString() : "";
    job.documentName = platform::DocumentName(chart.empty() ? "Graph" : chart + " Graph", file_.string());
    job.pdfFolder = file_.parent_path();
    job.pageCount = 1;
    // An otherwise empty Scenario carries only the file's name into the page heading.
    Scenario named;
    named.fileName = file_.filename().string();
    const render::PageFurniture furniture = render::FurnitureOf(named, named.settings, LocalNow());
    job.drawPage = [this, &job, &furniture](QPainter& painter, int) {
        const QPaintDevice* d = painter.device();
        // Margins are divided by 1000 before scaling by dots per inch, so a margin of 1000 at 300
        // dpi is 300 device pixels.
        double dx = d->logicalDpiX() / 1000.0, dy = d->logicalDpiY() / 1000.0;
        QRectF r(job.setup.marginLeft * dx, job.setup.marginTop * dy,
                 d->width() - (job.setup.marginLeft + job.setup.marginRight) * dx,
                 d->height() - (job.setup.marginTop + job.setup.marginBottom) * dy);
        // The heading is drawn first, and the chart fills the rectangle it leaves.
        page_->paintPrinted(painter, render::DrawChartPageHeading(painter, r, furniture));
        return true;
    };
    platform::PrintPages(this, job);
}

} // namespace tv::app
