// The private folder a session or a command keeps its run files in, and the sweeping of such
// folders that a crash or a kill left behind.
//
// A folder is made under the system's temporary folder as "tallyvale-run-XXXXXX" and held with an
// exclusive lock (flock) on the folder for as long as its owner lives; the system drops the lock
// when the owner ends in any way, so a folder whose lock can be taken has no owner left. A folder
// held by another running instance is never touched.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tv {

class RunFolder {
public:
    // Makes and holds a new folder under `base` (the system's temporary folder when empty);
    // ok() is false when none could be made.
    explicit RunFolder(const std::filesystem::path& base = {});
    // Removes the folder with everything in it.
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path TemporaryFolder();

// Removes the run folders under `base` (the system's temporary folder when empty) whose owner is
// gone, including the "tallyvale-session-XXXXXX" folders of earlier builds: folders of this user only, never one whose lock another process holds, and never one
// made less than `youngerKeptSeconds` ago (its maker may be about to take the lock).
// Returns the number of folders removed.
std::size_t RemoveAbandonedRunFolders(const std::filesystem::path& base = {}, long youngerKeptSeconds = 60);

} // namespace tv
