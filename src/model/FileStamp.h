// What a file held when the program last read or wrote it, to tell whether another program has
// changed it since.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tv {

struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    std::uint64_t contentHash = 0;
};

// The file's size, modification time and a hash of its content (read without waiting on it).
FileStamp StampOfFile(const std::filesystem::path& file);

// Whether the file's content differs from what `before` recorded. A file that was touched but
// holds the same bytes has not changed; a file that is gone has not changed either (saving it
// loses nothing). Size and time alike mean the same content without reading it.
bool ChangedSince(const FileStamp& before, const std::filesystem::path& file);

} // namespace tv
