// The command dispatcher: every menu item, toolbar button, accelerator and child-window command.
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/accounts/AccountCommands.h"
#include "platform/MessageBox.h"
#include "platform/Programs.h"

#include <QTabBar>

#include <filesystem>

namespace tv::app {

namespace {

// Help contexts of the Quick Tips items.
int TipContext(int id)
{
    switch (id) {
    case cmd::TipImporting: return 1542;
    case cmd::TipExporting: return 1543;
    case cmd::TipGraphs: return 1544;
    case cmd::TipAccountsFolder: return 1553;
    case cmd::TipResultsFolder: return 1554;
    case cmd::TipSummaryFolder: return 1557;
    case cmd::TipPrinting: return 1575;
    case cmd::TipShiftF10: return 1577;
    case cmd::TipLighterBanding: return 1584;
    case cmd::TipSummaryInformation: return 1587;
    default: return 0;
    }
}

constexpr const char* ManualAddress = "https://tallyvale.example/manual/tallyvale.pdf";
constexpr const char* SupportAddress = "mailto:support@tallyvale.example?subject=Tallyvale";
constexpr int HelpContentsContext = -1;
constexpr int HelpOnHelpContext = -2;

} // namespace

void MainWindow::DispatchCommand(int command)
{
    int id = command & 0xffff;
    if (int recent = cmd::RecentIndex(id); recent >= 0) {
        CommandRecent(recent);
        return;
    }
    if (DispatchEditingCommand(*this, id) || DispatchChartCommand(*this, id) || DispatchPrintCommand(*this, id) ||
        DispatchCalculatorCommand(*this, id) || DispatchMonteCarloCommand(*this, id) ||
        DispatchImportAssistantCommand(*this, id))
        return;
    switch (id) {
    case cmd::New: CommandNew(); break;
    case cmd::Open: CommandOpen(); break;
    case cmd::Save: CommandSave(); break;
    case cmd::SaveAs: CommandSaveAs(); break;
    case cmd::Exit: close(); break;
    case cmd::About: CommandAbout(); break;
    case cmd::SaveAccounts: CommandSaveAccounts(); break;
    case cmd::ReadAccounts: CommandReadAccounts(); break;
    case cmd::SaveGraphs: CommandSaveGraphs(); break;
    case cmd::ExportResults:
    case cmd::ImportAccounts:
    case cmd::NewFromTab:
    case cmd::NewFromCsv:
    case cmd::NewByHand:
    case cmd::UpdateFromTab:
    case cmd::UpdateFromCsv:
    case cmd::ExportTab:
    case cmd::ExportCsv: CommandDelimited(id); break;
    case cmd::ReIndexAccounts: CommandReIndexAccounts(); break;
    case cmd::AddAccount:
        if (!state_.BusyCheck()) AddAccountCommand(this, state_);
        break;
    case cmd::GroupNames:
        if (!state_.BusyCheck()) GroupNamesCommand(this, state_);
        break;
    case cmd::HelpContents: ShowHelp(HelpContentsContext); break;
    case cmd::HelpOnHelp: ShowHelp(HelpOnHelpContext); break;
    case cmd::CompareScenarios:
        if (!state_.BusyCheck()) StartCompanion("bwcomp", "scenario comparison program");
        break;
    case cmd::GraphWindow:
        if (!state_.BusyCheck()) StartCompanion("bwplot3", "graph viewer");
        break;
    case cmd::PrintResults:
        FolderRefresh(ResultsFolder);
        break;
    case cmd::PlatformCalculator: CommandPlatformCalculator(); break;
    case cmd::DownloadManual: CommandDownloadManual(); break;
    case cmd::ContactByEmail: CommandContact(); break;
    case cmd::ToggleDarkerBanding:
        state_.Display.darker = !state_.Display.darker;
        if (page_) page_->update();
        break;
    case cmd::ToggleSummaryInformation:
        state_.Display.summary = !state_.Display.summary;
        state_.SetResultsStale(true);
        if (state_.ResultsShown) FolderRefresh(ResultsFolder);
        break;
    default:
        if (int context = TipContext(id); context != 0) ShowHelp(context);
        // Commands of the dialogs, calculators, charts and printing not in this build do
        // nothing.
        break;
    }
}

void MainWindow::CommandAbout()
{
    platform::ShowMessage(this, "About the Tallyvale",
                          "Brightwick Tallyvale\nRetirement and financial planning\n\n"
                          "Brightwick Software",
                          platform::Buttons::Ok, platform::Icon::Information);
}

void MainWindow::StartCompanion(const std::string& program, const std::string& what)
{
    platform::ProgramRequest request{program, {(state_.DataDirectory / state_.PlotInfoFile).string()},
                                     state_.DataDirectory};
    if (!platform::StartProgram(request))
        platform::ShowMessage(this, "Execution Error",
                              "The " + what + " \"" + program + "\" is not installed.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
}

void MainWindow::CommandPlatformCalculator()
{
    for (const char* program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"})
        if (platform::StartProgram({program, {}, {}})) return;
    platform::ShowMessage(this, "Execution Error", "No desktop calculator could be found in the path.",
                          platform::Buttons::Ok, platform::Icon::Exclamation);
}

// The help file is not part of this program; it is looked for beside the program and in the
// working directory.
void MainWindow::ShowHelp(int context)
{
    std::filesystem::path file;
    for (const std::filesystem::path& dir : {platform::ProgramDirectory(), state_.DataDirectory}) {
        std::error_code ec;
        if (!dir.empty() && std::filesystem::is_regular_file(dir / "finance.hlp", ec)) {
            file = dir / "finance.hlp";
            break;
        }
    }
    if (file.empty()) {
        platform::ShowMessage(this, "Help",
                              "The help file finance.hlp is not installed, so help is not available.",
                              platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    (void)context; // the desktop's viewer opens the file at its start
    if (!platform::OpenAddress("file://" + file.string()))
        platform::ShowMessage(this, "Help", "There is no program on this system that shows " + file.string() + ".",
                              platform::Buttons::Ok, platform::Icon::Information);
}

void MainWindow::CommandDownloadManual()
{
    if (platform::ShowMessage(this, "Brightwick Tallyvale", "Do you wish to download the PDF version of the manual now?",
                              platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    if (!platform::OpenAddress(ManualAddress))
        platform::ShowMessage(this, "Browser Error", "There is a problem opening up the default browser.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
}

void MainWindow::CommandContact()
{
    if (!platform::OpenAddress(SupportAddress))
        platform::ShowMessage(this, "Email Error", "There is a problem opening up your email program.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
}

} // namespace tv::app
