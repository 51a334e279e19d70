// The account commands of the menu (Add Account, Group Names), shared with the Accounts folder.
#pragma once

class QWidget;

namespace tv::app {

class AppState;

// Opens the account dialog on a new account ("Maximum number of accounts reached!" at 50);
// true when an account was added.
bool AddAccountCommand(QWidget* parent, AppState& state);

// Opens the group names dialog; true when the groups were stored.
bool GroupNamesCommand(QWidget* parent, AppState& state);

// Lets imports show each account they read in the account dialog (import mode) over `window`.
void InstallImportReview(AppState& state, QWidget* window);

} // namespace tv::app
