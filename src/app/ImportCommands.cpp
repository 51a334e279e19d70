// Accounts created or updated from delimited files (the importer is wired in once it exists).
#include "app/MainWindow.h"

namespace tv::app {

void MainWindow::CreateAccountsFrom(char) {}

void MainWindow::UpdateAccountsFrom(char) {}

} // namespace tv::app
