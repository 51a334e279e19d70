/*
 * Menu commands that open the account and group-names dialogs, record the edit on the shared
 * AppState, and refresh the Accounts folder afterwards. InstallImportReview hooks the account
 * dialog into imports as AppState's ReviewImport callback.
 */
#include "app/accounts/AccountCommands.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/accounts/AccountDialog.h"
#include "app/accounts/FolderNotice.h"
#include "app/accounts/GroupNamesDialog.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"

#include <QPointer>

namespace tv::app {

bool AddAccountCommand(QWidget* parent, AppState& state)
{
    // The limit is checked before the dialog opens, so no record is filled in. RunAccountDialog
    // repeats the same check for its other callers.
    if (state.scenario.accountCount() >= MaxAccounts) {
        ShowFolderWarning(parent, Message{"Account Warning", "Maximum number of accounts reached!"});
        return false;
    }
    if (!RunAccountDialog(parent, state.scenario, AccountDialogMode::New, 0,
                          [parent] { platform::ShowHelpContext(parent, platform::help::AccountDialog); }))
        return false;
    // Reached only after OK. A cancelled dialog returns early and leaves the scenario unmarked.
    state.MarkEdited("Add Account");
    // The new account is shown in the Accounts folder (the account chart folders follow the
    // number of accounts).
    state.FolderRefresh(AccountsFolder);
    return true;
}

bool GroupNamesCommand(QWidget* parent, AppState& state)
{
    const bool changed =
        RunGroupNamesDialog(parent, state.scenario, [parent] { platform::ShowHelpContext(parent, platform::help::GroupNames); });
    if (changed) state.MarkEdited("Group Names");
    // Brings the parent's top-level window back to the front once the modal dialog closes. The
    // Accounts folder is refreshed whether or not anything changed.
    if (parent) {
        parent->window()->raise();
        parent->window()->activateWindow();
    }
    // The groups are seen beside the accounts that belong to them.
    state.FolderRefresh(AccountsFolder);
    return changed;
}

void InstallImportReview(AppState& state, QWidget* window)
{
    // The stored callback runs later, during imports. QPointer gives it a null parent instead of a
    // dangling one if the window is destroyed first.
    QPointer<QWidget> parent(window);
    state.ReviewImport = [&state, parent](Scenario& s, int index) {
        return ReviewImportInDialog(parent, s, index, [parent] { platform::ShowHelpContext(parent, platform::help::AccountDialog); });
    };
}

} // namespace tv::app
