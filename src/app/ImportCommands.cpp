// Accounts created or updated from bank and portfolio exports saved as delimited text.
#include "app/MainWindow.h"
#include "model/DelimitedImport.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

namespace tv::app {

using platform::Buttons;
using platform::Icon;

void MainWindow::CreateAccountsFrom(char delimiter)
{
    // Tab and comma imports differ only in the dialog title and file filter; the delimiter itself
    // is handed to the importer.
    bool tab = delimiter == TabDelimiter;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Open,
               tab ? "Read Accounts From a Tab File" : "Read Accounts From a CSV (comma-delimited) File",
               tab ? platform::ImportTabFiles() : platform::ImportCsvFiles(), DocumentFolder()});
    if (!file) return;
    // The importer gets the window's callbacks for asking and telling, together with the state's
    // ReviewImport, so it can ask the user while it reads.
    ImportCallbacks callbacks{Asker(), Teller(), state_.ReviewImport};
    ImportResult result = CreateAccountsFromFile(state_.scenario, *file, delimiter, state_.DataDirectory, callbacks);
    // A stop message and the notes can both appear, the stop message first.
    if (result.stop) platform::ShowMessage(this, *result.stop, Buttons::Ok, Icon::Exclamation);
    if (auto notes = ImportNotesMessage(result.notes)) platform::ShowMessage(this, *notes, Buttons::Ok, Icon::Information);
    // The scenario is marked edited and replaced only when the import reports a change, so a
    // cancelled or empty import leaves everything as it was.
    if (result.changed()) {
        state_.MarkEdited("Import Accounts");
        state_.NotifyScenarioReplaced();
    }
}

void MainWindow::UpdateAccountsFrom(char delimiter)
{
    // Unlike creating, updating is refused while BusyCheck reports busy.
    if (state_.BusyCheck()) return;
    bool tab = delimiter == TabDelimiter;
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        this, {platform::FileDialogKind::Open,
               tab ? "Update Accounts From a Tab File" : "Update Accounts From a Comma-delimited(*.CSV) File",
               tab ? platform::ImportTabFiles() : platform::ImportCsvFiles(), DocumentFolder()});
    if (!file) return;
    ImportCallbacks callbacks{Asker(), Teller(), state_.ReviewImport};
    ImportResult result = UpdateAccountsFromFile(state_.scenario, *file, delimiter, state_.DataDirectory, callbacks);
    if (result.stop) platform::ShowMessage(this, *result.stop, Buttons::Ok, Icon::Exclamation);
    if (auto notes = ImportNotesMessage(result.notes)) platform::ShowMessage(this, *notes, Buttons::Ok, Icon::Information);
    // Unlike creating, this marks the scenario edited and drops every page whether or not the
    // import changed anything.
    state_.MarkEdited("Update Accounts");
    DropPages();
    state_.NotifyScenarioReplaced();
    int folder = state_.CurrentFolder;
    // Only the Summary, Accounts and Results folders are shown again at once, through
    // FolderRefresh.
    if (folder == SummaryFolder || folder == AccountsFolder || folder == ResultsFolder) FolderRefresh(folder);
}

} // namespace tv::app
