// The command dispatcher: every menu item, toolbar button, accelerator and child-window command.
#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/results/ResultsPage.h"
#include "TallyvaleVersion.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Programs.h"

#include <QTabBar>
#include <QUrl>

#include <filesystem>

namespace tv::app {

namespace {

constexpr const char* SupportAddress = "mailto:support@tallyvale.example?subject=Tallyvale";

} // namespace

void MainWindow::DispatchCommand(int command)
{
    int id = command & 0xffff;
    if (commandObserver_ && commandObserver_(id)) return;
    if (int recent = cmd::RecentIndex(id); recent >= 0) {
        CommandRecent(recent);
        return;
    }
    if (const CommandAction* action = FindCommandAction(id)) {
        if (action->run) action->run(*this, id);
        return;
    }
    // Ids the table does not hold (a child window's own) are offered to each area; commands not
    // in this build do nothing.
    static_cast<void>(DispatchEditingCommand(*this, id) || DispatchChartCommand(*this, id) ||
                      DispatchPrintCommand(*this, id) || DispatchCalculatorCommand(*this, id) ||
                      DispatchMonteCarloCommand(*this, id) || DispatchImportAssistantCommand(*this, id));
}

void MainWindow::ToggleDarkerBanding()
{
    state_.Display.darker = !state_.Display.darker;
    // The lists take their band colour when they are filled: they are filled again.
    if (auto* results = qobject_cast<ResultsPage*>(page_.data())) results->refreshBands();
    else if (state_.CurrentFolder == AccountsFolder || state_.CurrentFolder == ScenarioFolder)
        FolderRefresh(state_.CurrentFolder);
    else if (page_) page_->update();
}

void MainWindow::ToggleSummaryInformation()
{
    state_.Display.summary = !state_.Display.summary;
    state_.SetResultsStale(true);
    if (state_.ResultsShown()) FolderRefresh(ResultsFolder);
}

void MainWindow::CommandAbout()
{
    platform::ShowMessage(this, "About the Tallyvale",
                          "Brightwick Tallyvale\nRetirement and financial planning\n"
                          "Version " TV_VERSION "\n\n"
                          "Brightwick Software",
                          platform::Buttons::Ok, platform::Icon::Information);
}

void MainWindow::StartCompanion(const std::string& program, const std::string& what)
{
    // The companion draws the plot file of a run of the plan as it is now, edits and all.
    if (state_.ResultsStale() || !state_.LastRun) state_.RunProjection(RunMode::List);
    if (state_.LastRun && state_.LastRun->plotFailure) {
        platform::ShowMessage(this, *state_.LastRun->plotFailure, platform::Buttons::Ok, platform::Icon::Stop);
        return;
    }
    platform::ProgramRequest request{program, {state_.RunFile(state_.PlotInfoFile).string()}, state_.RunDirectory};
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

// Help opens the program's own manual in the help window, at the page of the context number.
void MainWindow::ShowHelp(int context)
{
    platform::ShowHelpContext(this, context);
}

// The manual comes with the program as a PDF; opening it needs no network.
void MainWindow::CommandDownloadManual()
{
    if (platform::ShowMessage(this, "Brightwick Tallyvale", "Do you wish to download the PDF version of the manual now?",
                              platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    std::filesystem::path pdf = platform::ManualPdf(state_.DataDirectory);
    if (pdf.empty() || !platform::OpenAddress(QUrl::fromLocalFile(QString::fromStdString(pdf.string())).toString().toStdString()))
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
