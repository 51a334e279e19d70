// How tallyvale-cli writes what it makes: every file through the core's safe writer, never over
// one of its own inputs, never over an existing file unless asked to, and nothing left behind
// when the program is interrupted.
#pragma once

#include "model/Message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::cli {

// Why `output` must not be written: it is one of the inputs (the same file, however named: links,
// "..", another name of it), a folder, or an existing file when `force` is not given. Devices and
// pipes (such as /dev/null or /dev/stdout) are written through and never count as existing files.
std::optional<std::string> OutputRefusal(const std::vector<std::filesystem::path>& inputs,
                                         const std::filesystem::path& output, bool force);
std::optional<std::string> OutputRefusal(const std::filesystem::path& input, const std::filesystem::path& output,
                                         bool force);

// Writes the whole output; on failure prints the message (path and reason) and returns false.
bool WriteOutput(const std::filesystem::path& output, std::string_view bytes);

// Reads a file the command made in its private folder (a results or page file) whole.
std::optional<std::string> ReadMadeFile(const std::filesystem::path& file);

// Prints "<caption>: <text>" on standard error.
void PrintMessage(const Message& m);

// Checks that everything written to standard output reached it (flushed, and on disk when it is a
// file); prints the reason and returns false when not.
bool StandardOutputWritten();

// Signals that end the program remove the private folders of its run first; a file grown past
// the size limit fails its write (and is reported) instead of ending the program.
void InstallSignalCleanup();

// A folder removed with its files when a signal ends the program (at most a few at a time).
void RemoveOnSignal(const std::filesystem::path& folder);
void ForgetOnSignal(const std::filesystem::path& folder);

} // namespace tv::cli
