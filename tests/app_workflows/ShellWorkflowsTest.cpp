// The main window's own workflows as a user goes through them: saving graphs, exiting, the title,
// the first steps with a new scenario, the folder tabs and the run files' failures.
#include "WorkflowSupport.h"

#include "app/FolderTabRows.h"
#include "app/Recovery.h"
#include "platform/Help.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

// Reads a text file into its lines, without the line ends; a file that cannot be opened gives an
// empty vector, and the callers' size assertions then catch it.
std::vector<std::string> LinesOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lets the program's timers run for `ms` milliseconds.
void Wait(int ms)
{
    // Runs a nested event loop until the single-shot timer quits it, so timers and queued events
    // of the program run meanwhile, which a plain sleep would not allow.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void PressF1(QWidget* widget)
{
    // sendEvent delivers the key press at once, so whatever F1 opens is already open when this
    // returns.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(widget, &f1);
}

class ShellWorkflows : public Workflow {
protected:
    void TearDown() override
    {
        // A test may leave the help window open, so it is closed before the base tear-down.
        platform::CloseHelpWindow();
        Workflow::TearDown();
    }

    bool RecentMenuNames(const std::string& name) const
    {
        // A substring search, so the name matches however the menu decorates the entry's text.
        for (QAction* action : window->fileMenu()->actions())
            if (action->text().toStdString().find(name) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ShellWorkflows, SaveGraphsOfAHundredYearPlan)
{
    StartWithPlan(20, 119);
    AddAccount("Savings", KindInvestment, 1000, 1);
    state->MarkEdited();
    window->FolderRefresh(app::NetWorthFolder);
    // The fifth line of the plot file holds the number of years: 100 for a plan from 20 through
    // 119. The sixth holds the series count used below.
    const std::vector<std::string> plot = LinesOf(state->RunFile(state->PlotInfoFile));
    ASSERT_GT(plot.size(), 5u);
    ASSERT_EQ(std::stod(plot[4]), 100.0);

    files = {dir / "century.bwp"};
    window->DispatchCommand(app::cmd::SaveGraphs);
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    // Header, series, a hundred years of one line per series and one more, the group names, the
    // series again, and "Done".
    const std::vector<std::string> copy = LinesOf(dir / "century.bwp");
    const std::size_t series = static_cast<std::size_t>(std::stoi(plot[5]));
    // With 3 series, for example: 6 + 3 + 100 × 4 + 10 + 3 + 1 = 423 lines.
    ASSERT_EQ(copy.size(), 6 + series + 100 * (series + 1) + 10 + series + 1);
    // The saved copy repeats the plot file line for line and replaces what follows with a closing
    // "Done".
    EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end() - 1),
              std::vector<std::string>(plot.begin(), plot.begin() + static_cast<long>(copy.size() - 1)));
    EXPECT_EQ(copy.back(), "Done");
}

TEST_F(ShellWorkflows, ExitWithTheHelpWindowOpenEndsTheProgramAndKeepsNothingDiscarded)
{
    StartWithPlan(60, 90);
    window->show();
    window->DispatchCommand(app::cmd::HelpContents);
    ASSERT_TRUE(platform::CurrentHelpView().visible);
    app::RecoveryKeeper keeper(*state, *window, {dir / "recovery", 4242, 5});
    keeper.Start();
    // Gives the keeper's timer time to write its first recovery file, which the next assertion
    // needs.
    Wait(30);
    ASSERT_TRUE(std::filesystem::exists(keeper.ScenarioFile()));

    answers = {platform::Answer::No}; // do not save the changes
    window->DispatchCommand(app::cmd::Exit);
    // Closing is left to the event loop, so the test waits before looking at the windows.
    Wait(60);
    // No window of the program is left open, and the discarded changes are not kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // Discarding the changes must also delete the recovery copy, or the next start would offer
    // them back.
    EXPECT_FALSE(std::filesystem::exists(keeper.ScenarioFile()));
}

TEST_F(ShellWorkflows, TheTitleMarksUnsavedChanges)
{
    StartWithPlan(60, 90);
    const std::string name = (dir / "plan.RET").string();
    // A plan built in the test counts as edited and unsaved, so the title carries the asterisk
    // until the save.
    EXPECT_EQ(Title(), "Tallyvale - *" + name);
    window->DispatchCommand(app::cmd::Save);
    EXPECT_EQ(Title(), "Tallyvale - " + name);
    // An edit through a dialog marks it again.
    OnNextModal([](QDialog* initial) {
        Type(initial, "endAge", "92");
        initial->accept();
    });
    window->DispatchCommand(app::cmd::InitialValues);
    EXPECT_EQ(Title(), "Tallyvale - *" + name);
}

TEST_F(ShellWorkflows, NewByHandOpensInitialValues)
{
    Start();
    // The answer to the choice hook is given by position in its list of options.
    choices = {2}; // "Create New Accounts By Hand"
    std::string opened;
    OnNextModal([&opened](QDialog* dialog) { opened = dialog->objectName().toStdString(); });
    window->DispatchCommand(app::cmd::New);
    EXPECT_EQ(opened, "initial");
}

TEST_F(ShellWorkflows, TheNewAndAddEventChoicesTickByHandAndHaveHelp)
{
    platform::InstallHelpKey();
    StartWithPlan(60, 90);
    // An empty hook lets the real choice dialogs appear, so the radio buttons and the Help button
    // can be looked at.
    platform::SetChoiceHook({}); // the real choice dialogs
    struct Case {
        int command;
        // An empty text skips the ticked-option check below.
        QString ticked; // empty: whatever is ticked
        std::string page;
    };
    const Case cases[] = {
        {app::cmd::New, QStringLiteral("Create New Accounts By Hand"), "getting-started.md"},
        {app::cmd::AddEventChooser, {}, "scenario-folder.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        platform::CloseHelpWindow();
        QString ticked;
        bool helpButton = false;
        OnNextModal([&](QDialog* choice) {
            for (QRadioButton* r : choice->findChildren<QRadioButton*>())
                if (r->isChecked()) ticked = r->text();
            for (QDialogButtonBox* box : choice->findChildren<QDialogButtonBox*>())
                helpButton = helpButton || box->button(QDialogButtonBox::Help) != nullptr;
            // F1 in the dialog must open the page the case names; the help window was closed
            // first, so the page seen below comes from this press.
            PressF1(choice);
            choice->reject();
        });
        // File New asks whether to save the edited plan; "No" lets it go on to the choice.
        answers = {platform::Answer::No}; // File New: the plan in memory is not saved
        window->DispatchCommand(c.command);
        if (!c.ticked.isEmpty()) {
            EXPECT_EQ(ticked, c.ticked);
        }
        EXPECT_TRUE(helpButton);
        EXPECT_EQ(platform::CurrentHelpView().page, c.page);
    }
}

TEST_F(ShellWorkflows, AScenarioCreatedAndSavedIsAmongTheRecentOnes)
{
    Start();
    choices = {2};
    OnNextModal([](QDialog*) {}); // Initial Values, left as they are
    window->DispatchCommand(app::cmd::New);
    files = {dir / "mine.RET"};
    window->DispatchCommand(app::cmd::Save);
    ASSERT_TRUE(std::filesystem::exists(dir / "mine.RET"));
    EXPECT_TRUE(RecentMenuNames("mine.RET"));
    // And after a restart.
    window->close();
    window.reset();
    state.reset();
    Start();
    EXPECT_TRUE(RecentMenuNames("mine.RET"));
}

TEST_F(ShellWorkflows, TheHelpWindowFitsTheScreen)
{
    Start();
    window->DispatchCommand(app::cmd::HelpContents);
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("helpWindow") && w->isVisible()) help = w;
    ASSERT_NE(help, nullptr);
    // The available geometry leaves out areas the desktop reserves, so the help window must fit
    // inside what remains.
    const QRect room = help->screen()->availableGeometry();
    EXPECT_LE(help->frameGeometry().height(), room.height());
    EXPECT_LE(help->frameGeometry().width(), room.width());
    EXPECT_TRUE(room.contains(help->frameGeometry())) << help->frameGeometry().y();
}

TEST_F(ShellWorkflows, FiftyAccountsLeaveEveryFolderInReach)
{
    StartWithPlan(60, 90);
    for (int i = 0; i < 50; ++i) AddAccount(Format("Account %02d", i + 1), KindInvestment, 100);
    state->MarkEdited();
    // A small window with 50 accounts: the folder tabs must still fit in the window.
    window->resize(640, 500);
    window->show();
    window->FolderRefresh(app::AccountsFolder);
    QApplication::processEvents();
    // 14 folders are expected here; the last one takes accounts 41 to 50, as the tab text checked
    // at the end shows.
    ASSERT_EQ(window->folderControl()->count(), 14);
    const QRect shown = window->rect();
    for (int folder = 0; folder < 14; ++folder) {
        auto* tab = window->findChild<QToolButton*>(QStringLiteral("folderTab%1").arg(folder));
        ASSERT_NE(tab, nullptr) << folder;
        EXPECT_TRUE(tab->isVisible()) << folder;
        const QRect where(tab->mapTo(window.get(), QPoint(0, 0)), tab->size());
        EXPECT_TRUE(shown.contains(where)) << folder;
    }
    window->findChild<QToolButton*>(QStringLiteral("folderTab13"))->click();
    EXPECT_EQ(window->currentFolder(), 13);
    EXPECT_EQ(window->folderControl()->tabText(13).toStdString(), "Accounts 41-50");
}

TEST_F(ShellWorkflows, AddAccountAndGroupNamesShowTheAccountsFolder)
{
    StartWithPlan(60, 90);
    for (int command : {app::cmd::AddAccount, app::cmd::GroupNames}) {
        SCOPED_TRACE(command);
        window->FolderRefresh(app::ScenarioFolder);
        OnNextModal([](QDialog* dialog) {
            // Only a dialog with a name field gets "Brokerage", so just one of the two commands
            // adds an account, and the count at the end is 1.
            if (dialog->findChild<QLineEdit*>(QStringLiteral("name"))) Type(dialog, "name", "Brokerage");
            dialog->accept();
        });
        window->DispatchCommand(command);
        EXPECT_EQ(window->currentFolder(), app::AccountsFolder);
    }
    EXPECT_EQ(state->scenario.accountCount(), 1);
}

TEST_F(ShellWorkflows, AccountCommandsWaitForAScenario)
{
    Start();
    EXPECT_FALSE(Enabled(app::cmd::ReIndexAccounts));
    EXPECT_FALSE(Enabled(app::cmd::ReportAccounts));
    // Turning on the scenario commands must enable both commands that were disabled before.
    window->EnableScenarioCommands(true);
    EXPECT_TRUE(Enabled(app::cmd::ReIndexAccounts));
    EXPECT_TRUE(Enabled(app::cmd::ReportAccounts));
}

TEST_F(ShellWorkflows, RunFilesThatCannotBeWrittenAreTold)
{
    struct Case {
        const char* blocked; // a folder where the run writes a file
        const char* text;
    };
    const Case cases[] = {
        {"plotinf01.tmp", "Cannot open plot file."},
        {"bigfile.tmp", "Cannot open temporary print file -- bigfile.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        StartWithPlan(60, 65);
        AddAccount("Savings", KindInvestment, 1000);
        const std::filesystem::path blocked = state->RunFile(c.blocked);
        // A directory put where the run writes the file makes opening it for writing fail.
        std::filesystem::remove(blocked);
        std::filesystem::create_directories(blocked);
        messages.clear();
        // The run is done only for its messages; its journal is not needed.
        Journal();
        bool told = false;
        // Any message with that caption and that exact text counts, whatever else was shown.
        for (const platform::MessageRequest& m : messages) told = told || (m.caption == "FILE ERROR" && m.text == c.text);
        EXPECT_TRUE(told);
        std::filesystem::remove_all(blocked);
        // Each case starts from a fresh window and state, so the next case's plan and run files do
        // not inherit the blocked folder.
        window.reset();
        state.reset();
    }
}

} // namespace
} // namespace tv::test
