// Writing the files a person keeps without ever leaving one half-written, and reading the files a
// person names without ever blocking.
//
// A regular file (or a name not yet taken) is written to a sibling temporary file that is flushed
// to disk and then renamed over the target, so a failure at any point leaves the previous file
// intact and no partial file behind. A symbolic link is followed and its destination written. A
// target that exists but is no regular file is never replaced: a device or a pipe is written
// through, a folder is refused.
#pragma once

#include "model/Message.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// "Cannot write <path>: <the system's reason>" with caption "FILE ERROR".
Message CannotWriteFile(const std::filesystem::path& path, int error);

// Writes `bytes` as the whole content of `path` (see above). A new file gets the usual
// permissions (0666 less the umask); an existing one keeps its own, and its owner where the
// process may set it. A read-only file is refused. On failure the message names the path and the
// system's reason and nothing new is left on disk.
std::optional<Message> WriteOutputFile(const std::filesystem::path& path, std::string_view bytes,
                                       WriteFaults* faults = nullptr);

// The same, true when the bytes are on disk.
bool ReplaceFileContents(const std::filesystem::path& path, const void* data, std::size_t size,
                         WriteFaults* faults = nullptr);

// Whether the file exists and may be written by this process (a read-only file may not).
bool IsWritableFile(const std::filesystem::path& path);

// Whether both names lead to the same file (same device and inode), through links and "..".
// False when either does not exist.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The largest input the readers of delimited files and scenario texts take in.
inline constexpr std::size_t MaxInputFileSize = 16u * 1024u * 1024u;

struct InputFile {
    std::string bytes;
    bool cut = false; // the file held more than the limit; `bytes` holds the first `limit`
};

// Reads up to `limit` bytes of a file without ever waiting on it: the file is opened
// non-blocking and anything but a regular file (a folder, a device, a pipe, a socket) is refused.
// Failures, caption "File Open Error": "Cannot open <path>: <reason>" or
// "<path> is not a regular file (a folder, device or pipe) and cannot be read."
struct InputRead {
    std::optional<InputFile> file;
    std::optional<Message> failure;
    int error = 0; // errno of an open that failed (ENOENT for a missing file), 0 otherwise
};
InputRead ReadInputFile(const std::filesystem::path& path, std::size_t limit = MaxInputFileSize);

// Leftovers of writes that a crash or a kill interrupted: temporary files named as the writer
// names them (".NAME.XXXXXX" beside NAME) whose NAME ends in one of `extensions` (compared without
// regard to case; empty: any name), that were last touched more than `olderThanSeconds` ago and
// that no writer holds (a writer locks its temporary file with flock while it writes), so that a
// write going on in another instance is never disturbed. Returns the files removed.
std::size_t RemoveWriteLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& extensions,
                                 long olderThanSeconds);

} // namespace tv
