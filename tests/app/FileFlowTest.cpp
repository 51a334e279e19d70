/*
 * Drives the main window through its file commands and checks what ends up on disk, in the title
 * and in the menus. The ShellFixture queues answer every message box, file dialog and choice.
 * StartWithLast writes finance.dat before Start, so the program finds a last scenario and a recent
 * list. The read-back helpers open a fresh Scenario from disk rather than looking at the one in
 * memory. Each save-prompt test loops over Cancel, No and Yes inside one fixture. Each case
 * restores the example file and destroys window and state before the next case calls StartWithLast
 * again.
 */
#include "ShellFixture.h"

#include "app/CommandIds.h"
#include "model/ScenarioFile.h"

#include <QAction>
#include <QMenu>

#include <fstream>

namespace tv::test {
namespace {

using platform::Answer;

// Reads the file as raw bytes, so the save-prompt tests can write the example back exactly as it
// was before each case.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the accounts in a scenario read from disk. If the read fails, EXPECT_TRUE records the
// failure and the count of whatever was read is still returned.
int AccountsIn(const std::filesystem::path& file)
{
    Scenario s;
    EXPECT_TRUE(ReadScenario(s, file).ok());
    return s.accountCount();
}

// Reads the start age stored in the file, which is how the tests see whether a Yes answer really
// saved the edit.
float StartAgeIn(const std::filesystem::path& file)
{
    Scenario s;
    EXPECT_TRUE(ReadScenario(s, file).ok());
    return s.initial.startAge;
}

// Holds the helpers shared by the file-flow tests: a finance.dat writer, a simulated edit and
// readers for the recent menu and the save prompt.
class FileFlow : public ShellFixture {
protected:
    // Starts with `last` named as the last scenario in finance.dat.
    void StartWithLast(const std::filesystem::path& last, const std::vector<std::string>& recent = {})
    {
        // The first line is the path of the last scenario, which a plain Start then opens. The
        // second line is the row of numbers whose counter the New test relies on.
        std::ofstream list(dir / "finance.dat");
        list << last.string() << "\n  2.00  10.00 -10.00   0.00  10.00 -10.00   0.00   0.00 0\n";
        // Always writes exactly six recent lines, padding with empty ones. Any names past the
        // sixth are dropped.
        for (std::size_t i = 0; i < 6; ++i) list << (i < recent.size() ? recent[i] : "") << "\n";
        list.close();
        Start();
    }

    // Changes the scenario in memory as an editing dialog would.
    void Edit()
    {
        // A Yes answer must leave 41 in the saved file, and the Cancel and No cases keep the value
        // they read from the original file.
        state->scenario.initial.startAge = 41.0f;
        // Without this mark the scenario counts as unmodified, and New, Open and Close would not
        // ask to save.
        state->MarkEdited();
    }

    // Keeps only the File menu entries whose id maps to a recent index, in menu order, plus "-"
    // for the recent separator. The test after start shows the list is empty when no recent names
    // exist.
    std::vector<std::string> RecentMenu() const
    {
        std::vector<std::string> items;
        for (QAction* action : window->fileMenu()->actions()) {
            int id = action->data().toInt();
            if (app::cmd::RecentIndex(id) >= 0) items.push_back(action->text().toStdString());
            if (id == app::cmd::RecentSeparator) items.push_back("-");
        }
        return items;
    }

    bool AskedToSave() const
    {
        // A message counts as the save prompt only if the caption, the text and the YesNoCancel
        // buttons all match. rfind with position 0 works as a starts-with test on the text.
        for (const platform::MessageRequest& m : messages)
            if (m.caption == "Brightwick Tallyvale" && m.text.rfind("Do you wish to save the file ", 0) == 0 &&
                m.buttons == platform::Buttons::YesNoCancel)
                return true;
        return false;
    }
};

TEST_F(FileFlow, StartOpensTheLastScenarioAndRunsIt)
{
    std::filesystem::path couple = Example("couple");
    std::filesystem::path saver = Example("young-saver");
    StartWithLast(couple, {saver.string()});
    EXPECT_EQ(Title(), "Tallyvale - " + couple.string());
    EXPECT_TRUE(Enabled(app::cmd::Save));
    EXPECT_TRUE(Enabled(app::cmd::ReadAccounts));
    EXPECT_FALSE(Enabled(app::cmd::PrintGraph)); // the first folder is no chart
    ASSERT_NE(state->LastRun, nullptr);
    EXPECT_GT(state->LastRun->rowCount(), 1);
    EXPECT_FALSE(state->ResultsStale());
    // The open scenario is not listed. Only the other name from finance.dat appears, numbered from
    // (1).
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{"(1) " + saver.string(), "-"}));
    // There are nine fixed tabs plus one accounts tab for each ten accounts, rounded up. For
    // example, 23 accounts give (23+9)/10 = 3, so 12 tabs.
    EXPECT_EQ(TabLabels().size(), 9u + (state->scenario.accountCount() + 9) / 10);
    EXPECT_TRUE(messages.empty());

    // A chart folder enables Print Current Graph.
    window->folderControl()->setCurrentIndex(app::NetWorthFolder);
    EXPECT_TRUE(Enabled(app::cmd::PrintGraph));
}

TEST_F(FileFlow, AScenarioNamedOnTheCommandLineIsOpenedInsteadOfTheLast)
{
    std::filesystem::path couple = Example("couple");
    std::filesystem::path saver = Example("young-saver");
    // This finance.dat holds only the last-scenario line, with no numbers and no recent names.
    std::ofstream(dir / "finance.dat") << couple.string() << "\n";
    // "DARKER" is passed as a second argument after the file name and shows up as the darker
    // display setting.
    Start({QString::fromStdString(saver.string()), QStringLiteral("DARKER")});
    EXPECT_EQ(Title(), "Tallyvale - " + saver.string());
    EXPECT_TRUE(state->Display.darker);
    EXPECT_FALSE(state->Display.idon);
    // The last scenario named in finance.dat is not opened, but it moves into the recent list.
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{"(1) " + couple.string(), "-"}));
}

TEST_F(FileFlow, SavePromptOnNew)
{
    std::filesystem::path couple = Example("couple");
    const std::string before = ReadAll(couple);
    struct Case {
        Answer answer;
        bool newScenario;
        float savedStartAge; // in the file afterwards
    };
    const float original = StartAgeIn(couple);
    // Cancel stops New and keeps the edit in memory. No goes on without saving, so the file keeps
    // its original start age. Yes saves 41 first, then goes on.
    const Case cases[] = {{Answer::Cancel, false, original}, {Answer::No, true, original}, {Answer::Yes, true, 41.0f}};
    for (const Case& c : cases) {
        // Failures are labelled with the answer's numeric value, because all three cases share the
        // assertions below.
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Restores the example, since the Yes case of a previous round wrote 41 into it.
        std::ofstream(couple, std::ios::binary) << before;
        // Otherwise the exists check below could pass on a file that this case did not make.
        std::filesystem::remove(dir / "temp21.ret"); // left by the case before
        StartWithLast(couple);
        Edit();
        // Drops anything shown during start, so messages[0] below is the save prompt.
        messages.clear();
        // Only the first box gets this answer. Any later box falls back to the fixture's default
        // answers.
        answers = {c.answer};
        NewByHand(c.newScenario);
        ASSERT_TRUE(AskedToSave());
        EXPECT_EQ(messages[0].text, "Do you wish to save the file " + couple.string() + "?");
        EXPECT_EQ(StartAgeIn(couple), c.savedStartAge);
        if (c.newScenario) {
            // The choice of how to create accounts is asked only after the save prompt lets New go
            // on.
            ASSERT_EQ(choiceRequests.size(), 1u);
            EXPECT_EQ(choiceRequests[0].title, "Create New Accounts");
            // finance.dat holds the counter 2.00: this run's temporary scenario is temp21.ret.
            std::filesystem::path temp = dir / "temp21.ret";
            EXPECT_EQ(Title(), "Tallyvale - Untitled");
            EXPECT_EQ(state->scenario.fileName, temp.string());
            EXPECT_TRUE(std::filesystem::exists(temp));
            EXPECT_EQ(state->scenario.accountCount(), 0);
            EXPECT_FALSE(state->ScenarioModified());
            // These two checks confirm that the new scenario's slot defaults were filled in.
            EXPECT_EQ(std::string(state->scenario.slots.tableDescription[1]), "IRA 2");
            EXPECT_EQ(state->scenario.slots.table3StartAge, 70);
        } else {
            EXPECT_TRUE(choiceRequests.empty());
            EXPECT_EQ(Title(), "Tallyvale - *" + couple.string()); // unsaved changes are marked
            EXPECT_TRUE(state->ScenarioModified());
            EXPECT_EQ(state->scenario.initial.startAge, 41.0f);
        }
        // choiceRequests is cleared only here inside the loop, so each case must leave it empty
        // for the next.
        choiceRequests.clear();
        state->SetScenarioModified(false);
        window.reset();
        state.reset();
    }
}

TEST_F(FileFlow, SavePromptOnOpen)
{
    std::filesystem::path couple = Example("couple");
    std::filesystem::path saver = Example("young-saver");
    const std::string before = ReadAll(couple);
    const float original = StartAgeIn(couple);
    struct Case {
        Answer answer;
        bool opened;
        float savedStartAge;
    };
    const Case cases[] = {{Answer::Cancel, false, original}, {Answer::No, true, original}, {Answer::Yes, true, 41.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::ofstream(couple, std::ios::binary) << before;
        StartWithLast(couple);
        Edit();
        messages.clear();
        // Clears the record of dialogs so that in the Cancel case an empty list shows the Open
        // dialog never appeared.
        dialogs.clear();
        answers = {c.answer};
        // The queued name answers the Open dialog. In the Cancel case it stays unused and is
        // cleared at the end of the case.
        files = {saver};
        window->DispatchCommand(app::cmd::Open);
        ASSERT_TRUE(AskedToSave());
        EXPECT_EQ(StartAgeIn(couple), c.savedStartAge);
        if (c.opened) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].title, "Open a Scenario");
            EXPECT_EQ(dialogs[0].types.filters[0].description, "Scenario Files (*.RET)");
            EXPECT_EQ(Title(), "Tallyvale - " + saver.string());
            EXPECT_FALSE(state->ScenarioModified());
            // The open scenario matches the file on disk, account for account in count.
            EXPECT_EQ(state->scenario.accountCount(), AccountsIn(saver));
        } else {
            EXPECT_TRUE(dialogs.empty());
            EXPECT_TRUE(state->ScenarioModified());
        }
        files.clear();
        state->SetScenarioModified(false);
        window.reset();
        state.reset();
    }
}

TEST_F(FileFlow, SavePromptOnClose)
{
    std::filesystem::path couple = Example("couple");
    const std::string before = ReadAll(couple);
    const float original = StartAgeIn(couple);
    struct Case {
        Answer answer;
        bool closed;
        float savedStartAge;
    };
    const Case cases[] = {{Answer::Cancel, false, original}, {Answer::No, true, original}, {Answer::Yes, true, 41.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::ofstream(couple, std::ios::binary) << before;
        // Removing the file first means its existence afterwards shows that this close wrote it.
        std::filesystem::remove(dir / "prefinf.dat");
        StartWithLast(couple);
        // The window must be visible for isVisible to show whether close went through.
        window->show();
        // These scratch files are expected to be deleted only when the close goes ahead. After a
        // Cancel they must remain.
        for (const char* name : {"bigfile.tmp", "page3", "rpage24", "ptmpsch.dat"}) std::ofstream(dir / name) << "x";
        Edit();
        messages.clear();
        answers = {c.answer};
        // close() returns false when the save prompt is cancelled.
        EXPECT_EQ(window->close(), c.closed);
        ASSERT_TRUE(AskedToSave());
        EXPECT_EQ(StartAgeIn(couple), c.savedStartAge);
        EXPECT_EQ(window->isVisible(), !c.closed);
        EXPECT_EQ(std::filesystem::exists(dir / "prefinf.dat"), c.closed);
        EXPECT_EQ(std::filesystem::exists(dir / "page3"), !c.closed);
        EXPECT_EQ(std::filesystem::exists(dir / "bigfile.tmp"), !c.closed);
        if (c.closed) {
            EXPECT_EQ(std::filesystem::file_size(dir / "prefinf.dat"), 152u);
        } else {
            EXPECT_EQ(state->scenario.initial.startAge, 41.0f);
        }
        state->SetScenarioModified(false);
        window.reset();
        state.reset();
    }
}

TEST_F(FileFlow, OpeningAFileThatIsNoScenario)
{
    std::filesystem::path couple = Example("couple");
    // The file is named like a scenario but is far too short to be one.
    std::ofstream(dir / "notes.ret") << "just some notes, far too short to be a scenario\n";
    StartWithLast(couple);
    // Switches to another folder first, so the test can check that a failed open leaves the view
    // where it was.
    window->folderControl()->setCurrentIndex(app::AccountsFolder);
    const int accounts = state->scenario.accountCount();
    files = {dir / "notes.ret"};
    window->DispatchCommand(app::cmd::Open);
    // Exactly one warning appears, with no save prompt, because nothing was edited.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE WARNING");
    EXPECT_EQ(messages[0].text, (dir / "notes.ret").string() + " doesn't seem to be a valid Brightwick Tallyvale file.");
    // The scenario that was open stays open, where it was.
    EXPECT_EQ(Title(), "Tallyvale - " + couple.string());
    EXPECT_EQ(window->currentFolder(), app::AccountsFolder);
    EXPECT_FALSE(state->ScenarioModified());
    EXPECT_EQ(state->scenario.accountCount(), accounts);
}

TEST_F(FileFlow, RecentListAfterOpeningTwoScenarios)
{
    std::filesystem::path couple = Example("couple");
    std::filesystem::path saver = Example("young-saver");
    std::filesystem::path maximal = Example("maximal");
    StartWithLast(couple);
    // finance.dat from StartWithLast has only empty recent lines, so the menu shows no entries and
    // no separator.
    EXPECT_TRUE(RecentMenu().empty());

    // Each open pushes the scenario that was current to the top of the list. Couple then saver
    // gives (1) couple; opening maximal then gives (1) saver, (2) couple.
    for (const std::filesystem::path& file : {saver, maximal}) {
        files = {file};
        window->DispatchCommand(app::cmd::Open);
    }
    EXPECT_EQ(Title(), "Tallyvale - " + maximal.string());
    EXPECT_EQ(RecentMenu(), (std::vector<std::string>{"(1) " + saver.string(), "(2) " + couple.string(), "-"}));
    std::vector<int> ids;
    for (QAction* action : window->fileMenu()->actions())
        if (app::cmd::RecentIndex(action->data().toInt()) >= 0) ids.push_back(action->data().toInt());
    // The recent entries carry consecutive ids in list order, so 603 below picks entry (2).
    EXPECT_EQ(ids, (std::vector<int>{602, 603}));
    // The recent items stand between Exit's separator and About.
    QList<QAction*> items = window->fileMenu()->actions();
    EXPECT_EQ(items.back()->data().toInt(), app::cmd::About);
    EXPECT_EQ(items[items.size() - 2]->data().toInt(), app::cmd::RecentSeparator);

    // Choosing entry (2) opens it and puts the scenario that was current at the top; the others
    // move down.
    window->DispatchCommand(603);
    EXPECT_EQ(Title(), "Tallyvale - " + couple.string());
    // The chosen name stays in the list even though it is now open. It drops to (3) below the two
    // names pushed above it.
    const std::vector<std::string> after = {"(1) " + maximal.string(), "(2) " + saver.string(),
                                            "(3) " + couple.string(), "-"};
    EXPECT_EQ(RecentMenu(), after);
    EXPECT_TRUE(messages.empty());

    // Closing keeps the list for the next start.
    window->close();
    window.reset();
    state.reset();
    Start();
    EXPECT_EQ(Title(), "Tallyvale - " + couple.string());
    EXPECT_EQ(RecentMenu(), after);
}

TEST_F(FileFlow, SaveAsDeclinedKeepsTheChanges)
{
    std::filesystem::path couple = Example("couple");
    std::filesystem::path saver = Example("young-saver");
    StartWithLast(couple);
    Edit();
    // The young-saver file already exists, so Save As asks before overwriting it, and the queued
    // No refuses.
    files = {saver};
    answers = {Answer::No}; // "... exists - Overwrite anyway?"
    window->DispatchCommand(app::cmd::SaveAs);
    // The only message is the overwrite question. No save prompt or error follows it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE WARNING");
    EXPECT_EQ(Title(), "Tallyvale - *" + couple.string());
    EXPECT_TRUE(state->ScenarioModified());

    // Saving under a new name asks nothing and clears the modified mark.
    files = {dir / "copy.ret"};
    window->DispatchCommand(app::cmd::SaveAs);
    EXPECT_EQ(Title(), "Tallyvale - " + (dir / "copy.ret").string());
    EXPECT_FALSE(state->ScenarioModified());
    EXPECT_EQ(StartAgeIn(dir / "copy.ret"), 41.0f);
    // The name it was saved under joins the recent list.
    EXPECT_EQ(RecentMenu(),
              (std::vector<std::string>{"(1) " + (dir / "copy.ret").string(), "(2) " + couple.string(), "-"}));
}

TEST_F(FileFlow, ReadAccountsRefusesAFileOfTheWrongSize)
{
    std::filesystem::path couple = Example("couple");
    StartWithLast(couple);
    const int accounts = state->scenario.accountCount();
    std::filesystem::path bad = dir / "short.acc";
    // The file is one byte short of the 6062 bytes that Save Accounts writes below.
    std::ofstream(bad, std::ios::binary) << std::string(6061, '\1');
    files = {bad};
    window->DispatchCommand(app::cmd::ReadAccounts);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Read Accounts");
    EXPECT_EQ(dialogs[0].types.defaultExtension, "acc");
    // A bad file brings two boxes in turn, a warning and then a Stop read error, and the scenario
    // is left untouched.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "FILE WARNING");
    EXPECT_EQ(messages[0].text, "The file " + bad.string() + " does not appear to be a valid accounts file!");
    EXPECT_EQ(messages[1].caption, "Read Error");
    EXPECT_EQ(messages[1].text, "Cannot read " + bad.string() + " accounts file!");
    EXPECT_EQ(messages[1].icon, platform::Icon::Stop);
    EXPECT_EQ(state->scenario.accountCount(), accounts);
    EXPECT_FALSE(state->ScenarioModified());

    // A file the program wrote reads back into a new scenario and shows the accounts folder.
    files = {dir / "mine.acc"};
    window->DispatchCommand(app::cmd::SaveAccounts);
    EXPECT_EQ(std::filesystem::file_size(dir / "mine.acc"), 6062u);
    // Starts an empty scenario, so the later count can only come from the file just written.
    NewByHand();
    EXPECT_EQ(state->scenario.accountCount(), 0);
    messages.clear();
    files = {dir / "mine.acc"};
    window->DispatchCommand(app::cmd::ReadAccounts);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(state->scenario.accountCount(), accounts);
    // Reading accounts counts as an edit, unlike opening a scenario.
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_EQ(window->currentFolder(), app::AccountsFolder);
}

TEST_F(FileFlow, NewScenarioFromATabFileReviewsEachAccount)
{
    Start();
    int reviewed = 0;
    // Replaces the review dialog with a hook that counts each call and accepts it, so no modal
    // window opens.
    state->ReviewImport = [&reviewed](Scenario&, int) {
        ++reviewed;
        return ImportReview::Accept;
    };
    std::filesystem::path input = dir / "bank.bwi";
    // There are three lines. The thousands comma in 1,234.56 is dropped, the quoted name with
    // (250.00) becomes -250, and the Total line is neither reviewed nor imported.
    std::ofstream(input) << "Checking\t1,234.56\n\"Savings\"\t(250.00)\nTotal\t984.56\n";
    choices = {0}; // "Create New Accounts From a Tab-delimited File (*.BWI)"
    files = {input};
    window->DispatchCommand(app::cmd::New);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Read Accounts From a Tab File");
    EXPECT_EQ(dialogs[0].types.defaultExtension, "bwi");
    EXPECT_EQ(reviewed, 2);
    ASSERT_EQ(state->scenario.accountCount(), 2);
    EXPECT_EQ(GetText(state->scenario.account(0).name), "Checking");
    EXPECT_FLOAT_EQ(state->scenario.account(0).initialAmount, 1234.56f);
    EXPECT_FLOAT_EQ(state->scenario.account(1).initialAmount, -250.0f);
    EXPECT_TRUE(Enabled(app::cmd::Save));
    // With two accounts there is one accounts tab, labelled with its range.
    EXPECT_EQ(TabLabels().back(), "Accounts 1-2");

    // Update from a comma file: Checking gets its new amount.
    std::filesystem::path update = dir / "update.csv";
    std::ofstream(update) << "Checking,2000.00\n";
    choices = {1}; // "Update Accounts From a Comma-delimited File (*.CSV)"
    files = {update};
    // Several Yes answers are queued for any questions the update asks. Unused ones simply stay in
    // the queue.
    answers = {platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes};
    window->DispatchCommand(app::cmd::ImportAccounts);
    EXPECT_EQ(choiceRequests.back().title, "Update Accounts From a File");
    EXPECT_EQ(dialogs.back().title, "Update Accounts From a Comma-delimited(*.CSV) File");
    EXPECT_FLOAT_EQ(state->scenario.account(0).initialAmount, 2000.0f);
    EXPECT_TRUE(state->ScenarioModified());
}

} // namespace
} // namespace tv::test
