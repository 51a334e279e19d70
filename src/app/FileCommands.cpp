// The file commands of the main window: New, Open, Save, Save As, the recent scenarios, the
// accounts file, delimited import, update and export, Save Graphs, and what closing writes.
#include "app/CommandIds.h"
#include "app/CoreFiles.h"
#include "app/FileSafety.h"
#include "app/MainWindow.h"
#include "app/PlotFileCopy.h"
#include "model/FileReplace.h"
#include "model/Preferences.h"
#include "model/ScenarioFile.h"
#include "model/StartupList.h"
#include "model/Text.h"
#include "platform/FileDialog.h"
#include "platform/HelpContexts.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QStandardPaths>

#include <sstream>

namespace tv::app {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

} // namespace

AskYesNo MainWindow::Asker()
{
    return [this](const Message& m) {
        return platform::ShowMessage(this, m, Buttons::YesNo, Icon::Question) == Answer::Yes;
    };
}

ShowMessage MainWindow::Teller()
{
    return [this](const Message& m) { platform::ShowMessage(this, m, Buttons::Ok, Icon::Exclamation); };
}

bool MainWindow::SavePrompt()
{
    if (!state_.ScenarioModified()) return true;
    Answer answer = platform::ShowMessage(this, "Brightwick Tallyvale",
                                          "Do you wish to save the file " + state_.ScenarioDisplayName() + "?",
                                          Buttons::YesNoCancel, Icon::Question);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::No) return true;
    // An untitled scenario is saved under a name the user chooses; no name, no going on.
    if (state_.Untitled()) return CommandSaveAs();
    switch (CheckBeforeSave(*this, state_.scenario.fileName)) {
    case SaveCheck::Cancel: return false;
    case SaveCheck::SaveAs: return CommandSaveAs();
    case SaveCheck::Save: break;
    }
    CopySettingsForSave(state_.Preferences, width(), state_.scenario.settings);
    if (std::optional<Message> failure = WriteScenarioFile(state_.scenario)) {
        // A scenario that could not be saved is not given up: the caller stops.
        platform::ShowMessage(this, *failure, Buttons::Ok, Icon::Stop);
        return false;
    }
    WatchOpenFile(*this, state_.scenario.fileName);
    state_.SetScenarioModified(false);
    SetTitleFor(state_.scenario.fileName);
    return true;
}

std::filesystem::path MainWindow::DocumentFolder() const
{
    if (!state_.Untitled()) {
        std::filesystem::path folder = std::filesystem::path(state_.scenario.fileName).parent_path();
        std::error_code ec;
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return folder;
    }
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents.toStdString();
    QString home = QDir::homePath();
    return home.toStdString();
}

void MainWindow::DropNewScenarioFile(const std::string& previous)
{
    // File New's file only ever holds the empty scenario it was created with (an untitled
    // scenario is saved under a name of the user's), so it goes once another scenario replaced it.
    if (state_.NewScenarioFile().empty() || previous != state_.NewScenarioFile().string()) return;
    if (state_.scenario.fileName == previous) return;
    std::error_code ignored;
    std::filesystem::remove(state_.NewScenarioFile(), ignored);
    state_.SetNewScenarioFile({});
}

void MainWindow::CommandNew()
{
    if (!SavePrompt()) return;
    // Most people start by typing their accounts in: that choice is ticked.
    std::optional<int> choice = platform::ChooseOption(
        this, {"Create New Accounts",
               {"Create New Accounts From a Tab-delimited File (*.BWI)",
                "Create New Accounts From a Comma-delimited File (*.CSV)", "Create New Accounts By Hand"},
               2,
               platform::help::NewScenario});
    if (choice) DispatchCommand(cmd::NewFromTab + *choice);
}

// The new, empty scenario of commands 441..443, saved at once to a temporary file.
bool MainWindow::NewScenarioFiles()
{
    // A file that exists may hold a scenario (an earlier New of this run, another run's): a
    // number not yet taken names this one.
    int number = 1;
    for (; number < 1000; ++number) {
        std::error_code ec;
        if (!std::filesystem::exists(state_.DataDirectory / TemporaryScenarioName(state_.Startup.startCounter, number), ec) &&
            !ec)
            break;
    }
    const std::string previous = state_.scenario.fileName;
    Scenario fresh;
    NewScenario(fresh);
    fresh.eventCount = 0;
    if (std::optional<Message> failure = CreateTemporaryScenarioFile(fresh, state_.DataDirectory,
                                                                     state_.Startup.startCounter, number)) {
        platform::ShowMessage(this, *failure, Buttons::Ok, Icon::Stop);
        return false;
    }
    state_.ReplaceScenario(std::move(fresh), ScenarioSource::New);
    DropNewScenarioFile(previous);
    state_.SetNewScenarioFile(state_.scenario.fileName);
    return true;
}

void MainWindow::CommandOpen()
{
    if (!SavePrompt()) return;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Open, "Open a Scenario", platform::ScenarioFiles(), DocumentFolder()});
    if (file) OpenFlow(file->string(), false);
}

bool MainWindow::OpenFlow(const std::string& fileName, bool saveAs)
{
    std::string previous = state_.scenario.fileName;
    bool success = false;
    if (!saveAs) {
        // The file is read beside the open scenario, which stays as it was when the file cannot
        // be opened or is no scenario.
        Scenario loaded;
        std::optional<Message> warning;
        switch (ReadScenarioFile(loaded, fileName, warning)) {
        case ScenarioRead::Unreadable:
            // The reader says why: missing, no permission, or no regular file (a folder, a pipe).
            platform::ShowMessage(this, "FILE OPEN ERROR", warning ? warning->text : "Cannot open " + fileName + ".",
                                  Buttons::Ok, Icon::Exclamation);
            return false;
        case ScenarioRead::Invalid:
            if (warning) platform::ShowMessage(this, *warning, Buttons::Ok, Icon::Exclamation);
            return false;
        case ScenarioRead::Ok: break;
        }
        success = true;
        loaded.fileName = fileName;
        TakeSettingsFromScenario(loaded.settings, HasSettingsBlock(loaded, fileName), state_.Preferences);
        state_.ReplaceScenario(std::move(loaded), ScenarioSource::Opened);
        WatchOpenFile(*this, fileName);
        FolderRefresh(state_.scenario.eventCount >= 1 ? ScenarioFolder : SummaryFolder);
        // What the reader mended in an optional block (the plan itself opened whole).
        if (warning) platform::ShowMessage(this, *warning, Buttons::Ok, Icon::Exclamation);
    } else {
        CopySettingsForSave(state_.Preferences, width(), state_.scenario.settings);
        std::optional<Message> failure;
        switch (SaveScenarioFileAs(state_.scenario, fileName, Asker(), failure)) {
        case SaveAsResult::Saved:
            success = true;
            WatchOpenFile(*this, state_.scenario.fileName);
            state_.SetScenarioModified(false);
            SetTitleFor(state_.scenario.fileName);
            break;
        case SaveAsResult::Failed:
            if (failure) platform::ShowMessage(this, *failure, Buttons::Ok, Icon::Stop);
            [[fallthrough]];
        case SaveAsResult::Declined:
            // Nothing was saved: the scenario keeps its name and its unsaved changes.
            state_.scenario.fileName = previous;
            break;
        }
    }
    if (success) {
        // A scenario without a file of the user's is no recent scenario.
        if (!IsUntitledName(previous, state_.DataDirectory)) AddRecentScenario(state_.Startup, previous);
        // A scenario saved under a name of the user's is one to come back to: it heads the list,
        // and the start-up list keeps it even if the program does not close normally.
        if (saveAs) {
            AddRecentScenario(state_.Startup, state_.scenario.fileName);
            WriteStartupListOnExit();
        }
        RebuildRecentMenu();
        DropNewScenarioFile(previous);
    }
    state_.CloseToolWindows();
    state_.RunProjection(RunMode::List);
    return success;
}

void MainWindow::CommandSave()
{
    if (state_.BusyCheck()) return;
    if (state_.Untitled()) {
        // No file of the user's yet: ask for one as Save As does.
        CommandSaveAs();
        return;
    }
    switch (CheckBeforeSave(*this, state_.scenario.fileName)) {
    case SaveCheck::Cancel: return;
    case SaveCheck::SaveAs: CommandSaveAs(); return;
    case SaveCheck::Save: break;
    }
    CopySettingsForSave(state_.Preferences, width(), state_.scenario.settings);
    if (std::optional<Message> failure = WriteScenarioFile(state_.scenario)) {
        platform::ShowMessage(this, *failure, Buttons::Ok, Icon::Stop);
        return;
    }
    WatchOpenFile(*this, state_.scenario.fileName);
    state_.SetScenarioModified(false);
    SetTitleFor(state_.scenario.fileName);
}

bool MainWindow::CommandSaveAs()
{
    if (state_.BusyCheck()) return false;
    std::optional<std::filesystem::path> file =
        platform::ChooseFile(this, {platform::FileDialogKind::Save, "Save Scenario With a New Name",
                                    platform::ScenarioFiles(), DocumentFolder()});
    return file && OpenFlow(file->string(), true);
}

void MainWindow::CommandRecent(int index)
{
    if (index < 0 || index >= RecentCount || state_.Startup.recent[index].empty()) return;
    std::string chosen = state_.Startup.recent[index];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(chosen, ec)) {
        // A file moved or deleted since (or a folder, a pipe in its place): say so, and let the
        // user tidy the list.
        const bool missing = !std::filesystem::exists(chosen, ec);
        if (platform::ShowMessage(this, "FILE OPEN ERROR",
                                  chosen + (missing ? " cannot be found." : " is not a scenario file (it is a folder, device or pipe).") +
                                      "\nDo you wish to remove it from the list of recent scenarios?",
                                  Buttons::YesNo, Icon::Exclamation) == Answer::Yes) {
            auto& recent = state_.Startup.recent;
            for (int i = index; i + 1 < RecentCount; ++i) recent[i] = recent[i + 1];
            recent[RecentCount - 1].clear();
            RebuildRecentMenu();
        }
        return;
    }
    if (!SavePrompt()) return;
    if (state_.BusyCheck()) return;
    OpenFlow(chosen, false);
}

void MainWindow::CommandSaveAccounts()
{
    if (state_.BusyCheck()) return;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Save, "Write Accounts", platform::AccountFiles(), DocumentFolder()});
    if (!file) return;
    if (!WriteAccountsFile(state_.scenario, *file, Asker(), Teller()))
        platform::ShowMessage(this, "Write Error", Format("Cannot write %s accounts file!", file->string().c_str()),
                              Buttons::Ok, Icon::Stop);
}

void MainWindow::CommandReadAccounts()
{
    if (state_.BusyCheck()) return;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Open, "Read Accounts", platform::AccountFiles(), DocumentFolder()});
    if (!file) return;
    if (!ReadAccountsFile(state_.scenario, *file, Teller())) {
        platform::ShowMessage(this, "Read Error", Format("Cannot read %s accounts file!", file->string().c_str()),
                              Buttons::Ok, Icon::Stop);
        return;
    }
    state_.MarkEdited("Read Accounts");
    DropPages();
    state_.NotifyScenarioReplaced();
    FolderRefresh(AccountsFolder);
}

void MainWindow::CommandReIndexAccounts()
{
    if (platform::ShowMessage(this, "Accounts",
                              "This may change the account assignments in your scenario!\nDo you wish to continue?",
                              Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    ReindexAccounts(state_.scenario);
    state_.MarkEdited("Re-Index Accounts");
    platform::ShowMessage(this, "Accounts",
                          "The Accounts have been re-indexed.\nPlease check the account assignments in your scenario.",
                          Buttons::Ok, Icon::Information);
    FolderRefresh(ScenarioFolder);
}

void MainWindow::CommandDelimited(int id)
{
    switch (id) {
    case cmd::ExportResults:
        if (auto choice = platform::ChooseOption(this, {"Export Accounts to a File",
                                                        {"Export Accounts To a Tab-delimited File (*.BWE)",
                                                         "Export Accounts To a Comma-delimited File (*.CSV)"},
                                                        0, platform::help::TipExporting}))
            DispatchCommand(cmd::ExportTab + *choice);
        break;
    case cmd::ImportAccounts:
        if (auto choice = platform::ChooseOption(this, {"Update Accounts From a File",
                                                        {"Update Accounts From a Tab-delimited File (*.BWI)",
                                                         "Update Accounts From a Comma-delimited File (*.CSV)"},
                                                        0, platform::help::TipImporting}))
            DispatchCommand(cmd::UpdateFromTab + *choice);
        break;
    case cmd::NewFromTab:
    case cmd::NewFromCsv:
        if (!NewScenarioFiles()) return;
        CreateAccountsFrom(id == cmd::NewFromTab ? '\t' : ',');
        FolderRefresh(state_.CurrentFolder);
        break;
    case cmd::NewByHand: {
        if (!NewScenarioFiles()) return;
        SlotRmdBlock& slotData = state_.scenario.slots;
        for (int i = 0; i < MaxAccounts; ++i) {
            slotData.assetAllocation[i] = 0;
            slotData.firstWithdrawalAge[i] = 0;
            slotData.rmdAssignment[i] = 0;
            for (auto& table : slotData.spareTables) table[i] = 0;
        }
        slotData.table1StartAge = 70;
        slotData.table2StartAge = 70;
        slotData.table3StartAge = 70;
        SetText(slotData.tableDescription[0], "IRA 1");
        SetText(slotData.tableDescription[1], "IRA 2");
        SetText(slotData.tableDescription[2], "IRA 3");
        FolderRefresh(state_.CurrentFolder);
        // The plan starts from the person's ages, tax and inflation: they come first.
        DispatchCommand(cmd::InitialValues);
        break;
    }
    case cmd::UpdateFromTab: UpdateAccountsFrom('\t'); break;
    case cmd::UpdateFromCsv: UpdateAccountsFrom(','); break;
    case cmd::ExportTab: ExportResults(false); break;
    case cmd::ExportCsv: ExportResults(true); break;
    default: break;
    }
}

void MainWindow::ExportResults(bool comma)
{
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Save,
               comma ? "Export Results To a Comma-delimited File (*.CSV)" : "Export Results To a Tab-delimited File (*.BWE)",
               comma ? platform::ExportCsvFiles() : platform::ExportTabFiles(), DocumentFolder()});
    if (!file) return;
    ExportKind kind = comma ? ExportKind::Comma : ExportKind::Tab;
    std::error_code ec;
    if (std::filesystem::exists(*file, ec) &&
        platform::ShowMessage(this, Message{"FILE WARNING", file->string() + " exists - Overwrite anyway?"},
                              Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // The rows are gathered in memory and the file written whole once the run is complete.
    std::ostringstream out;
    out << ExportHeader(state_.scenario, kind);
    RunOptions options = state_.ViewOptions;
    options.exportKind = kind;
    state_.RunProjection(RunMode::List, options, &out);
    state_.SetScheduleBuilt(false);
    if (std::optional<Message> failure = WriteOutputFile(*file, out.str()))
        platform::ShowMessage(this, *failure, Buttons::Ok, Icon::Stop);
}

void MainWindow::CommandSaveGraphs()
{
    if (state_.BusyCheck()) return;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Save, "Save Graphs To a File", platform::PlotFiles(), DocumentFolder()});
    if (!file) return;
    // The graphs of the plan as it is now, edits and all.
    if (state_.ResultsStale() || !state_.LastRun) state_.RunProjection(RunMode::List);
    // A plot file its disk cut short would be copied as if whole.
    if (state_.LastRun && state_.LastRun->plotFailure) {
        platform::ShowMessage(this, *state_.LastRun->plotFailure, Buttons::Ok, Icon::Stop);
        return;
    }
    std::optional<Message> problem =
        CopyPlotFile(state_.RunFile(state_.PlotInfoFile), *file, state_.PlotInfoFile, Asker());
    if (problem) platform::ShowMessage(this, *problem, Buttons::Ok, Icon::Exclamation);
}

void MainWindow::WritePreferencesOnClose()
{
    QRect frame = frameGeometry();
    WritePreferences(state_.DataDirectory, state_.Preferences,
                     {frame.left(), frame.top(), frame.left() + width(), frame.top() + height()});
}

void MainWindow::WriteStartupListOnExit()
{
    // No scenario (or a name without a file) is nothing to open at the next start.
    const bool noFile = !state_.ScenarioOpen || state_.scenario.fileName == FallbackScenarioName;
    state_.Startup.currentScenario = noFile ? state_.OpeningScenario() : state_.scenario.fileName;
    WriteStartupList(state_.DataDirectory, state_.Startup);
}

} // namespace tv::app
