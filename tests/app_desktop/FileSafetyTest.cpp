// The desktop program's care for the user's files, through the commands a person uses: a save
// over another program's changes asks first, failures name the path and the reason, and a last
// scenario that cannot be read never keeps the window from coming up.
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "model/ScenarioFile.h"
#include "model/StartupList.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <memory>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;

float StartAgeIn(const fs::path& file)
{
    Scenario s;
    EXPECT_TRUE(ReadScenario(s, file).ok());
    return s.initial.startAge;
}

// Another program (a second instance, tallyvale-cli update) saves the file with a new start age.
void ChangeElsewhere(const fs::path& file, float startAge)
{
    Scenario s;
    ASSERT_TRUE(ReadScenario(s, file).ok());
    s.initial.startAge = startAge;
    ASSERT_FALSE(WriteScenario(s, file));
}

class FileSafety : public ShellFixture {
protected:
    void StartWithLast(const fs::path& last)
    {
        std::ofstream list(dir / "finance.dat");
        list << last.string() << "\n  2.00  10.00 -10.00   0.00  10.00 -10.00   0.00   0.00 0\n";
        list.close();
        Start();
    }
    void Edit(float startAge)
    {
        state->scenario.initial.startAge = startAge;
        state->MarkEdited();
    }
    void ChooseCommand(int id)
    {
        std::vector<QAction*> actions = window->actionsFor(id);
        ASSERT_FALSE(actions.empty());
        actions.front()->trigger();
    }
    void ChooseSave()
    {
        std::vector<QAction*> actions = window->actionsFor(app::cmd::Save);
        ASSERT_FALSE(actions.empty());
        actions.front()->trigger(); // File > Save
    }
    fs::path plan_;
    // Runs the event loop until `done` or 10 s have passed; whether it is done.
    static bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(10);
        return done();
    }
    int Warnings() const
    {
        int n = 0;
        for (const platform::MessageRequest& m : messages)
            n += m.caption == "FILE WARNING" && m.text.find("was changed by another program") != std::string::npos;
        return n;
    }
};

TEST_F(FileSafety, SaveAsksBeforeOverwritingAnotherProgramsChanges)
{
    const fs::path plan = Example("couple");
    StartWithLast(plan);
    ASSERT_EQ(state->scenario.fileName, plan.string());
    const float mine = 44.0f, theirs = 51.0f;

    struct Case {
        Answer answer;
        float onDisk; // the start age the file holds afterwards
        bool saveAsOffered;
    };
    for (const Case& c : {Case{Answer::Cancel, theirs, false}, Case{Answer::No, theirs, true},
                          Case{Answer::Yes, mine, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        messages.clear();
        dialogs.clear();
        Edit(mine);
        ChangeElsewhere(plan, theirs);
        answers = {c.answer}; // the Save As dialog, when offered, is cancelled (no file given)
        ChooseSave();
        ASSERT_EQ(Warnings(), 1);
        const platform::MessageRequest& asked = messages.back().caption == "FILE WARNING" ? messages.back() : messages.front();
        EXPECT_EQ(asked.buttons, Buttons::YesNoCancel);
        EXPECT_NE(asked.text.find(plan.string()), std::string::npos);
        EXPECT_FLOAT_EQ(StartAgeIn(plan), c.onDisk);
        EXPECT_EQ(!dialogs.empty(), c.saveAsOffered);
        EXPECT_EQ(state->ScenarioModified(), c.answer != Answer::Yes);
    }

    // After our own save, saving again asks nothing.
    messages.clear();
    Edit(45.0f);
    ChooseSave();
    EXPECT_EQ(Warnings(), 0);
    EXPECT_FLOAT_EQ(StartAgeIn(plan), 45.0f);
}

TEST_F(FileSafety, AChangeOnDiskIsToldOnceWhileEditing)
{
    const fs::path plan = Example("couple");
    StartWithLast(plan);
    ChangeElsewhere(plan, 52.0f);
    // The watcher reports through the event loop; the bound only keeps a broken watch from hanging.
    EXPECT_TRUE(WaitFor([this] { return !messages.empty(); }));
    QTest::qWait(100); // and once only
    ASSERT_EQ(messages.size(), 1u);
    const platform::MessageRequest& told = messages.back();
    EXPECT_EQ(told.buttons, Buttons::Ok);
    EXPECT_NE(told.text.find(plan.string() + " was changed on disk by another program."), std::string::npos);
}

TEST_F(FileSafety, ASaveThatFailsNamesThePathAndTheReason)
{
    const fs::path folder = dir / "plans";
    fs::create_directory(folder);
    const fs::path plan = folder / "couple.RET";
    fs::copy_file(Example("couple"), plan);
    StartWithLast(plan);
    Edit(47.0f);
    fs::remove_all(folder); // the folder went away (an unmounted disk)
    ChooseSave();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "FILE ERROR");
    EXPECT_EQ(messages.back().text, "Cannot write " + plan.string() + ": " + std::strerror(ENOENT));
    EXPECT_TRUE(state->ScenarioModified());

    // Export to the same missing folder: the same kind of message, and no file.
    messages.clear();
    choices = {1};
    files = {folder / "out.csv"};
    window->DispatchCommand(app::cmd::ExportResults);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "Cannot write " + (folder / "out.csv").string() + ": " + std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FileSafety, GraphsADiskCutShortAreNeitherSavedNorShown)
{
    StartWithLast(Example("couple"));
    ASSERT_TRUE(messages.empty());
    // The run's folder takes no more than a kilobyte a file, as a nearly full disk would.
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Edit(61.0f);
    state->RunProjection(RunMode::List);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previousHandler);
    const std::string told = "Cannot write " + state->RunFile(state->PlotInfoFile).string() + ": " + std::strerror(EFBIG);

    messages.clear();
    files = {dir / "graphs.bwp"};
    ChooseCommand(app::cmd::SaveGraphs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE ERROR");
    EXPECT_EQ(messages[0].text, told);
    EXPECT_FALSE(fs::exists(dir / "graphs.bwp"));

    messages.clear();
    ChooseCommand(app::cmd::GraphWindow);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, told);
    EXPECT_TRUE(programs.empty());

    // Room again: the next run's graphs are whole and saved.
    Edit(62.0f);
    messages.clear();
    files = {dir / "graphs.bwp"};
    ChooseCommand(app::cmd::SaveGraphs);
    EXPECT_TRUE(messages.empty()) << messages[0].text;
    EXPECT_TRUE(fs::exists(dir / "graphs.bwp"));
}

TEST_F(FileSafety, ALastScenarioThatCannotBeReadIsNamedAndKept)
{
    const fs::path pipe = dir / "blocked.RET";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    StartWithLast(pipe); // a pipe without a writer would block a plain open for ever
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE OPEN ERROR");
    EXPECT_NE(messages[0].text.find(pipe.string() + " is not a regular file"), std::string::npos);
    EXPECT_EQ(Title(), "Tallyvale - Untitled");
    EXPECT_EQ(state->Startup.recent[0], pipe.string());

    // Still offered at the next start, until the user removes it.
    window->DispatchCommand(app::cmd::Exit);
    window.reset();
    StartupList list;
    ASSERT_TRUE(ReadStartupList(dir, list));
    EXPECT_EQ(list.recent[0], pipe.string());
}

// A disk that hangs while the start scenario is read (a network mount gone away), until released.
class HungDisk {
public:
    // What the reading thread runs before it reads: it waits as the hung disk would.
    std::function<void(const std::string&)> hang()
    {
        return [reached = reached_, release = release_.get_future().share()](const std::string&) {
            *reached = true;
            release.wait();
        };
    }
    bool reached() const { return *reached_; }
    void recover() { release_.set_value(); }

private:
    std::shared_ptr<std::atomic<bool>> reached_ = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> release_;
};

TEST_F(FileSafety, TheWindowRespondsWhileTheStartScenarioHangsOnItsDisk)
{
    const fs::path plan = Example("couple");
    const fs::path other = Example("young-saver");
    struct Case {
        const char* name;
        bool openAnother; // the user opens another scenario meanwhile
        bool exitFirst;   // the user gives up and leaves before the disk answers
    };
    for (const Case c : {Case{"waits", false, false}, Case{"opens another", true, false},
                         Case{"exits", false, true}}) {
        SCOPED_TRACE(c.name);
        HungDisk disk;
        beforeStartRead = disk.hang();
        messages.clear();
        StartWithLast(plan);
        for (int i = 0; i < 500 && !disk.reached(); ++i) QTest::qWait(5);
        ASSERT_TRUE(disk.reached());
        // The event loop runs: the window shows, says what it is doing, and takes commands.
        window->show();
        QTest::qWait(50);
        EXPECT_EQ(Title(), "Tallyvale - Untitled");
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "Opening " + plan.string() + " ...");
        if (c.openAnother) {
            files = {other};
            window->DispatchCommand(app::cmd::Open);
            EXPECT_EQ(Title(), "Tallyvale - " + other.string());
        }
        if (c.exitFirst) {
            window->DispatchCommand(app::cmd::Exit);
            window.reset();
            disk.recover();
            StartupList list;
            ASSERT_TRUE(ReadStartupList(dir, list));
            EXPECT_EQ(list.currentScenario, plan.string()); // still the one to open next time
            continue;
        }
        disk.recover();
        WaitForStartScenario();
        QTest::qWait(50);
        EXPECT_TRUE(messages.empty()) << messages[0].text;
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
        // What the user chose meanwhile stays; the start scenario is one choice away.
        const fs::path open = c.openAnother ? other : plan;
        EXPECT_EQ(Title(), "Tallyvale - " + open.string());
        EXPECT_EQ(state->scenario.fileName, open.string());
        if (c.openAnother) {
            EXPECT_EQ(state->Startup.recent[0], plan.string());
        }
        window.reset();
        state.reset();
    }
}

TEST_F(FileSafety, ALongPathIsOpenedAndRememberedWhole)
{
    fs::path folder = dir;
    for (int i = 0; i < 6; ++i) folder /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(folder);
    const fs::path plan = folder / "couple.RET";
    ASSERT_GT(plan.string().size(), 400u);
    fs::copy_file(Example("couple"), plan);
    StartWithLast(plan);
    EXPECT_EQ(Title(), "Tallyvale - " + plan.string());
    EXPECT_TRUE(messages.empty());

    window->DispatchCommand(app::cmd::Exit); // File > Exit writes the start-up list
    window.reset();
    StartupList list;
    ASSERT_TRUE(ReadStartupList(dir, list));
    EXPECT_EQ(list.currentScenario, plan.string());
}

TEST_F(FileSafety, AScenarioNamedOnTheCommandLineInAnyBytesIsOpenedAndSavedUnderThatName)
{
    // "Café" as an older system wrote it (Latin-1): not valid UTF-8.
    const fs::path plan = dir / "Caf\xE9.RET";
    fs::copy_file(Example("couple"), plan);
    fs::remove(dir / "couple.RET");
    Start(std::vector<std::string>{plan.string()});
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].text);
    ASSERT_EQ(state->scenario.fileName, plan.string());
    EXPECT_EQ(state->scenario.initial.startAge, StartAgeIn(plan));

    Edit(47.0f);
    ChooseSave();
    EXPECT_EQ(StartAgeIn(plan), 47.0f);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".RET") names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"Caf\xE9.RET"}); // no second file under a decoded name

    window->DispatchCommand(app::cmd::Exit);
    window.reset();
    StartupList list;
    ASSERT_TRUE(ReadStartupList(dir, list));
    EXPECT_EQ(list.currentScenario, plan.string());
}

// A name in bytes that are not UTF-8 (here Latin-1 "Café", as an older system wrote it) is shown
// as the system decodes it, with a replacement mark for the byte it cannot read, and is kept and
// used by its bytes everywhere else: the watch, Save and the recent list.
TEST_F(FileSafety, AScenarioNamedInAnyBytesIsTitledWatchedAndRememberedByItsBytes)
{
    const fs::path plan = dir / "Caf\xE9.RET";
    fs::copy_file(Example("couple"), plan);
    const QString shown = QFile::decodeName(QByteArray::fromStdString(dir.string())) + QStringLiteral("/Caf\uFFFD.RET");
    Start();
    files = {plan};
    ChooseCommand(app::cmd::Open); // File > Open, the file chosen in the dialog
    ASSERT_EQ(state->scenario.fileName, plan.string());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tallyvale - ") + shown);

    // Another program saves the file: the watch on the real name tells, once.
    auto told = [this] {
        int n = 0;
        for (const platform::MessageRequest& m : messages)
            n += m.text == plan_.string() + " was changed on disk by another program.\n"
                                            "Saving will ask whether to overwrite those changes.";
        return n;
    };
    plan_ = plan;
    messages.clear();
    ChangeElsewhere(plan, 52.0f);
    EXPECT_TRUE(WaitFor([&] { return told() > 0; }));
    QTest::qWait(100);
    EXPECT_EQ(told(), 1);

    // Save asks first, then writes the file under its own bytes.
    Edit(47.0f);
    answers = {Answer::Yes};
    ChooseSave();
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(StartAgeIn(plan), 47.0f);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tallyvale - ") + shown);

    // Another scenario opened, the recent list names this one readably and opens it by its bytes.
    files = {Example("young-saver")};
    ChooseCommand(app::cmd::Open);
    ASSERT_EQ(state->scenario.fileName, Example("young-saver").string());
    QAction* recent = nullptr;
    for (QAction* action : window->fileMenu()->actions())
        if (app::cmd::RecentIndex(action->data().toInt()) >= 0 && action->text().contains(QStringLiteral("Caf\uFFFD.RET")))
            recent = action;
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    EXPECT_EQ(state->scenario.fileName, plan.string());
    EXPECT_EQ(StartAgeIn(plan), state->scenario.initial.startAge);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("Caf", 0) == 0) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"Caf\xE9.RET"}); // no second file under a decoded name
}

} // namespace
} // namespace tv
