// Scenarios without a file of the user's, failed opens, the recent list and where file dialogs
// start: what a first-time user meets in the File menu.
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "model/ScenarioFile.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

#include <fstream>

namespace tv::test {
namespace {

using platform::Answer;

// Reads in binary, so no newline translation happens. A file that cannot be opened yields an empty
// string.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Untitled : public ShellFixture {
protected:
    // Writes finance.dat before Start reads it. The first line is the last scenario's path, the
    // second a fixed line, then exactly six recent lines. Missing entries become blank lines, and
    // entries past six are dropped.
    void StartWithLast(const std::filesystem::path& last, const std::vector<std::string>& recent = {})
    {
        std::ofstream list(dir / "finance.dat");
        list << last.string() << "\n  2.00  10.00 -10.00   0.00  10.00 -10.00   0.00   0.00 0\n";
        for (std::size_t i = 0; i < 6; ++i) list << (i < recent.size() ? recent[i] : "") << "\n";
        // The stream is closed so the file is complete on disk before Start reads it.
        list.close();
        Start();
    }

    // Adds an account as the account dialog would.
    void AddAccount(const std::string& name)
    {
        // Fills the slot at index accountCount() and then raises the count, so the new account
        // becomes the last one. MarkEdited makes later Save, New and Exit treat the scenario as
        // edited.
        Scenario& s = state->scenario;
        Account& a = s.account(s.accountCount());
        SetText(a.name, name);
        a.initialAmount = a.balance = 500;
        ++s.accounts.count;
        state->MarkEdited();
    }

    // Collects, in menu order, the text of each File menu action whose data gives a recent index
    // of 0 or more. Texts look like "(1) path".
    std::vector<std::string> RecentMenu() const
    {
        std::vector<std::string> items;
        for (QAction* action : window->fileMenu()->actions())
            if (app::cmd::RecentIndex(action->data().toInt()) >= 0) items.push_back(action->text().toStdString());
        return items;
    }

    // The user's documents folder, or the home folder where there is none.
    static std::filesystem::path Documents()
    {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir(documents).exists() ? documents.toStdString() : QDir::homePath().toStdString();
    }
};

// A new scenario is Untitled. Saving it must ask for a name, and cancelling must leave it edited
// and unwritten.
TEST_F(Untitled, NewScenarioIsUntitledAndSaveAsksForAName)
{
    StartWithLast(Example("couple"));
    NewByHand();
    EXPECT_EQ(Title(), "Tallyvale - Untitled");
    AddAccount("Checking");

    // Save asks for a name; cancelling it writes nothing anywhere.
    dialogs.clear();
    // No file is queued in files, so the save dialog gets no name.
    window->DispatchCommand(app::cmd::Save);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Save Scenario With a New Name");
    // An untitled scenario has no folder of its own, so the dialog starts in Documents().
    EXPECT_EQ(dialogs[0].directory, Documents());
    EXPECT_TRUE(state->ScenarioModified());
    // The asterisk in the title marks unsaved edits.
    EXPECT_EQ(Title(), "Tallyvale - *Untitled");

    // The save prompt names it "Untitled"; Yes asks for a name too, and no name stops New.
    messages.clear();
    dialogs.clear();
    // Yes answers the save prompt that New raises. No file is queued, so naming fails and New must
    // stop with the account still there.
    answers = {Answer::Yes};
    NewByHand(false);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].text, "Do you wish to save the file Untitled?");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(state->scenario.accountCount(), 1);
    EXPECT_TRUE(state->ScenarioModified());

    const std::filesystem::path plan = dir / "plan.ret";
    // This file is the answer for the next save dialog.
    files = {plan};
    window->DispatchCommand(app::cmd::Save);
    EXPECT_EQ(Title(), "Tallyvale - " + plan.string());
    EXPECT_FALSE(state->ScenarioModified());
    Scenario saved;
    // Reads the saved file back from disk, independent of the window's state.
    ASSERT_TRUE(ReadScenario(saved, plan).ok());
    // The loop below checks that no file in dir starts with "temp". rfind("temp", 0) returns 0
    // only when the name begins with that prefix.
    EXPECT_EQ(saved.accountCount(), 1);
    // The temporary file the scenario lived in before is gone; it never held the user's work.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind("temp", 0), 0u) << entry.path();
}

TEST_F(Untitled, NewNeverReusesAFileThatExists)
{
    const std::filesystem::path couple = Example("couple");
    // finance.dat's counter 2.00 names this run's files temp2<n>.ret; temp21.ret is taken.
    const std::filesystem::path taken = dir / "temp21.ret";
    // temp21.ret gets real content, so comparing before and after shows whether New wrote over it.
    std::filesystem::copy_file(couple, taken);
    const std::string before = ReadAll(taken);
    StartWithLast(couple);

    NewByHand();
    const std::string first = state->scenario.fileName;
    // temp21 is taken, so the first new scenario must skip to temp22.
    EXPECT_EQ(first, (dir / "temp22.ret").string());
    AddAccount("Savings");
    // No discards the unsaved Savings account, so the next New starts empty.
    answers = {Answer::No};
    NewByHand();
    EXPECT_NE(state->scenario.fileName, first);
    EXPECT_EQ(state->scenario.accountCount(), 0);
    // The taken file must still be byte-for-byte what it was.
    EXPECT_EQ(ReadAll(taken), before);
    EXPECT_EQ(Title(), "Tallyvale - Untitled");
}

TEST_F(Untitled, FirstStartExitNeverWritesIntoTheStartDirectory)
{
    // Started without StartWithLast, so no last scenario is set up by the test.
    Start();
    EXPECT_EQ(Title(), "Tallyvale - Untitled");
    window->show();
    // Nothing edited: no question at all.
    window->DispatchCommand(app::cmd::Exit);
    EXPECT_TRUE(messages.empty());
    // A relative path, so it checks the process's current directory, not dir.
    EXPECT_FALSE(std::filesystem::exists("tmp01.ret"));
    std::ifstream list(dir / "finance.dat");
    std::string current;
    std::getline(list, current);
    // An empty first line means no last scenario was recorded on exit.
    EXPECT_EQ(current, "");

    // An account added before any scenario: Yes asks for a name; without one the window stays.
    window.reset();
    // Both are released, so Start builds a fresh window and state for the second half.
    state.reset();
    Start();
    window->show();
    AddAccount("Cash");
    answers = {Answer::Yes};
    // Yes leads to the name dialog, and with no file queued Exit must stop with the window still
    // visible.
    window->DispatchCommand(app::cmd::Exit);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Do you wish to save the file Untitled?");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists("tmp01.ret"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tmp01.ret"));
    // Clears the modified flag so the unsaved account does not remain pending when the test ends.
    state->SetScenarioModified(false);
}

// Three files that cannot be opened: too short to be a scenario, missing, or a folder. Each must
// leave the open scenario, its edits, its folder and the recent list unchanged.
TEST_F(Untitled, FailedOpenKeepsTheOpenScenario)
{
    const std::filesystem::path couple = Example("couple");
    std::ofstream(dir / "notes.ret") << "just some notes, far too short to be a scenario\n";
    std::filesystem::create_directories(dir / "folder.ret");
    struct Case {
        std::filesystem::path file;
        std::string caption;
    };
    const Case cases[] = {
        {dir / "notes.ret", "FILE WARNING"},
        {dir / "missing.ret", "FILE OPEN ERROR"},
        {dir / "folder.ret", ""}, // either message; what matters is what stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        StartWithLast(couple);
        // Selecting the Accounts folder lets the test check that a failed open does not switch
        // folders.
        window->folderControl()->setCurrentIndex(app::AccountsFolder);
        // 41 marks an unsaved edit that must survive the failed open.
        state->scenario.initial.startAge = 41.0f;
        state->MarkEdited();
        const int accounts = state->scenario.accountCount();
        messages.clear();
        // No skips saving at the prompt, so the open goes ahead and fails.
        answers = {Answer::No};
        files = {c.file};
        window->DispatchCommand(app::cmd::Open);
        ASSERT_EQ(messages.size(), 2u); // the save prompt, then why the file was not opened
        if (!c.caption.empty()) {
            EXPECT_EQ(messages[1].caption, c.caption);
        }
        EXPECT_EQ(Title(), "Tallyvale - *" + couple.string());
        EXPECT_EQ(state->scenario.fileName, couple.string());
        EXPECT_EQ(state->scenario.accountCount(), accounts);
        EXPECT_EQ(state->scenario.initial.startAge, 41.0f);
        EXPECT_TRUE(state->ScenarioModified());
        EXPECT_EQ(window->currentFolder(), app::AccountsFolder);
        // StartWithLast gave no recent entries, and a failed open must not add one.
        EXPECT_TRUE(RecentMenu().empty());
        state->SetScenarioModified(false);
        window.reset();
        state.reset();
    }
}

TEST_F(Untitled, RecentEntryWhoseFileIsGone)
{
    const std::filesystem::path couple = Example("couple");
    const std::filesystem::path saver = Example("young-saver");
    const std::filesystem::path gone = dir / "gone.ret";
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // The recent list holds the missing file first and young-saver second.
        StartWithLast(couple, {gone.string(), saver.string()});
        state->MarkEdited();
        messages.clear();
        answers = {answer};
        window->DispatchCommand(602);
        // Only the not-found question is shown, even though the scenario is edited.
        ASSERT_EQ(messages.size(), 1u); // no save prompt for a file that cannot be opened
        EXPECT_EQ(messages[0].caption, "FILE OPEN ERROR");
        EXPECT_EQ(messages[0].text,
                  gone.string() + " cannot be found.\nDo you wish to remove it from the list of recent scenarios?");
        EXPECT_EQ(Title(), "Tallyvale - *" + couple.string());
        EXPECT_TRUE(state->ScenarioModified());
        const std::vector<std::string> kept = {"(1) " + gone.string(), "(2) " + saver.string()};
        const std::vector<std::string> removed = {"(1) " + saver.string()};
        // Yes removes the missing entry, so young-saver is renumbered to (1). No keeps both
        // entries as they were.
        EXPECT_EQ(RecentMenu(), answer == Answer::Yes ? removed : kept);
        state->SetScenarioModified(false);
        window.reset();
        state.reset();
    }
}

TEST_F(Untitled, FileDialogsStartInTheScenariosFolder)
{
    const std::filesystem::path couple = Example("couple");
    std::filesystem::create_directories(dir / "plans");
    // The scenario is copied into a subfolder under an upper-case extension. The dialogs must then
    // start where the opened file lives, not in dir.
    const std::filesystem::path elsewhere = dir / "plans" / "couple.RET";
    std::filesystem::copy_file(couple, elsewhere);
    StartWithLast(elsewhere);
    // Each of these commands must open exactly one file dialog starting in dir/plans.
    for (int id : {app::cmd::Open, app::cmd::SaveAs, app::cmd::SaveAccounts, app::cmd::ReadAccounts}) {
        SCOPED_TRACE(id);
        dialogs.clear();
        window->DispatchCommand(id);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].directory, dir / "plans");
    }
}

} // namespace
} // namespace tv::test
