// Replacing a file's contents without ever leaving it half-written: the new bytes go to a
// sibling temporary file that is flushed to disk and then renamed over the target, so a failure
// at any point leaves the previous file intact.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tv {

// True when the bytes are on disk under `path`. A symbolic link is followed and its target
// replaced. A new file gets the usual permissions (0666 less the umask), an existing one keeps
// its own. On failure the temporary file is removed and false is returned.
bool ReplaceFileContents(const std::filesystem::path& path, const void* data, std::size_t size);

// Whether the file exists and may be written by this process (a read-only file may not).
bool IsWritableFile(const std::filesystem::path& path);

} // namespace tv
