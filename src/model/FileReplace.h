// Replacing a file's contents without ever leaving it half-written: the new bytes go to a
// sibling temporary file that is flushed to disk and then renamed over the target, so a failure
// at any point leaves the previous file intact.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tv {

// Lets a test make a replacement fail part-way, as a full disk or an I/O error would. The system
// calls that can fail on their own are counted in the order they run (creating the temporary
// file, setting its mode, writing, flushing, closing, renaming); the one numbered `failAt` fails
// with ENOSPC, a failing write after writing half of its bytes.
struct WriteFaults {
    int failAt = -1; // -1: nothing fails
    int calls = 0;   // calls counted so far
    bool failsNow() { return calls++ == failAt; }
};

// True when the bytes are on disk under `path`. A symbolic link is followed and its target
// replaced. A new file gets the usual permissions (0666 less the umask), an existing one keeps
// its own. On failure the temporary file is removed and false is returned.
bool ReplaceFileContents(const std::filesystem::path& path, const void* data, std::size_t size,
                         WriteFaults* faults = nullptr);

// Whether the file exists and may be written by this process (a read-only file may not).
bool IsWritableFile(const std::filesystem::path& path);

} // namespace tv
