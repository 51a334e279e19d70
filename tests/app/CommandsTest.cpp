/*
 * Runs single commands through the shell window and checks what the user would see. The commands
 * covered are the folder tabs for different account counts, the comma-separated export, Save
 * Graphs (its file-name check and its copy of the plot file), the companion programs and platform
 * hooks, help pages, tool windows that block folder changes, and the greying of plan commands.
 * Each test loads the fixture's answer queues (`choices`, `files`, `answers`) before dispatching.
 * It then reads what the window asked or reported from the recorded `choiceRequests`, `dialogs`,
 * `messages`, `programs` and `addresses`.
 */
#include "ShellFixture.h"

#include "app/CommandIds.h"
#include "app/PlotFileCopy.h"
#include "model/Text.h"
#include "platform/Help.h"

#include <QAction>

#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates any existing file. Binary mode keeps each "\n" as one byte, so the later byte-for-byte
// comparisons hold on every platform.
void WriteAll(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Puts `count` investment accounts "Acct 01".. of 1000 at 0 % into the scenario in memory.
void AddAccounts(Scenario& s, int count)
{
    s.accounts.count = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        Account& a = s.account(i);
        SetText(a.name, Format("Acct %02d", i + 1));
        SetText(a.accessOrderText, Format("%02d", i + 1));
        a.kind = 2;
        a.initialAmount = a.balance = 1000.0f;
        // Ids run from 0 to `count - 1`, and `nextAccountId` is set to `count` so that any account
        // added later gets an unused id.
        a.id = static_cast<std::uint16_t>(i);
        a.group = 0;
    }
    s.accounts.tail.nextAccountId = static_cast<std::uint32_t>(count);
}

// Nine folder tabs are always present, plus one tab per ten accounts. A last group holding a
// single account is named in the singular, for example "Account 11".
TEST_F(ShellFixture, FolderTabsFollowTheAccountCount)
{
    struct Case {
        int accounts;
        std::vector<std::string> accountTabs;
    };
    const Case cases[] = {
        {0, {}},
        {10, {"Accounts 1-10"}},
        {11, {"Accounts 1-10", "Account 11"}},
        {50, {"Accounts 1-10", "Accounts 11-20", "Accounts 21-30", "Accounts 31-40", "Accounts 41-50"}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accounts);
        AddAccounts(state->scenario, c.accounts);
        // The edit must be marked before the refresh so the folder rebuilds from the new account
        // count.
        state->MarkEdited();
        window->FolderRefresh(app::AccountsFolder);
        std::vector<std::string> labels = TabLabels();
        // For example, 11 accounts give 9 + 2 = 11 labels, and 50 accounts give 9 + 5 = 14.
        ASSERT_EQ(labels.size(), 9 + c.accountTabs.size());
        // Another folder has been shown: the first one is the summary now.
        EXPECT_EQ(labels[0], "Summary");
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 9, labels.end()), c.accountTabs);
        EXPECT_EQ(window->currentFolder(), app::AccountsFolder);
    }
    // The last account folder can be shown; it charts accounts 41 to 50.
    window->folderControl()->setCurrentIndex(13);
    EXPECT_EQ(window->currentFolder(), 13);
    ASSERT_NE(window->currentPage(), nullptr);
}

TEST_F(ShellFixture, ExportWritesTheCommaHeaderAndOneRowPerYear)
{
    Start();
    window->EnableScenarioCommands(true);
    AddAccounts(state->scenario, 2);
    // All rates are zero, so no year earns anything and every row repeats the starting balances.
    state->scenario.initial.startAge = 60.0f;
    state->scenario.initial.endAge = 63.0f;
    state->scenario.initial.investmentRate = 0.0f;
    state->scenario.account(0).rate = state->scenario.account(0).initialRate = 0.0f;
    state->scenario.account(1).rate = state->scenario.account(1).initialRate = 0.0f;
    state->MarkEdited();

    // Index 1 of the choice list picks the comma-separated export.
    choices = {1}; // "Export Accounts To a Comma-delimited File (*.CSV)"
    files = {dir / "out.csv"};
    window->DispatchCommand(app::cmd::ExportResults);

    ASSERT_EQ(choiceRequests.size(), 1u);
    EXPECT_EQ(choiceRequests[0].title, "Export Accounts to a File");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Export Results To a Comma-delimited File (*.CSV)");
    EXPECT_EQ(dialogs[0].types.defaultExtension, "csv");
    std::string text = ReadAll(dir / "out.csv");
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    // The header holds Age, then each account name in account order, then Property, Liabilities
    // and Total.
    EXPECT_EQ(line, "Age,Acct 01,Acct 02,Property,Liabilities,Total");
    std::getline(lines, line);
    // Nothing earns or is spent: two accounts of 1000, no property and nothing owed all the way.
    EXPECT_EQ(line, "60.00,1000.00,1000.00,0.00,0.00,2000.00");
    int rows = 1;
    while (std::getline(lines, line)) {
        ++rows;
        // Compares everything after the first comma. This skips the age column, so later years are
        // checked without fixing their ages.
        EXPECT_EQ(line.substr(line.find(',')), ",1000.00,1000.00,0.00,0.00,2000.00");
    }
    // Ages 60 to 63 give at least three rows, however the end age is counted.
    EXPECT_GE(rows, 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ShellFixture, SaveGraphsRefusesThePlotFileName)
{
    Start();
    window->EnableScenarioCommands(true);
    // All three names start with "plotinf" in some letter case, and each is refused with the same
    // warning.
    for (const char* name : {"plotinf01.tmp", "PLOTINF_mine.bwp", "PlotInfo.bwp"}) {
        SCOPED_TRACE(name);
        messages.clear();
        files = {dir / name};
        window->DispatchCommand(app::cmd::SaveGraphs);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "FILE WARNING");
        EXPECT_EQ(messages[0].text, "Cannot overwrite the system file plotinf. \nChoose another file name.");
    }
    // After the loop, the most recent save dialog is checked for its title and default extension.
    EXPECT_EQ(dialogs.back().title, "Save Graphs To a File");
    EXPECT_EQ(dialogs.back().types.defaultExtension, "bwp");
}

// A plot file of two years and one series, then a tail that is not part of it.
const char* PlotFile = "1\nSCENARIO\n12/13/2026\n10:00\n2\n1\nInvestment\n"
                       "60 100\n-\n61 110\n-\n"
                       "g1\ng2\ng3\ng4\ng5\ng6\ng7\ng8\ng9\ng10\nInvestment\nExtra\n";

TEST_F(ShellFixture, SaveGraphsCopiesThePlotFileByItsStructure)
{
    // One direct call of `CopyPlotFile` per case.
    struct Case {
        const char* name;
        std::string plot;
        std::string copied; // empty: nothing written
        std::optional<Message> message;
    };
    const Message problem{"FILE ERROR", "Problem saving graphs.\nPlease try again."};
    // In "whole", copying stops after the series name that follows the ten g-lines: "Extra" is
    // dropped and "Done" is appended. In "early Done", a line starting with "Done" ends the copy
    // at once, and "Done" is still appended. A year count of 122 or -1 gives the problem message.
    const Case cases[] = {
        {"whole", PlotFile,
         "1\nSCENARIO\n12/13/2026\n10:00\n2\n1\nInvestment\n60 100\n-\n61 110\n-\n"
         "g1\ng2\ng3\ng4\ng5\ng6\ng7\ng8\ng9\ng10\nInvestment\nDone\n",
         std::nullopt},
        {"early Done", "1\nS\nD\nT\n2\n1\nInvestment\n60 100\nDone here\n61 110\n",
         "1\nS\nD\nT\n2\n1\nInvestment\n60 100\nDone here\nDone\n", std::nullopt},
        {"more years than any plan", "1\nS\nD\nT\n122\n1\n", "", problem},
        {"negative years", "1\nS\nD\nT\n-1\n1\n", "", problem},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir / "plotinf01.tmp", c.plot);
        std::filesystem::path target = dir / "saved.bwp";
        // Removed first, so a file left by an earlier case cannot satisfy the comparison.
        std::filesystem::remove(target);
        std::optional<Message> result = app::CopyPlotFile(dir / "plotinf01.tmp", target, "plotinf01.tmp", {});
        EXPECT_EQ(result, c.message);
        // An empty `copied` skips the content check. These cases check only the returned message.
        if (!c.copied.empty()) {
            EXPECT_EQ(ReadAll(target), c.copied);
        }
    }

    // Through the command: an existing file is overwritten only after Yes. The plot file is the
    // one of this session's last run, fresh here.
    state->RunProjection(RunMode::List);
    WriteAll(state->RunFile("plotinf01.tmp"), PlotFile);
    WriteAll(dir / "old.bwp", "keep");
    files = {dir / "old.bwp"};
    // The user answers No to the overwrite prompt, so the existing file must keep its bytes.
    answers = {platform::Answer::No};
    window->EnableScenarioCommands(true);
    window->DispatchCommand(app::cmd::SaveGraphs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE WARNING");
    EXPECT_EQ(messages[0].text, (dir / "old.bwp").string() + " exists - Overwrite anyway?");
    EXPECT_EQ(ReadAll(dir / "old.bwp"), "keep");

    // With the session's plot file gone, Save Graphs reports that it cannot read it, after the
    // target name has been chosen.
    std::filesystem::remove(state->RunFile("plotinf01.tmp"));
    files = {dir / "new.bwp"};
    messages.clear();
    window->DispatchCommand(app::cmd::SaveGraphs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot open plotinf for reading!");
}

TEST_F(ShellFixture, CompanionProgramsGetThePlotFileAsOneArgument)
{
    Start();
    window->EnableScenarioCommands(true);
    window->DispatchCommand(app::cmd::GraphWindow);
    window->DispatchCommand(app::cmd::CompareScenarios);
    // Both launches are recorded in order. Each receives the session's plot file path as its one
    // argument.
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].program, "bwplot3");
    EXPECT_EQ(programs[1].program, "bwcomp");
    for (const platform::ProgramRequest& p : programs)
        EXPECT_EQ(p.arguments, std::vector<std::string>{state->RunFile("plotinf01.tmp").string()});
    // The hook reports them missing: the user is told, once per command.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Execution Error");
    EXPECT_EQ(messages[0].text, "The graph viewer \"bwplot3\" is not installed.");

    messages.clear();
    window->DispatchCommand(app::cmd::PlatformCalculator);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No desktop calculator could be found in the path.");

    messages.clear();
    // Email is dispatched before the Yes answer is queued. The answer is consumed by the download
    // question.
    window->DispatchCommand(app::cmd::ContactByEmail);
    answers = {platform::Answer::Yes};
    window->DispatchCommand(app::cmd::DownloadManual);
    // Both addresses are recorded: first a mailto link, checked by the prefix test `rfind(..., 0)
    // == 0`, then the manual download.
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(addresses[0].rfind("mailto:", 0), 0u);
    // The messages arrive in order: the email error, the download question, then the browser
    // error.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].caption, "Email Error");
    EXPECT_EQ(messages[0].text, "There is a problem opening up your email program.");
    EXPECT_EQ(messages[1].text, "Do you wish to download the PDF version of the manual now?");
    EXPECT_EQ(messages[2].caption, "Browser Error");
}

TEST_F(ShellFixture, HelpOpensTheProgramsOwnManualWithoutAnyFile)
{
    Start();
    // Each command opens a page of the built-in help, with no file chooser and no message.
    window->DispatchCommand(app::cmd::HelpContents);
    EXPECT_EQ(platform::CurrentHelpView().page, "index.md");
    window->DispatchCommand(app::cmd::TipImporting);
    EXPECT_EQ(platform::CurrentHelpView().page, "importing.md");
    EXPECT_TRUE(messages.empty());
    // Closed so that later tests start without a help window.
    platform::CloseHelpWindow();
}

TEST_F(ShellFixture, AnOpenToolWindowKeepsTheFolderFromChanging)
{
    Start();
    QWidget tool;
    tool.show();
    // While a visible tool window is registered, a tab change is reverted. Both the window's
    // folder and the tab control's index stay on the Summary.
    state->AddToolWindow(&tool);
    window->folderControl()->setCurrentIndex(app::ScenarioFolder);
    EXPECT_EQ(window->currentFolder(), app::SummaryFolder);
    EXPECT_EQ(window->folderControl()->currentIndex(), app::SummaryFolder);
    // Once the tool is hidden, the same change goes through, so only a visible tool window blocks.
    tool.hide();
    window->folderControl()->setCurrentIndex(app::ScenarioFolder);
    EXPECT_EQ(window->currentFolder(), app::ScenarioFolder);
}

TEST_F(ShellFixture, PlanCommandsAreGreyedUntilAScenarioIsOpen)
{
    Start();
    for (bool open : {false, true}) {
        window->EnableScenarioCommands(open);
        // Checked in both states.
        for (int id : {app::cmd::ImportAssistant, app::cmd::UpdateAssistant, app::cmd::MonteCarlo}) {
            SCOPED_TRACE(id);
            std::vector<QAction*> actions = window->actionsFor(id);
            // Asserted so that a command with no actions cannot pass the loop below vacuously.
            ASSERT_FALSE(actions.empty());
            for (QAction* action : actions) EXPECT_EQ(action->isEnabled(), open);
        }
    }
}

} // namespace
} // namespace tv::test
