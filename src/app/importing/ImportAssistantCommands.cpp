// File > Import Accounts Assistant and Update Accounts Assistant.
#include "app/AppState.h"
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/importing/ImportAssistantDialog.h"
#include "model/ImportProfiles.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

namespace tv::app {

namespace {

const platform::FileTypes& ExportFiles()
{
    // Built once. The first filter covers every export type the assistant reads.
    static const platform::FileTypes types{{{"Exports (*.csv *.txt *.tsv *.prn *.bwi *.ofx *.qfx *.qif)",
                                             "*.csv *.txt *.tsv *.prn *.bwi *.ofx *.qfx *.qif"},
                                            {"OFX and QFX Statements (*.ofx *.qfx)", "*.ofx *.qfx"},
                                            {"QIF Files (*.qif)", "*.qif"},
                                            {"All Files (*.*)", "*.*"}},
                                           "csv"};
    return types;
}

void RunAssistant(MainWindow& window, ImportAssistantDialog::Mode mode)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    const bool create = mode == ImportAssistantDialog::Mode::Create;
    // The chooser's title follows the mode.
    std::optional<std::filesystem::path> file = platform::ChooseFile(
        &window, {platform::FileDialogKind::Open, create ? "Import Accounts Assistant" : "Update Accounts Assistant",
                  ExportFiles(), {}});
    if (!file) return;
    // A file that cannot be read at all is said before any window opens.
    AssistantAnalysis first = AnalyseImportFile(*file, {});
    if (first.failure && first.rows.empty()) {
        platform::ShowMessage(&window, *first.failure, platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    // The import-profiles data file is where the dialog looks up and stores the choices made for a
    // file layout.
    ImportAssistantDialog dialog(state.scenario, mode, *file, state.DataFile(ImportProfilesFile), &window);
    // Cancel returns with the plan untouched; changes are applied only inside the dialog's accept.
    if (dialog.exec() != QDialog::Accepted) return;
    const AssistantOutcome& outcome = dialog.outcome();
    // When no account was created or updated, the plan is not marked edited.
    if (outcome.created + outcome.updated == 0) return;
    // Marks the plan edited, announces the changed scenario, then refreshes the Accounts folder.
    state.MarkEdited(create ? "Import Accounts Assistant" : "Update Accounts Assistant");
    state.NotifyScenarioReplaced();
    window.FolderRefresh(AccountsFolder);
}

} // namespace

// False for every other id, so the caller can try other dispatchers.
bool DispatchImportAssistantCommand(MainWindow& window, int id)
{
    switch (id) {
    case cmd::ImportAssistant: RunAssistant(window, ImportAssistantDialog::Mode::Create); return true;
    case cmd::UpdateAssistant: RunAssistant(window, ImportAssistantDialog::Mode::Update); return true;
    default: return false;
    }
}

} // namespace tv::app
