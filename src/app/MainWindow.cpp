#include "app/MainWindow.h"

#include "app/CommandIds.h"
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
#include <set>

namespace tv::app {

namespace {

// Commands greyed while no scenario is loaded; loading or creating one enables them (403 and
// 404 then follow the folder shown).
const std::set<int>& ScenarioCommands()
{
    static const std::set<int> ids = {
        3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 101, 102, 103, 106, 107, 108, 109, 110, 177, 178, 179,
        401, 402, 403, 404, 461, 462, 463, 464, 465, 466, 501, 502, 503, 504, 505, 776, 777, 778, 782, 783, 784, 881, 882,
        885, 888, 889, 891, 892, 893, 894, 895, 896, 897, 898, 899, 1200, 1300, 1301,
    };
    return ids;
}

struct ToolButton {
    int image; // -1: separator
    int command;
};

const ToolButton ToolButtons[] = {
    {0, 1},    {1, 2},    {2, 3},    {3, 4},    {-1, 0},   {4, 13},   {5, 12},   {6, 8},
    {7, 9},    {-1, 0},   {8, 401},  {-1, 0},   {9, 11},   {10, 403}, {11, 501}, {-1, 0},
    {13, 881}, {14, 882}, {15, 883}, {16, 177}, {17, 180}, {18, 179}, {19, 178}, {22, 886},
    {23, 467}, {20, 884}, {21, 6},   {-1, 0},   {12, 104},
};

const char* Tooltip(int command)
{
    switch (command) {
    case 1: return "Create a New Scenario";
    case 2: return "Open a Scenario";
    case 3: return "Save the Scenario";
    case 4: return "Save Scenario Under a Different Name";
    case 6: return "About the Tallyvale";
    case 8: return "Write Accounts To a File";
    case 9: return "Read Accounts From a File";
    case 11: return "Save Graphs To a File";
    case 12: return "Export Accounts";
    case 13: return "Import Accounts";
    case 104: return "Help";
    case 177: return "Inflation Calculator";
    case 178: return "Compare Scenarios";
    case 179: return "Trade-off Analysis";
    case 180: return "Tax/Inflation/Investment Analysis";
    case 401: return "Print the Results";
    case 403: return "Print Current Graph";
    case 467: return "Calculate Credit Card Debt Payoff";
    case 501: return "Open A Graph Window";
    case 881: return "Mortgage Calculator";
    case 882: return "Refinance Mortgage Calculator";
    case 883: return "Accelerated Mortgage Calculator";
    case 884: return "Open Window's Calculator";
    case 886: return "Effective Interest Rate Calculator";
    default: return "";
    }
}

struct Accel {
    QKeyCombination keys;
    int command;
};

std::vector<Accel> AcceleratorTable()
{
    std::vector<Accel> table;
    const std::pair<char, int> alt[] = {
        {'A', 4},   {'B', 6},   {'C', 8},   {'D', 106}, {'E', 12},  {'F', 110}, {'G', 11},
        {'I', 13},  {'K', 200}, {'L', 107}, {'M', 108}, {'N', 1},   {'O', 2},   {'R', 9},
        {'S', 3},   {'T', 109}, {'U', 102}, {'V', 7},   {'W', 101}, {'X', 5},   {'Z', 466},
    };
    for (auto [key, id] : alt) table.push_back({Qt::ALT | Qt::Key(key), id});
    const std::pair<char, int> ctrl[] = {
        {'A', 883}, {'C', 178}, {'D', 467}, {'E', 886}, {'F', 112}, {'G', 403}, {'O', 881},
        {'N', 177}, {'R', 882}, {'S', 405}, {'T', 179}, {'V', 890}, {'W', 884}, {'X', 180},
        {'Y', 406},
    };
    for (auto [key, id] : ctrl) table.push_back({Qt::CTRL | Qt::Key(key), id});
    table.push_back({Qt::CTRL | Qt::Key_F1, 401});
    table.push_back({QKeyCombination(Qt::Key_F1), 104});
    table.push_back({QKeyCombination(Qt::Key_F2), 501});
    table.push_back({QKeyCombination(Qt::Key_F3), 887});
    table.push_back({QKeyCombination(Qt::Key_F4), 105});
    table.push_back({QKeyCombination(Qt::Key_F10), 671});
    const std::pair<Qt::Key, int> shift[] = {
        {Qt::Key_F1, 776}, {Qt::Key_F2, 777}, {Qt::Key_F3, 781},  {Qt::Key_F4, 779},
        {Qt::Key_F5, 780}, {Qt::Key_F6, 778}, {Qt::Key_F9, 784},  {Qt::Key_F10, 785},
        {Qt::Key_F11, 902}, {Qt::Key_F12, 901},
    };
    for (auto [key, id] : shift) table.push_back({Qt::SHIFT | key, id});
    return table;
}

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

QAction* MainWindow::AddItem(QMenu* menu, const char* text, int id)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
    actions_.emplace(id, action);
    return action;
}

void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("retiremenu"));

    // The top-level titles carry no mnemonic: Alt with a letter belongs to the accelerators.
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    fileMenu_ = file;
    AddItem(file, "&New\tAlt+n", cmd::New);
    AddItem(file, "&Open...\tAlt+o", cmd::Open);
    file->addSeparator();
    AddItem(file, "&Save\tAlt+s", cmd::Save);
    AddItem(file, "S&ave as..\tAlt+a", cmd::SaveAs);
    file->addSeparator();
    AddItem(file, "&Import Account Data\tAlt+i", cmd::ImportAccounts);
    AddItem(file, "Import Accounts Assistant...", cmd::ImportAssistant);
    AddItem(file, "Update Accounts Assistant...", cmd::UpdateAssistant);
    AddItem(file, "&Export Account Results\tAlt+e", cmd::ExportResults);
    file->addSeparator();
    AddItem(file, "Save A&ccounts\tAlt+c", cmd::SaveAccounts);
    AddItem(file, "&Read Accounts\tAlt+r", cmd::ReadAccounts);
    AddItem(file, "Re-Index Accounts", cmd::ReIndexAccounts);
    file->addSeparator();
    AddItem(file, "Save &Graphs\tAlt+g", cmd::SaveGraphs);
    file->addSeparator();
    AddItem(file, "E&xit\tAlt+x", cmd::Exit);
    file->addSeparator();
    aboutAction_ = AddItem(file, "A&bout..\tAlt+b", cmd::About);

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
    AddItem(edit, "Initial &Values\tAlt+v", cmd::InitialValues);
    AddItem(edit, "Gro&up Names\tAlt+u", cmd::GroupNames);
    AddItem(edit, "Add Account\tAlt+k", cmd::AddAccount);
    QMenu* events = edit->addMenu(QStringLiteral("Add Event To Scenario"));
    AddItem(events, "&Withdrawal\tAlt+w", cmd::AddWithdrawal);
    AddItem(events, "&Deposit\tAlt+d", cmd::AddDeposit);
    AddItem(events, "&Loan\tAlt+l", cmd::AddLoan);
    AddItem(events, "Credit Card Debt\tAlt+z", cmd::AddCreditCard);
    AddItem(events, "&Mortgage\tAlt+m", cmd::AddMortgage);
    AddItem(events, "&Transfer\tAlt+t", cmd::AddTransfer);
    AddItem(events, "&Fundamentals\tAlt+f", cmd::AddFundamentals);
    // The plan's single allocation and distribution settings, otherwise reached only through the
    // Scenario folder's Add button.
    events->addSeparator();
    AddItem(events, "&Asset Allocation Withdrawal", cmd::AddAssetAllocation);
    AddItem(events, "&Required Minimum Distributions", cmd::AddRmd);
    // The budgets by name, checked while active.
    QMenu* budgets = edit->addMenu(QStringLiteral("&Budgets"));
    budgets->setObjectName(QStringLiteral("budgets"));
    std::vector<QAction*> budgetEntries;
    for (int b = 0; b < BudgetCount; ++b) {
        const std::string text = "Budget " + std::to_string(b + 1);
        budgetEntries.push_back(AddItem(budgets, text.c_str(), cmd::BudgetFirst + b));
    }
    KeepBudgetMenuInStep(state_, budgetEntries);
    connect(budgets, &QMenu::aboutToShow, this, [this, budgetEntries] { ShowBudgetsInMenu(state_, budgetEntries); });
    AddItem(edit, "&Preferences...", cmd::Preferences);

    QMenu* tools = bar->addMenu(QStringLiteral("Tools/Aids"));
    AddItem(tools, "M&ortgage Calculator\tCtrl+o", cmd::MortgageCalculator);
    AddItem(tools, "&Refinance Analysis\tCtrl+r", cmd::RefinanceAnalysis);
    AddItem(tools, "&Accelerated Mortgage Payment Analysis\tCtrl+a", cmd::AcceleratedMortgage);
    AddItem(tools, "I&nflation Calculator\tCtrl+n", cmd::InflationCalculator);
    AddItem(tools, "Ta&xes/Inflation/Investment Analysis\tCtrl+x", cmd::TaxInflationInvestment);
    AddItem(tools, "&Trade-off Analysis\tCtrl+t", cmd::TradeOff);
    AddItem(tools, "&Compare Scenarios\tCtrl+c", cmd::CompareScenarios);
    AddItem(tools, "Calculate &Effective Yearly Interest Rate\tCtrl+e", cmd::EffectiveRate);
    AddItem(tools, "Calculate Credit Card Debt Payoff\tCtrl+d", cmd::CreditCardPayoff);
    AddItem(tools, "&Monte Carlo Analysis...", cmd::MonteCarlo);
    tools->addSeparator();
    AddItem(tools, "&Window's Calculator\tCtrl+w", cmd::PlatformCalculator);

    // "Print Pre&view" (890) is taken out of this menu at start-up; its accelerator stays.
    QMenu* reports = bar->addMenu(QStringLiteral("Reports"));
    AddItem(reports, "Print Results Report\tCtrl+F1", cmd::PrintResults);
    reports->addSeparator();
    // The report windows (891-899) need a way in: one item per report.
    AddItem(reports, "&Net Worth Report", cmd::ReportNetWorth);
    AddItem(reports, "&Incoming Report", cmd::ReportIncoming);
    AddItem(reports, "&Outgoing Report", cmd::ReportOutgoing);
    AddItem(reports, "&Accounts Report", cmd::ReportAccounts);
    AddItem(reports, "&Group Report", cmd::ReportGroups);
    AddItem(reports, "Incoming &Events Report", cmd::ReportIncomingEvents);
    AddItem(reports, "Outgoing E&vents Report", cmd::ReportOutgoingEvents);
    AddItem(reports, "Accounts/Incoming/Outgoing &Report", cmd::ReportAccountsFlows);
    reports->addSeparator();
    AddItem(reports, "Page Setup\tCtrl+y", cmd::PageSetup);
    reports->addSeparator();
    AddItem(reports, "Report Option&s\tCtrl+s", cmd::ReportOptions);

    QMenu* graphs = bar->addMenu(QStringLiteral("Graphs"));
    AddItem(graphs, "Create Graph Window\tF2", cmd::GraphWindow);
    graphs->addSeparator();
    AddItem(graphs, "Save &Graphs\tAlt+g", cmd::SaveGraphs);
    graphs->addSeparator();
    AddItem(graphs, "Print Current &Graph\tCtrl+g", cmd::PrintGraphMenu);
    AddItem(graphs, "Print Summary &Charts", cmd::PrintGraphSummary);
    graphs->addSeparator();
    AddItem(graphs, "Page Setup\tCtrl+y", cmd::PageSetup);
    graphs->addSeparator();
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
    AddItem(tips, "Importing Account Data From A Tab-Delimited File\tSHIFT F1", cmd::TipImporting);
    AddItem(tips, "Exporting Account Data To A Tab-Delimited File\tSHIFT F2", cmd::TipExporting);
    AddItem(tips, "Summary Folder\tSHIFT F3", cmd::TipSummaryFolder);
    AddItem(tips, "Accounts Folder\tSHIFT F4", cmd::TipAccountsFolder);
    AddItem(tips, "Results Folder\tSHIFT F5", cmd::TipResultsFolder);
    AddItem(tips, "Graph Functionality\tSHIFT F6", cmd::TipGraphs);
    AddItem(tips, "Printing Reports\tSHIFT F9", cmd::TipPrinting);
    AddItem(tips, "Lighter Banding", cmd::TipLighterBanding);
    AddItem(tips, "Adding Summary Information to Results", cmd::TipSummaryInformation);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    AddItem(help, "Table Of Contents\tF1", cmd::HelpContents);
    AddItem(help, "Download PDF version of the manual\tF10", cmd::DownloadManual);
    AddItem(help, "Contact Brightwick Software by Email\tF3", cmd::ContactByEmail);
    AddItem(help, "Help On Help\tF4", cmd::HelpOnHelp);
}

void MainWindow::BuildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("toolbar990"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    for (const ToolButton& button : ToolButtons) {
        if (button.image < 0) {
            toolbar_->addSeparator();
            continue;
        }
        int id = button.command;
        QString tip = QString::fromLatin1(Tooltip(id));
        QAction* action = toolbar_->addAction(ToolbarIcon(button.image), tip);
        action->setToolTip(tip);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
        actions_.emplace(id, action);
    }
}

void MainWindow::BuildAccelerators()
{
    for (const Accel& accel : AcceleratorTable()) {
        auto* shortcut = new QShortcut(QKeySequence(accel.keys), this);
        int id = accel.command;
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
        if (!ScenarioCommands().contains(id)) continue;
        bool graphPrint = id == cmd::PrintGraph || id == cmd::PrintGraphMenu;
        action->setEnabled(on && (!graphPrint || HasGraphToPrint(state_.CurrentFolder, state_.SummaryUnlocked)));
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
    bool summaryLabel = state_.SummaryUnlocked;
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
    if (index != ResultsFolder) state_.ResultsShown = false;
    NoteFolderShown(state_, index);
    bool chart = HasGraphToPrint(index, state_.SummaryUnlocked);
    for (int id : {cmd::PrintGraph, cmd::PrintGraphMenu})
        for (QAction* action : actionsFor(id)) action->setEnabled(chart && state_.ScenarioOpen);
    if (index != SummaryFolder) state_.SummaryUnlocked = true;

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
        state_.ResultsShown = true;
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
