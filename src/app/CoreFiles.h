// The file operations of the core as the shell calls them: the scenario file, the accounts
// file, the start-up list and the preferences, all in or relative to the working directory.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"
#include "model/ScenarioBackup.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tv::app {

class AppState;

enum class ScenarioRead { Ok, Unreadable, Invalid };

// Replaces the scenario with the file's content. Invalid sets `message` to the "doesn't seem to
// be a valid" warning and leaves a new scenario named "tmp01.ret".
ScenarioRead ReadScenarioFile(Scenario& s, const std::filesystem::path& file, std::optional<Message>& message);

// True when the file holds the settings block (its page margins and report options).
bool HasSettingsBlock(const Scenario& s, const std::filesystem::path& file);

// Where saves keep the previous version of a scenario file (set once at start-up; until then no
// backups are kept).
void UseScenarioBackups(const BackupPlace& place);

// Writes the whole scenario to its current file (the file must exist), keeping what the file
// held as a backup first.
std::optional<Message> WriteScenarioFile(Scenario& s);

enum class SaveAsResult { Saved, Declined, Failed };
// Confirms or creates the file, makes it current and writes the scenario.
SaveAsResult SaveScenarioFileAs(Scenario& s, const std::filesystem::path& file, const AskYesNo& ask,
                                std::optional<Message>& failure);

// Writes the short scenario of File New to temp<counter><number>.ret in `directory` and makes it
// current.
std::optional<Message> CreateTemporaryScenarioFile(Scenario& s, const std::filesystem::path& directory, int counter,
                                                   int number = 1);

// False when the file could not be written or read; the reader may have told why through `show`
// first. A failed read leaves the scenario as it was.
bool WriteAccountsFile(const Scenario& s, const std::filesystem::path& file, const AskYesNo& ask,
                       const ShowMessage& show);
bool ReadAccountsFile(Scenario& s, const std::filesystem::path& file, const ShowMessage& show);
// Sorts the accounts by name and numbers them 0, 1, 2 ... in that order.
void ReindexAccounts(Scenario& s);


} // namespace tv::app
