// The program's one top-level window: the menu bar "retiremenu", the toolbar, the accelerators
// and the row of folder tabs whose current page fills the rest. Every menu item, toolbar button,
// accelerator and child-window command arrives at DispatchCommand.
#pragma once

#include "app/AppState.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTabBar;
class QToolBar;
class QVBoxLayout;

namespace tv::app {

class FolderTabRows;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return state_; }

    // Acts on a command id (its low 16 bits); ids without a command do nothing.
    void DispatchCommand(int id);
    // Sees every command before it runs (tests, tools); returning true keeps it from running.
    void SetCommandObserver(std::function<bool(int id)> observer) { commandObserver_ = std::move(observer); }

    // Selects `folder` and rebuilds what it shows, as a click on its tab would.
    void FolderRefresh(int folder);

    // Asks "Do you wish to save the file ...?" when the scenario is modified. False when the
    // user cancelled (the caller stops); Yes saves first.
    bool SavePrompt();

    // Enables or greys the commands that need a scenario.
    void EnableScenarioCommands(bool on);

    // Rebuilds the recent-scenario items of the File menu from the start-up list's recent entries.
    void RebuildRecentMenu();

    // Sets the title "Tallyvale - <name>" ("Tallyvale - Untitled" for a scenario without a file
    // of the user's, "Tallyvale" alone for an empty name).
    // A modified scenario shows "*" before its name.
    void SetTitleFor(const std::string& fileName);

    // For tests and the folders: the tab control, the page that fills the current folder, the
    // folder shown, and every action (menu and toolbar) bound to a command id.
    QTabBar* folderControl() const { return folderControl_; }
    // The buttons the user clicks to change folders (they wrap onto further rows).
    QWidget* folderRows() const;
    QWidget* currentPage() const { return page_; }
    int currentFolder() const { return state_.CurrentFolder; }
    std::vector<QAction*> actionsFor(int id) const;
    QMenu* fileMenu() const { return fileMenu_; }
    QToolBar* toolbar() const { return toolbar_; }

    // Deletes the run files, temporary files and page files from the working directory.
    static void DeleteTemporaryFiles(const std::filesystem::path& directory);

Q_SIGNALS:
    // The window closed after the save prompt (the user saved or discarded the changes): the
    // program ends.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowTitle();
    void BuildMenus();
    void BuildToolbar();
    void BuildAccelerators();
    // The menu item of a command of the command table.
    QAction* AddItem(QMenu* menu, int id);
    void AddItems(QMenu* menu, std::initializer_list<int> ids);
    void Accelerator(int id);
    void OnTabChanged(int index);
    void ShowFolder(int index);
    void RebuildFolderTabs();
    void SetPage(QWidget* page);
    void DropPages();

    // File commands.
    void CommandNew();
    bool NewScenarioFiles();
    void CommandOpen();
    bool OpenFlow(const std::string& fileName, bool saveAs);
    void CommandSave();
    // True when the scenario was saved under the name chosen.
    bool CommandSaveAs();
    // Where open and save dialogs start: the scenario's folder, or the user's documents folder
    // for an untitled scenario.
    std::filesystem::path DocumentFolder() const;
    // Removes this run's File New file once another scenario took its place.
    void DropNewScenarioFile(const std::string& previous);
    void CommandRecent(int index);
    void CommandSaveAccounts();
    void CommandReadAccounts();
    void CommandReIndexAccounts();
    void CommandDelimited(int id);
    void CreateAccountsFrom(char delimiter);
    void UpdateAccountsFrom(char delimiter);
    void ExportResults(bool comma);
    void CommandSaveGraphs();
    void CommandAbout();
    void StartCompanion(const std::string& program, const std::string& what);
    void CommandPlatformCalculator();
    void ShowHelp(int context);
    void CommandDownloadManual();
    void CommandContact();
    void ToggleDarkerBanding();
    void ToggleSummaryInformation();
    void WritePreferencesOnClose();
    void WriteStartupListOnExit();
    // Callbacks handing the core's questions and messages to message boxes.
    AskYesNo Asker();
    ShowMessage Teller();

    AppState& state_;
    QToolBar* toolbar_ = nullptr;
    QTabBar* folderControl_ = nullptr;
    FolderTabRows* folderRows_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<QWidget> resultsPage_;
    QMenu* fileMenu_ = nullptr;
    QAction* aboutAction_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::multimap<int, QAction*> actions_;
    bool closing_ = false;
    std::string titleName_;
    std::function<bool(int)> commandObserver_;

    // The command table's handlers run the window's own commands.
    friend struct CommandTableAccess;
};

} // namespace tv::app
