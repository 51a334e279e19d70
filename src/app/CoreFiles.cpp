/*
 * Wraps the core's scenario and accounts-file functions for the shell. Each wrapper turns the
 * core's result status into a shell enum or bool and hands its message back through an
 * out-parameter or callback. Saves share one backup place, set by UseScenarioBackups and read
 * before each write.
 */
#include "app/CoreFiles.h"

#include "app/AppState.h"
#include "model/AccountsFile.h"
#include "model/ScenarioFile.h"
#include "platform/MessageBox.h"

#include <QApplication>

namespace tv::app {

ScenarioRead ReadScenarioFile(Scenario& s, const std::filesystem::path& file, std::optional<Message>& message)
{
    // The message is copied whatever the status, so an Ok read may still carry a warning about a
    // mended block.
    ReadScenarioResult r = tv::ReadScenario(s, file);
    message = r.message;
    switch (r.status) {
    case ReadScenarioResult::Status::Ok: return ScenarioRead::Ok;
    case ReadScenarioResult::Status::Invalid: return ScenarioRead::Invalid;
    case ReadScenarioResult::Status::Unreadable: break;
    }
    // Only the Unreadable case breaks out of the switch, so it is the only status that reaches
    // this return.
    return ScenarioRead::Unreadable;
}

bool HasSettingsBlock(const Scenario& s, const std::filesystem::path& file)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A negative event count counts as none. For 2 events the file needs at least 7460 + 160 × 2 =
    // 7780 bytes.
    std::uintmax_t events = s.eventCount > 0 ? static_cast<std::uintmax_t>(s.eventCount) : 0;
    // If the size cannot be read (for example, the file is missing), `ec` is set and the answer is
    // false.
    return !ec && size >= 7460 + 160 * events;
}

namespace {

BackupPlace& Backups()
{
    // Default-constructed on first use, and replaced whole by UseScenarioBackups.
    static BackupPlace place;
    return place;
}

// A backup that could not be made is said plainly; the save itself goes on.
void KeepBackupOf(const std::filesystem::path& file)
{
    if (std::optional<Message> warning = KeepBackup(file, Backups()))
        platform::ShowMessage(QApplication::activeWindow(), *warning, platform::Buttons::Ok,
                              platform::Icon::Exclamation);
}

} // namespace

void UseScenarioBackups(const BackupPlace& place)
{
    Backups() = place;
}

std::optional<Message> WriteScenarioFile(Scenario& s)
{
    // The backup comes before the write. Reversing the order would back up the new content instead
    // of the old.
    KeepBackupOf(s.fileName);
    return tv::WriteScenario(s, s.fileName);
}

SaveAsResult SaveScenarioFileAs(Scenario& s, const std::filesystem::path& file, const AskYesNo& ask, std::optional<Message>& failure)
{
    // A file Save As is allowed to overwrite is kept like the file a Save replaces.
    AskYesNo askAndKeep = [&](const Message& question) {
        // A backup is made only when the user agrees to overwrite. A declined question leaves the
        // file untouched and unbacked.
        bool yes = ask(question);
        if (yes) KeepBackupOf(file);
        return yes;
    };
    SaveResult r = tv::SaveScenarioAs(s, file, askAndKeep);
    // This is assigned on every path, so a successful save can clear an earlier failure.
    failure = r.message;
    switch (r.status) {
    case SaveResult::Status::Saved: return SaveAsResult::Saved;
    case SaveResult::Status::Declined: return SaveAsResult::Declined;
    case SaveResult::Status::Failed: break;
    }
    return SaveAsResult::Failed;
}

std::optional<Message> CreateTemporaryScenarioFile(Scenario& s, const std::filesystem::path& directory, int counter,
                                                   int number)
{
    return tv::CreateTemporaryScenario(s, directory, counter, number);
}

// The shell adds the final "Cannot write/read ... accounts file!" itself, so only the messages
// before it are shown here.
bool WriteAccountsFile(const Scenario& s, const std::filesystem::path& file, const AskYesNo& ask,
                       const ShowMessage& show)
{
    AccountsFileResult r = tv::WriteAccountsFile(s, file, ask);
    // The condition `i + 1 < size` skips the last message. With three messages only the first two
    // are shown, and with none the loop does not run.
    for (std::size_t i = 0; i + 1 < r.messages.size(); ++i) show(r.messages[i]);
    return r.ok();
}

bool ReadAccountsFile(Scenario& s, const std::filesystem::path& file, const ShowMessage& show)
{
    AccountsFileResult r = tv::ReadAccountsFile(s, file);
    for (std::size_t i = 0; i + 1 < r.messages.size(); ++i) show(r.messages[i]);
    return r.ok();
}

void ReindexAccounts(Scenario& s)
{
    ReindexAccountIds(s);
}

} // namespace tv::app
