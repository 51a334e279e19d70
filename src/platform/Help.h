// The help window: the program's manual opened at the page of a help context number.
#pragma once

#include <filesystem>
#include <string>

class QWidget;

namespace tv::platform {

// Opens (or raises) the help window at the page of `context` (see platform/HelpContexts.h);
// 0 opens the table of contents. A number without a page opens the contents and says so in the
// window's status line.
void ShowHelpContext(QWidget* parent, int context);

// Installs F1 for every dialog: pressed where nothing else takes it, it presses the dialog's Help
// button or opens the page of the dialog's "helpContext" property.
void InstallHelpKey();

// What the help window shows, for tests.
struct HelpView {
    bool visible = false;
    std::string page;   // manual file name, e.g. "withdrawal.md"
    std::string title;  // the page's first heading
    std::string status; // the status line
};
HelpView CurrentHelpView();
void CloseHelpWindow();

// The manual as one PDF: found beside the program or where it is installed, otherwise written
// into `fallbackDirectory` from the pages built into the program. Empty when neither worked.
std::filesystem::path ManualPdf(const std::filesystem::path& fallbackDirectory);

// Writes every page of the manual, in the order of its contents, as one PDF. False on failure.
bool WriteManualPdf(const std::filesystem::path& file);

} // namespace tv::platform
