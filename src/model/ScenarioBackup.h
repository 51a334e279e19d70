// Earlier versions of saved scenarios. Before a save replaces a scenario file, the bytes it held
// are kept in the program's data directory (never beside the user's file), a few generations per
// file; the oldest is dropped when a new one is kept.
#pragma once

#include "model/FileReplace.h"
#include "model/Message.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct BackupPlace {
    std::filesystem::path directory; // empty: no backups are kept
    int generations = 5;
};

// The name stem shared by a file's backups: its name and a code of its folder, so that two
// "plan.RET" in different folders never mix. Backups are "<stem>.<n><extension>", 1 the newest,
// e.g. "plan.3f09a1c2.1.RET".
std::string BackupStem(const std::filesystem::path& file);

// The backups of `file` that exist, newest first.
std::vector<std::filesystem::path> BackupGenerations(const std::filesystem::path& file, const BackupPlace& place);

// Keeps what `file` holds now as its newest backup. Nothing is kept when the file is missing or
// empty or when it equals the newest backup. When the backup cannot be written (a full disk, no
// permission) the generations stay as they were and a message says so; the save goes on.
std::optional<Message> KeepBackup(const std::filesystem::path& file, const BackupPlace& place,
                                  WriteFaults* faults = nullptr);

} // namespace tv
