/*
 * Checks that unsaved scenario edits outlive a run that ends without closing.
 * CrashWithUnsavedChanges edits a scenario and has a RecoveryKeeper write its image and info file
 * under CrashedSession. It then drops the window and state without Finish. StartAgain begins a
 * fresh run keyed to this process, whose OfferRecovered finds those files. The tests cover
 * accepting and declining the offer, a damaged image set aside, only modified scenarios being
 * kept, whether the writing run still going holds the offer back, an unwritable folder warned
 * about once, and Save keeping the file's previous bytes as a backup.
 */
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "app/CoreFiles.h"
#include "app/Recovery.h"
#include "model/ScenarioFile.h"

#include <QRegularExpression>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

// A process id above the kernel's largest: the session that wrote such files is surely gone.
constexpr long long CrashedSession = 99999999;

// Turns the scenario's byte image into a string so it compares directly with a file read by
// ReadAll.
std::string ToString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Recovery : public ShellFixture {
protected:
    fs::path recoveryDir() const { return dir / "recovery"; }

    // A run of the program with an edited scenario that ends without closing.
    void CrashWithUnsavedChanges(const fs::path& scenario)
    {
        Start({QString::fromStdString(scenario.string())});
        // Both edits must be followed by MarkEdited, since KeepNow writes nothing for an
        // unmodified scenario.
        state->scenario.initial.endAge = 97.0f;
        state->scenario.account(0).initialRate = 4.25f;
        state->MarkEdited();
        // Keyed to CrashedSession, so a later run finds files whose writer is no longer running.
        app::RecoveryKeeper keeper(*state, *window, {recoveryDir(), CrashedSession});
        EXPECT_TRUE(keeper.KeepNow());
        // The kept image must match ScenarioFileImage byte for byte, the same form a save
        // produces.
        EXPECT_EQ(ReadAll(keeper.ScenarioFile()), ToString(ScenarioFileImage(state->scenario)));
        // The window and state go without Finish being called, leaving the recovery files behind
        // as a crash would.
        window.reset();
        state.reset();
    }

    std::unique_ptr<app::RecoveryKeeper> StartAgain()
    {
        // No file argument, so the only scenario on offer is the recovered one.
        Start();
        return std::make_unique<app::RecoveryKeeper>(*state, *window,
                                                      app::RecoveryOptions{recoveryDir(), ::getpid()});
    }
};

TEST_F(Recovery, ChangesKeptBeforeACrashAreOfferedAndTakenBack)
{
    const fs::path plan = Example("couple");
    const std::string onDisk = ReadAll(plan);
    CrashWithUnsavedChanges(plan);

    auto keeper = StartAgain();
    // Cleared so that the recovery prompt is the only message counted.
    messages.clear();
    // Queued answer for the prompt: Yes takes the kept changes back.
    answers = {Answer::Yes};
    EXPECT_TRUE(keeper->OfferRecovered());

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Recover Unsaved Changes");
    EXPECT_NE(messages[0].text.find(plan.string()), std::string::npos) << messages[0].text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(kept at \d{4}-\d\d-\d\d \d\d:\d\d)"))
                    .match(QString::fromStdString(messages[0].text))
                    .hasMatch())
        << messages[0].text;
    EXPECT_EQ(state->scenario.initial.endAge, 97.0f);
    EXPECT_EQ(state->scenario.account(0).initialRate, 4.25f);
    EXPECT_EQ(state->scenario.fileName, plan.string());
    // Recovered changes stay unsaved: the scenario is still modified and the title carries the
    // star.
    EXPECT_TRUE(state->ScenarioModified());
    EXPECT_EQ(Title(), "Tallyvale - *" + plan.string());
    EXPECT_EQ(ReadAll(plan), onDisk); // the user's file is untouched until they save

    // The crashed run's files are gone; this run keeps the changes until they are saved.
    EXPECT_FALSE(fs::exists(recoveryDir() / ("session-" + std::to_string(CrashedSession) + ".RET")));
    // This run's keeper has written the recovered changes under its own session.
    EXPECT_TRUE(fs::exists(keeper->ScenarioFile()));
    // Once Save clears the modified flag, the next KeepNow removes this run's image and info file.
    window->DispatchCommand(app::cmd::Save);
    EXPECT_FALSE(state->ScenarioModified());
    keeper->KeepNow();
    EXPECT_FALSE(fs::exists(keeper->ScenarioFile()));
    EXPECT_FALSE(fs::exists(keeper->InfoFile()));
}

TEST_F(Recovery, DecliningDiscardsTheKeptChanges)
{
    const fs::path plan = Example("couple");
    CrashWithUnsavedChanges(plan);
    auto keeper = StartAgain();
    Scenario before = state->scenario;
    answers = {Answer::No};
    // Answering No returns false and leaves the scenario as the fresh run opened it.
    EXPECT_FALSE(keeper->OfferRecovered());
    EXPECT_EQ(ScenarioFileImage(state->scenario), ScenarioFileImage(before));
    // Declining deletes the crashed run's files, so the folder ends up empty.
    EXPECT_TRUE(fs::is_empty(recoveryDir()));
    messages.clear();
    EXPECT_FALSE(keeper->OfferRecovered()); // asked once only
    EXPECT_TRUE(messages.empty());
}

TEST_F(Recovery, ADamagedRecoveryFileIsSetAsideWithAPlainMessage)
{
    const fs::path plan = Example("couple");
    CrashWithUnsavedChanges(plan);
    const fs::path image = recoveryDir() / ("session-" + std::to_string(CrashedSession) + ".RET");
    // Overwrites the kept image with bytes that cannot be read as a scenario.
    std::ofstream(image, std::ios::binary | std::ios::trunc) << "not a scenario";

    auto keeper = StartAgain();
    Scenario before = state->scenario;
    messages.clear();
    EXPECT_FALSE(keeper->OfferRecovered());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("damaged"), std::string::npos);
    EXPECT_NE(messages[0].text.find(plan.string()), std::string::npos);
    EXPECT_EQ(ScenarioFileImage(state->scenario), ScenarioFileImage(before));
    EXPECT_FALSE(fs::exists(image));
    // The damaged image is renamed aside with ".damaged" appended rather than deleted.
    EXPECT_TRUE(fs::exists(fs::path(image) += ".damaged"));
    messages.clear();
    // The renamed file is not offered again, so no second message appears.
    EXPECT_FALSE(keeper->OfferRecovered());
    EXPECT_TRUE(messages.empty());
}

TEST_F(Recovery, OnlyAModifiedScenarioIsKeptAndAClosedRunLeavesNothing)
{
    Start({QString::fromStdString(Example("couple").string())});
    app::RecoveryKeeper keeper(*state, *window, {recoveryDir(), ::getpid()});
    // KeepNow reports success even though an unmodified scenario writes no file.
    EXPECT_TRUE(keeper.KeepNow());
    EXPECT_FALSE(fs::exists(keeper.ScenarioFile()));
    state->MarkEdited();
    EXPECT_TRUE(keeper.KeepNow());
    EXPECT_TRUE(fs::exists(keeper.ScenarioFile()));
    // The files carry this run's own process id, so OfferRecovered passes them over.
    EXPECT_FALSE(keeper.OfferRecovered()); // a run never offers its own changes
    // Finish removes this run's files, leaving the recovery folder empty.
    keeper.Finish();
    EXPECT_TRUE(fs::is_empty(recoveryDir()));
}

// Whether a run is still going decides whether its changes are offered: a process that ended but
// was not yet reaped, or a later process given the same id, does not hold them back.
TEST_F(Recovery, ChangesAreOfferedOnceTheirRunHasEnded)
{
    // The child exits at once and is not waited for, so it lingers as a zombie until the waitpid
    // at the end.
    const pid_t zombie = ::fork();
    if (zombie == 0) ::_exit(0);
    ASSERT_GT(zombie, 0);
    // Polls up to 200 times, 5 ms apart, until /proc shows state Z; kill with signal 0 ends the
    // loop early if the process is gone.
    for (int i = 0; i < 200 && ::kill(zombie, 0) == 0; ++i) {
        std::ifstream stat("/proc/" + std::to_string(zombie) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // In /proc/<pid>/stat the state letter follows the command name's closing parenthesis.
        if (text.find(") Z") != std::string::npos) break;
        ::usleep(5000);
    }
    struct Case {
        const char* what;
        long long session;
        const char* started; // "" leaves the start time out of the info file
        bool offered;
    };
    // getppid names the test's parent, which is still running; the case name marks "started=1" as
    // a start time not matching that process, so the id counts as reused.
    const Case cases[] = {
        {"a run still going", ::getppid(), "", false},
        {"a later process with the same id", ::getppid(), "1", true},
        {"a run that ended but was not reaped", zombie, "", true},
    };
    const fs::path plan = Example("couple");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrashWithUnsavedChanges(plan);
        const std::string crashed = "session-" + std::to_string(CrashedSession);
        const std::string base = "session-" + std::to_string(c.session);
        // Moves the crashed image under the case's session id and replaces its info file with one
        // written by hand.
        fs::rename(recoveryDir() / (crashed + ".RET"), recoveryDir() / (base + ".RET"));
        fs::remove(recoveryDir() / (crashed + ".info"));
        std::ofstream info(recoveryDir() / (base + ".info"));
        info << "file=" << plan.string() << "\ntime=2026-12-13 07:00\nsession=" << c.session << "\n";
        // An empty started string leaves the line out, so the keeper has only the process id to
        // judge by.
        if (*c.started) info << "started=" << c.started << "\n";
        info.close();
        auto keeper = StartAgain();
        messages.clear();
        answers = {Answer::No};
        keeper->OfferRecovered();
        EXPECT_EQ(messages.size(), c.offered ? 1u : 0u);
        // Clears the folder so that the next case begins with no kept files.
        fs::remove_all(recoveryDir());
        keeper.reset();
        window.reset();
        state.reset();
    }
    ::waitpid(zombie, nullptr, 0);
}

TEST_F(Recovery, AnUnwritableRecoveryFolderIsToldOnce)
{
    Start({QString::fromStdString(Example("couple").string())});
    // A plain file named "blocked" makes any folder below it impossible to create.
    std::ofstream(dir / "blocked") << "a file where the folder should be";
    app::RecoveryKeeper keeper(*state, *window, {dir / "blocked" / "recovery", ::getpid()});
    state->MarkEdited();
    messages.clear();
    // Both attempts fail, but the user hears of the failure only once.
    EXPECT_FALSE(keeper.KeepNow());
    EXPECT_FALSE(keeper.KeepNow());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Recover Unsaved Changes");
}

// Saving keeps what the file held before in the data directory; a backup that cannot be made
// does not stop the save.
TEST_F(Recovery, SavingKeepsThePreviousVersionAsABackup)
{
    const fs::path plan = Example("couple");
    const std::string original = ReadAll(plan);
    Start({QString::fromStdString(plan.string())});
    const BackupPlace place{dir / "backups", 5};
    // Routes scenario backups into the test's folder before any save.
    app::UseScenarioBackups(place);
    state->scenario.initial.endAge = 97.0f;
    state->MarkEdited();
    window->DispatchCommand(app::cmd::Save);
    // One generation, holding the bytes the file had before this save.
    std::vector<fs::path> kept = BackupGenerations(plan, place);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), original);

    // Save As over another scenario keeps that scenario's last version too.
    const fs::path other = Example("young-saver");
    const std::string otherBefore = ReadAll(other);
    // The file dialog returns "other", and Yes answers the question about replacing it.
    files = {other};
    answers = {Answer::Yes};
    window->DispatchCommand(app::cmd::SaveAs);
    ASSERT_EQ(BackupGenerations(other, place).size(), 1u);
    EXPECT_EQ(ReadAll(BackupGenerations(other, place)[0]), otherBefore);
    EXPECT_NE(ReadAll(other), otherBefore);

    std::ofstream(dir / "blocked") << "x";
    // Backups are pointed below the blocked file, so making the backup fails.
    app::UseScenarioBackups({dir / "blocked" / "backups", 5});
    state->scenario.initial.endAge = 98.0f;
    state->MarkEdited();
    messages.clear();
    window->DispatchCommand(app::cmd::Save);
    // Reset to default options so that later tests do not inherit the blocked place.
    app::UseScenarioBackups({});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Backup Warning");
    // The save still went through despite the backup warning.
    EXPECT_FALSE(state->ScenarioModified());
    Scenario saved;
    ASSERT_TRUE(ReadScenario(saved, other).ok()); // Save As made it the scenario's file
    EXPECT_EQ(saved.initial.endAge, 98.0f);
}

} // namespace
} // namespace tv::test
