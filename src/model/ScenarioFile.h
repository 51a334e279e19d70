// The scenario file (".RET"): the memory image of the scenario's records, block after block.
// The GUI shows the returned messages, keeps the modified flag and titles the window.
#pragma once

#include "model/FileReplace.h"
#include "model/Message.h"
#include "model/Scenario.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

inline constexpr std::size_t ScenarioFileBaseSize = 14450; // a complete file is this + 160 per event
inline constexpr std::size_t ShortScenarioBaseSize = 80 + 4124; // what a temporary scenario holds

struct ReadScenarioResult {
    enum class Status {
        Ok,
        Unreadable, // could not be opened or is no regular file: the scenario in memory is untouched
        Invalid,    // a mandatory block is short: the scenario is reset and named "tmp01.ret"
    };
    Status status = Status::Ok;
    std::optional<Message> message; // set for Invalid; for Unreadable the path and the reason; for
                                    // Ok what was mended in an optional block, if anything
    // Whether the file held the whole settings block. When it did not, s.settings has the default
    // margins and portrait orientation, and the program's own report options should be kept
    // rather than taken from the scenario.
    bool settingsPresent = false;
    bool ok() const { return status == Status::Ok; }
};

struct SaveResult {
    enum class Status { Saved, Declined, Failed };
    Status status = Status::Saved;
    std::optional<Message> message; // set for Failed
    bool ok() const { return status == Status::Saved; }
};

// The complete file image of the scenario, with s.eventCount events.
std::vector<unsigned char> ScenarioFileImage(const Scenario& s);

// Replaces `s` with the scenario held in `bytes` (the whole file); `name` is the file name used
// in the message and stored in s.fileName. Never Unreadable.
ReadScenarioResult ReadScenarioBytes(Scenario& s, const unsigned char* bytes, std::size_t size,
                                     const std::string& name);

// Replaces `s` with the file's scenario; on success s.fileName is the path.
ReadScenarioResult ReadScenario(Scenario& s, const std::filesystem::path& path);

// Sets initial.eventCount from s.eventCount and writes the complete image over `path`, creating
// the file when it is missing. The previous file survives any failure, which is reported as
// "Cannot write <path>: <reason>" / "FILE ERROR". The settings block is written as it stands in s.settings:
// the GUI copies its window width, margins and report options in first.
// `faults` lets a test make the writing fail part-way (see ReplaceFileContents).
std::optional<Message> WriteScenario(Scenario& s, const std::filesystem::path& path,
                                     WriteFaults* faults = nullptr);

// Save As: an existing file is overwritten only when `ask` answers Yes to
// "<name> exists - Overwrite anyway?"; then s.fileName := path and the scenario is written. A new
// file that cannot be created leaves s.fileName as it was.
SaveResult SaveScenarioAs(Scenario& s, const std::filesystem::path& path, const AskYesNo& ask);

// The name of the temporary scenario of File New for a start counter: "temp<counter><number>.ret"
// (number 1 for the first New of a run).
std::string TemporaryScenarioName(int startCounter, int number = 1);

// File New's temporary file in `workingDir`: s.fileName := its path, and only the initial
// values, the events and the account block are written.
std::optional<Message> CreateTemporaryScenario(Scenario& s, const std::filesystem::path& workingDir,
                                               int startCounter, int number = 1);

} // namespace tv
