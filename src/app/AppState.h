// The state the desktop program shares between its main window, folders and dialogs: the one
// scenario, the shell flags, the working directory, the preferences, the recent list and the
// last projection. Everything runs on the user-interface thread.
#pragma once

#include "engine/Projection.h"
#include "model/DelimitedImport.h"
#include "model/Records.h"
#include "model/RunFolder.h"
#include "model/Scenario.h"
#include "model/StartupList.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tv::app {

// The folders of the main window, by tab index.
enum Folder : int {
    SummaryFolder = 0,
    AccountsFolder = 1,
    ScenarioFolder = 2,
    ResultsFolder = 3,
    NetWorthFolder = 4,
    IncomingOutgoingFolder = 5,
    IncomingFolder = 6,
    OutgoingFolder = 7,
    GroupsFolder = 8,
    FirstAccountChartFolder = 9, // accounts 1-10; folders 9..13 hold ten accounts each
    LastFolder = 13,
};

// Words given on the command line that change how results are shown.
struct DisplayWords {
    bool idon = false;    // "IDON": the accounts list gets a twelfth column
    bool lighter = false; // "LIGHTER": lighter colour banding
    bool darker = false;  // "DARKER": darker colour banding (command 901 toggles it)
    bool summary = false; // "SUMMARY": summary information added to results (command 902)
};

// True for the names of scenarios without a file of the user's: empty, "tmp01.ret", or File
// New's "temp<digits>.ret" in the working directory `dataDir`.
bool IsUntitledName(const std::string& name, const std::filesystem::path& dataDir);

// How the Accounts folder shows its list, kept while its page is built again (after an edit, an
// undo or a visit to another folder): the column it is sorted by (-1: the plan's own order) and
// the account highlighted, by id. The sort orders the rows only; the plan is left as it is.
struct AccountListView {
    int sortColumn = -1;
    bool ascending = true;
    bool byWithdrawalOrder = false;         // the "Sort by withdrawal order" box is ticked
    std::array<bool, 14> descendingNext{};  // each heading's direction for its next click
    int selectedId = -1;
};

// Where a scenario that takes the place of the one in memory comes from.
enum class ScenarioSource {
    New,       // File New (with or without an import into it)
    Opened,    // a file opened, at start-up or with File Open or the recent list
    Recovered, // changes kept by a session that ended without closing
};

class AppState : public QObject {
    Q_OBJECT

public:
    explicit AppState(std::filesystem::path dataDirectory, QObject* parent = nullptr);
    ~AppState() override;

    // The scenario being planned; its fileName is the one shown in the title bar.
    Scenario scenario;

    // Where the start-up list, the preferences and temporary scenarios live.
    std::filesystem::path DataDirectory;
    // This session's own folder for run files (plot file, journal files, page files): made
    // private when the state is created, removed with everything in it when it goes. Another
    // session, even on the same data folder, never sees these files, and no other session takes
    // it for the leftover of a crash while this one lives.
    std::filesystem::path RunDirectory;

    SettingsBlock Preferences{};
    DisplayWords Display;

    // The start-up list: the recent scenarios (RecentScenarios, most recent first), the start
    // counter naming this run's temporary scenario, the values kept for the projection.
    StartupList Startup;
    // Handed to the graph viewer and the comparison program; written by every projection.
    static constexpr const char* PlotInfoFile = "plotinf01.tmp";

    // The options the results view chose (detailed results, accounts, random rates, list
    // position); every projection of the shell runs with them.
    RunOptions ViewOptions;
    // The results of the last projection (empty before the first).
    std::shared_ptr<const RunResults> LastRun;
    // The Accounts folder's sort and highlighted account.
    AccountListView AccountsView;

    // Opens the account dialog in import mode for each account an import reads; set by the
    // accounts folder. While empty, every imported account is taken as read.
    ReviewImportedAccount ReviewImport;

    // While an existing event is edited in place the event count is set to its index;
    // SavedEventCount holds the true count until the dialog is done.
    bool EditingEvent = false;
    int SavedEventCount = 0;
    // Set by an event dialog when the user cancels it.
    bool DialogCancelled = false;

    // A scenario is loaded or new: the scenario commands are enabled.
    bool ScenarioOpen = false;
    // The scenario of the start while it is being read (empty otherwise): kept as the one to
    // open at the next start should the program end first.
    const std::string& OpeningScenario() const { return openingScenario_; }
    void SetOpeningScenario(std::string file) { openingScenario_ = std::move(file); }
    // Printing is in progress (counts for BusyCheck).
    bool Printing = false;
    // Index of the folder last shown.
    int CurrentFolder = SummaryFolder;
    // Some folder other than the first has been shown in this run (the first then shows the
    // summary and is labelled "Summary").
    bool SummaryUnlocked() const { return summaryUnlocked_; }
    void UnlockSummary() { summaryUnlocked_ = true; }
    // The results folder is the one on screen.
    bool ResultsShown() const { return resultsShown_; }
    void SetResultsShown(bool on) { resultsShown_ = on; }

    bool ScenarioModified() const { return scenarioModified_; }
    void SetScenarioModified(bool on);
    bool ResultsStale() const { return resultsStale_; }
    void SetResultsStale(bool on);
    // The results folder's schedule matches the last projection.
    bool ScheduleBuilt() const { return scheduleBuilt_; }
    void SetScheduleBuilt(bool on);

    // Every edit of the scenario: modified, stale results, schedule to rebuild. The change
    // becomes one step of the undo stack, named for the Edit menu ("Undo <change>"); an edit
    // that left the plan as it was adds no step.
    void MarkEdited(const std::string& change = "Edit");

    // Undo and redo of the changes made since the scenario was opened or created.
    QUndoStack* UndoStack() const { return undo_; }
    // A different scenario is now in memory (new, opened): nothing to undo.
    void ResetUndo();
    // Puts a recorded state of the plan back (keeping the file name), marks the results stale,
    // rebuilds the folder shown and reruns the projection.
    void RestoreScenario(const Scenario& recorded);

    // A scenario that has no file of the user's yet: a File New scenario in its temporary file
    // in the working directory, or none at all. Saving it asks for a name.
    bool Untitled() const;
    // The scenario's name as the user sees it: "Untitled" or its file name.
    std::string ScenarioDisplayName() const;
    // The temporary file File New created in this run, while no other file replaced it.
    const std::filesystem::path& NewScenarioFile() const { return newScenarioFile_; }
    void SetNewScenarioFile(std::filesystem::path file) { newScenarioFile_ = std::move(file); }

    // Full path of a file in the working directory.
    std::filesystem::path DataFile(const std::string& name) const { return DataDirectory / name; }
    // Full path of a run file of this session.
    std::filesystem::path RunFile(const std::string& name) const { return RunDirectory / name; }

    // Puts `next` in the place of the scenario in memory, the one way every source of a whole
    // scenario goes: identities given to its events, undo history cleared (a recovered scenario
    // is modified, with no saved state to undo back to; any other is as saved), results stale,
    // the run files of the previous scenario removed, tool windows closed, and
    // scenarioReplaced emitted for the windows to build their pages again.
    void ReplaceScenario(Scenario next, ScenarioSource source);

    // Tool and editing windows that keep another from opening. A window is counted from
    // AddToolWindow until it is hidden or destroyed.
    void AddToolWindow(QWidget* window);
    // True when a tool window is open (it is brought to the top) or printing is in progress.
    bool BusyCheck();
    void CloseToolWindows();

    // Asks the main window to select `folder` and rebuild what it shows.
    void FolderRefresh(int folder);
    // Sends a command id to the main window's dispatcher, as a child window's button does.
    void SendCommand(int id);
    // Runs the projection with ViewOptions and keeps its results in LastRun; clears
    // ResultsStale. Mode 1 writes the results to resultsPath. Returns what the run returned.
    int RunProjection(RunMode mode = RunMode::List, const std::filesystem::path& resultsPath = {});
    // The same with options of the caller's own and, for an export, the stream rows go to.
    int RunProjection(RunMode mode, const RunOptions& options, std::ostream* exportStream = nullptr,
                      const std::filesystem::path& resultsPath = {});
    // Tells the folders that a different scenario is now in memory.
    void NotifyScenarioReplaced();

Q_SIGNALS:
    void scenarioModifiedChanged(bool modified);
    void resultsStaleChanged(bool stale);
    void folderRefreshRequested(int folder);
    void commandRequested(int id);
    void scenarioReplaced();
    // Undo or redo put a recorded state of the plan back.
    void scenarioRestored();
    // Every MarkEdited, whatever the flags were before.
    void scenarioEdited();
    // A projection finished and LastRun holds its results.
    void projectionFinished(tv::RunMode mode);

private:
    // What a replacement makes stale: the results, the schedule and the run files.
    void DropRunState();

    // The random generator and the state runs carry from one to the next.
    RunContext run_;
    std::string openingScenario_;
    bool summaryUnlocked_ = false;
    bool resultsShown_ = false;
    std::filesystem::path newScenarioFile_;
    bool scenarioModified_ = false;
    bool resultsStale_ = true;
    bool scheduleBuilt_ = false;
    std::vector<QPointer<QWidget>> toolWindows_;
    QUndoStack* undo_ = nullptr;
    // The plan as the last recorded change (or opening) left it: the "before" of the next step.
    std::shared_ptr<const Scenario> committed_;
    bool restoring_ = false;
    // Holds RunDirectory: held (locked) while this session lives, removed when it ends.
    std::unique_ptr<RunFolder> runFolder_;
};

} // namespace tv::app
