#include "app/MainWindow.h"

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/FolderLabels.h"
#include "app/FolderPages.h"
#include "app/FolderTabRows.h"
#include "app/ToolbarIcons.h"
#include "app/results/ResultsPage.h"
#include "app/editing/BudgetMenu.h"
#include "app/editing/PlanDialogs.h"
#include "app/charts/ChartSession.h"
#include "app/montecarlo/LiveProbability.h"
#include "model/Preferences.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QFile>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::app {

namespace {

// The toolbar's buttons in order (0: a gap); each button's picture and tip are the command's.
constexpr int ToolbarLayout[] = {
    cmd::New,        cmd::Open,          cmd::Save,              cmd::SaveAs,      0,
    cmd::ImportAccounts, cmd::ExportResults, cmd::SaveAccounts, cmd::ReadAccounts, 0,
    cmd::PrintResults, 0,
    cmd::SaveGraphs, cmd::PrintGraph, cmd::GraphWindow, 0,
    cmd::MortgageCalculator, cmd::RefinanceAnalysis, cmd::AcceleratedMortgage, cmd::InflationCalculator,
    cmd::TaxInflationInvestment, cmd::TradeOff, cmd::CompareScenarios, cmd::EffectiveRate, cmd::CreditCardPayoff,
    cmd::PlatformCalculator, cmd::About, 0,
    cmd::HelpContents,
};

bool IsChartFolder(int folder)
{
    return folder >= NetWorthFolder;
}

// Print Current Graph prints the chart folder shown, or the Summary's charts (once the Summary
// shows them rather than the start-up page).
bool HasGraphToPrint(int folder, bool summaryShown)
{
    return (folder == SummaryFolder && summaryShown) || IsChartFolder(folder);
}

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Brightwick Tallyvale"));
    setWindowIcon(AppIcon());

    BuildMenus();
    BuildToolbar();
    BuildAccelerators();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    folderControl_ = new QTabBar(central);
    folderControl_->setObjectName(QStringLiteral("FolderControl"));
    folderControl_->setExpanding(false);
    folderControl_->setUsesScrollButtons(true);
    folderControl_->setDrawBase(true);
    folderControl_->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(folderControl_);
    // The folders are shown in rows of buttons that wrap at the window's width; the tab bar
    // keeps the list of folders and the current one.
    folderControl_->hide();
    folderRows_ = new FolderTabRows(folderControl_, central);
    layout->addWidget(folderRows_);
    pageArea_ = new QWidget(central);
    pageLayout_ = new QVBoxLayout(pageArea_);
    pageLayout_->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(pageArea_, 1);
    setCentralWidget(central);
    setMinimumSize(600, 300);

    RebuildFolderTabs();
    connect(folderControl_, &QTabBar::currentChanged, this, &MainWindow::OnTabChanged);
    connect(&state_, &AppState::folderRefreshRequested, this, &MainWindow::FolderRefresh);
    statusBar()->addPermanentWidget(new LiveProbability(state_, this));
    connect(&state_, &AppState::commandRequested, this, &MainWindow::DispatchCommand);
    // Another scenario in memory: every page is built again from it.
    connect(&state_, &AppState::scenarioReplaced, this, [this] {
        DropPages();
        EnableScenarioCommands(true);
        SetTitleFor(state_.scenario.fileName);
    });
    // Unsaved changes show as "*" before the scenario's name, as other desktop programs do.
    connect(&state_, &AppState::scenarioModifiedChanged, this, [this] { ShowTitle(); });
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::folderRows() const
{
    return folderRows_;
}

QAction* MainWindow::AddItem(QMenu* menu, int id)
{
    const CommandAction* command = FindCommandAction(id);
    QAction* action = menu->addAction(MenuCaption(*command));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
    actions_.emplace(id, action);
    return action;
}

// The items of `ids` in order; 0 is a separator.
void MainWindow::AddItems(QMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (id == 0) menu->addSeparator();
        else AddItem(menu, id);
    }
}

void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("retiremenu"));

    // The top-level titles carry no mnemonic: Alt with a letter belongs to the accelerators.
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    fileMenu_ = file;
    AddItems(file, {cmd::New, cmd::Open, 0, cmd::Save, cmd::SaveAs, 0, cmd::ImportAccounts, cmd::ImportAssistant,
                    cmd::UpdateAssistant, cmd::ExportResults, 0, cmd::SaveAccounts, cmd::ReadAccounts,
                    cmd::ReIndexAccounts, 0, cmd::SaveGraphs, 0, cmd::Exit, 0});
    aboutAction_ = AddItem(file, cmd::About);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // Undo and redo name the change they take back ("Undo Add Deposit").
    QAction* undo = state_.UndoStack()->createUndoAction(edit, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = state_.UndoStack()->createRedoAction(edit, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    AddItems(edit, {cmd::InitialValues, cmd::GroupNames, cmd::AddAccount});
    QMenu* events = edit->addMenu(QStringLiteral("Add Event To Scenario"));
    // The plan's single allocation and distribution settings, otherwise reached only through the
    // Scenario folder's Add button, after a separator.
    AddItems(events, {cmd::AddWithdrawal, cmd::AddDeposit, cmd::AddLoan, cmd::AddCreditCard, cmd::AddMortgage,
                      cmd::AddTransfer, cmd::AddFundamentals, 0, cmd::AddAssetAllocation, cmd::AddRmd});
    // The budgets by name, checked while active.
    QMenu* budgets = edit->addMenu(QStringLiteral("&Budgets"));
    budgets->setObjectName(QStringLiteral("budgets"));
    std::vector<QAction*> budgetEntries;
    for (int b = 0; b < BudgetCount; ++b) budgetEntries.push_back(AddItem(budgets, cmd::BudgetFirst + b));
    KeepBudgetMenuInStep(state_, budgetEntries);
    connect(budgets, &QMenu::aboutToShow, this, [this, budgetEntries] { ShowBudgetsInMenu(state_, budgetEntries); });
    AddItem(edit, cmd::Preferences);

    QMenu* tools = bar->addMenu(QStringLiteral("Tools/Aids"));
    AddItems(tools, {cmd::MortgageCalculator, cmd::RefinanceAnalysis, cmd::AcceleratedMortgage, cmd::InflationCalculator,
                     cmd::TaxInflationInvestment, cmd::TradeOff, cmd::CompareScenarios, cmd::EffectiveRate,
                     cmd::CreditCardPayoff, cmd::MonteCarlo, 0, cmd::PlatformCalculator});

    // "Print Pre&view" (890) is taken out of this menu at start-up; its accelerator stays.
    // The report windows (891-899) need a way in: one item per report.
    QMenu* reports = bar->addMenu(QStringLiteral("Reports"));
    AddItems(reports, {cmd::PrintResults, 0, cmd::ReportNetWorth, cmd::ReportIncoming, cmd::ReportOutgoing,
                       cmd::ReportAccounts, cmd::ReportGroups, cmd::ReportIncomingEvents, cmd::ReportOutgoingEvents,
                       cmd::ReportAccountsFlows, 0, cmd::PageSetup, 0, cmd::ReportOptions});

    QMenu* graphs = bar->addMenu(QStringLiteral("Graphs"));
    AddItems(graphs, {cmd::GraphWindow, 0, cmd::SaveGraphs, 0, cmd::PrintGraphMenu, cmd::PrintGraphSummary, 0,
                      cmd::PageSetup, 0});
    // A preference of the chart window: round value steps and high-contrast colours by default,
    // the original ten-step scaling and colour table when checked; kept with the preferences, so
    // the next session draws the same way.
    QAction* classic = graphs->addAction(QStringLiteral("Classic Chart Scaling"));
    classic->setObjectName(QStringLiteral("classicChartScaling"));
    classic->setCheckable(true);
    ChartSessionOf(state_).chart.classicLook = ClassicChartScaling(state_.Preferences);
    classic->setChecked(ChartSessionOf(state_).chart.classicLook);
    connect(classic, &QAction::toggled, this, [this](bool on) {
        ChartSessionOf(state_).chart.classicLook = on;
        SetClassicChartScaling(state_.Preferences, on);
        if (QWidget* page = centralWidget()) page->update();
        for (QWidget* w : findChildren<QWidget*>()) if (w->isVisible()) w->update();
    });

    QMenu* tips = bar->addMenu(QStringLiteral("Quick Tips"));
    AddItems(tips, {cmd::TipImporting, cmd::TipExporting, cmd::TipSummaryFolder, cmd::TipAccountsFolder,
                    cmd::TipResultsFolder, cmd::TipGraphs, cmd::TipPrinting, cmd::TipLighterBanding,
                    cmd::TipSummaryInformation});

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    AddItems(help, {cmd::HelpContents, cmd::DownloadManual, cmd::ContactByEmail, cmd::HelpOnHelp});
}

void MainWindow::BuildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("toolbar990"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    for (int id : ToolbarLayout) {
        if (id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        const CommandAction* command = FindCommandAction(id);
        const QString tip = QString::fromLatin1(command->tooltip);
        QAction* action = toolbar_->addAction(ToolbarIcon(command->toolbarImage), tip);
        action->setToolTip(tip);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
        actions_.emplace(id, action);
    }
}

void MainWindow::BuildAccelerators()
{
    for (const CommandAction& command : CommandActions()) {
        if (!HasAccelerator(command)) continue;
        auto* shortcut = new QShortcut(QKeySequence(command.key), this);
        const int id = command.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { Accelerator(id); });
    }
}

// An accelerator of a greyed menu item does nothing, as the item itself does.
void MainWindow::Accelerator(int id)
{
    auto [first, last] = actions_.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (!it->second->isEnabled()) return;
    DispatchCommand(id);
}

std::vector<QAction*> MainWindow::actionsFor(int id) const
{
    std::vector<QAction*> found;
    auto [first, last] = actions_.equal_range(id);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    return found;
}

void MainWindow::EnableScenarioCommands(bool on)
{
    state_.ScenarioOpen = on;
    for (auto& [id, action] : actions_) {
        const CommandAction* command = FindCommandAction(id);
        if (!command || !command->needsScenario) continue;
        bool graphPrint = id == cmd::PrintGraph || id == cmd::PrintGraphMenu;
        action->setEnabled(on && (!graphPrint || HasGraphToPrint(state_.CurrentFolder, state_.SummaryUnlocked())));
    }
}

void MainWindow::RebuildRecentMenu()
{
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        actions_.erase(std::find_if(actions_.begin(), actions_.end(),
                                    [action](const auto& entry) { return entry.second == action; }));
        action->deleteLater();
    }
    recentActions_.clear();
    for (const RecentMenuItem& item : RecentMenuItems(state_.Startup)) {
        int id = item.commandId;
        // A name in any bytes is shown as the system decodes it.
        auto* action = new QAction(QFile::decodeName(QByteArray::fromStdString(item.text)), fileMenu_);
        action->setSeparator(item.separator);
        action->setData(id);
        if (!item.separator) connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
        fileMenu_->insertAction(aboutAction_, action);
        actions_.emplace(id, action);
        recentActions_.push_back(action);
    }
}

void MainWindow::SetTitleFor(const std::string& fileName)
{
    titleName_ = fileName;
    ShowTitle();
}

void MainWindow::ShowTitle()
{
    if (titleName_.empty()) {
        setWindowTitle(QStringLiteral("Tallyvale"));
        return;
    }
    const QString name = IsUntitledName(titleName_, state_.DataDirectory) ? QStringLiteral("Untitled")
                                                                           : QFile::decodeName(QByteArray::fromStdString(titleName_));
    const QString mark = state_.ScenarioModified() ? QStringLiteral("*") : QString();
    setWindowTitle(QStringLiteral("Tallyvale - %1%2").arg(mark, name));
}

void MainWindow::RebuildFolderTabs()
{
    bool summaryLabel = state_.SummaryUnlocked();
    std::vector<std::string> labels = FolderLabels(state_.scenario.accountCount(), summaryLabel);
    QSignalBlocker block(folderControl_);
    int count = static_cast<int>(labels.size());
    while (folderControl_->count() > count) folderControl_->removeTab(folderControl_->count() - 1);
    for (int i = 0; i < count; ++i) {
        QString label = QString::fromStdString(labels[i]);
        if (i < folderControl_->count()) folderControl_->setTabText(i, label);
        else folderControl_->addTab(label);
    }
    folderControl_->setCurrentIndex(std::min(state_.CurrentFolder, count - 1));
    if (folderRows_) folderRows_->sync();
}

void MainWindow::OnTabChanged(int index)
{
    ShowFolder(index);
}

void MainWindow::FolderRefresh(int folder)
{
    ShowFolder(folder);
}

void MainWindow::SetPage(QWidget* page)
{
    if (page_ && page_ != page) {
        page_->hide();
        if (page_ != resultsPage_) page_->deleteLater();
    }
    page_ = page;
    if (page_) {
        if (pageLayout_->indexOf(page_) < 0) pageLayout_->addWidget(page_);
        page_->show();
    }
}

// Pages that show the scenario in memory: after it is replaced they are built again.
void MainWindow::DropPages()
{
    if (resultsPage_ && resultsPage_ != page_) resultsPage_->deleteLater();
    resultsPage_ = nullptr;
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    page_ = nullptr;
    state_.SetScheduleBuilt(false);
}

void MainWindow::ShowFolder(int index)
{
    int folderCount = static_cast<int>(FolderLabels(state_.scenario.accountCount(), true).size());
    index = std::clamp(index, 0, folderCount - 1);
    if (state_.BusyCheck()) {
        QSignalBlocker block(folderControl_);
        folderControl_->setCurrentIndex(std::min(state_.CurrentFolder, folderControl_->count() - 1));
        folderRows_->sync();
        return;
    }
    {
        QSignalBlocker block(folderControl_);
        if (index < folderControl_->count()) folderControl_->setCurrentIndex(index);
    }
    folderRows_->sync();

    if (state_.ResultsStale()) {
        if (resultsPage_ && resultsPage_ != page_) resultsPage_->deleteLater();
        if (resultsPage_ == page_) page_ = nullptr;
        if (resultsPage_) {
            resultsPage_->hide();
            resultsPage_->deleteLater();
        }
        resultsPage_ = nullptr;
        state_.SetScheduleBuilt(false);
    }
    if (index == SummaryFolder || index > ResultsFolder) {
        if (state_.ResultsStale() || !state_.ScheduleBuilt()) state_.RunProjection(RunMode::List);
    }
    if (index != ResultsFolder) state_.SetResultsShown(false);
    NoteFolderShown(state_, index);
    bool chart = HasGraphToPrint(index, state_.SummaryUnlocked());
    for (int id : {cmd::PrintGraph, cmd::PrintGraphMenu})
        for (QAction* action : actionsFor(id)) action->setEnabled(chart && state_.ScenarioOpen);
    if (index != SummaryFolder) state_.UnlockSummary();

    QWidget* page = nullptr;
    if (index == ResultsFolder) {
        if (resultsPage_ && state_.ScheduleBuilt() && !state_.ResultsStale()) {
            page = resultsPage_;
            if (auto* results = qobject_cast<ResultsPage*>(page)) results->refreshBands();
        } else {
            if (resultsPage_) {
                if (resultsPage_ == page_) page_ = nullptr;
                resultsPage_->hide();
                resultsPage_->deleteLater();
            }
            state_.RunProjection(RunMode::List);
            page = CreateFolderPage(index, state_, pageArea_);
            resultsPage_ = page;
            state_.SetScheduleBuilt(true);
        }
        state_.SetResultsShown(true);
    } else {
        page = CreateFolderPage(index, state_, pageArea_);
    }
    state_.CurrentFolder = index;
    SetPage(page);
    if (page_) page_->raise();
    RebuildFolderTabs();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!SavePrompt()) {
        event->ignore();
        return;
    }
    state_.CloseToolWindows();
    // The help window is the program's too: it closes with the main window, and so the process
    // ends.
    platform::CloseHelpWindow();
    closing_ = true;
    // The start-up list is written on every close, not only File Exit, so that closing the
    // window keeps the last scenario and the recent list too.
    WriteStartupListOnExit();
    WritePreferencesOnClose();
    DeleteTemporaryFiles(state_.DataDirectory);
    event->accept();
    Q_EMIT closedForGood();
}

void MainWindow::DeleteTemporaryFiles(const std::filesystem::path& directory)
{
    std::vector<std::string> names = {
        "bigfile.tmp", "PLOTIN~1.TMP", "BIGFILE.TMP", "OUTFILE.TMP", "INFILE.TMP", "TMPFILE.TMP",
        "TABOUT.TMP", "TRADE.TMP", "REF.TMP", "PPBUDOUT.TMP", "BUDOUT.TMP", "PBUDOUT.TMP",
        "PSCHED.TMP", "ptmpsch.dat",
        // The run files under the names this program writes them (file names are case-sensitive
        // here).
        "plotinf01.tmp", "infile.tmp", "outfile.tmp", "tabout.tmp", "csvout.tmp", "trade.tmp",
        "ref.tmp", "budout.tmp", "pbudout.tmp", "ppbudout.tmp", "psched.tmp", "tmpfile.tmp",
    };
    for (int i = 1; i <= 49; ++i) names.push_back("page" + std::to_string(i));
    for (int i = 1; i <= 24; ++i) {
        names.push_back("rpage" + std::to_string(i));
        names.push_back("spage" + std::to_string(i));
    }
    for (const std::string& name : names) {
        std::error_code ignored;
        std::filesystem::remove(directory / name, ignored);
    }
    // A long schedule or report writes more numbered pages than the ranges above (the maximal
    // example's schedule has over a hundred): the numbering goes on while pages are there.
    for (const char* prefix : {"page", "rpage", "spage"}) {
        for (int i = 1;; ++i) {
            std::error_code ec;
            if (!std::filesystem::remove(directory / (prefix + std::to_string(i)), ec) && i >= 50) break;
        }
    }
}

} // namespace tv::app
