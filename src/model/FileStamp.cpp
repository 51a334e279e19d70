/*
 * Records a file's size, modification time and content hash, and compares a later look at the file
 * with such a record. ChangedSince first compares size and time from stat alone. It reads and
 * hashes the whole file only when they differ, so an untouched file costs one stat call.
 */
#include "model/FileStamp.h"

#include "model/FileReplace.h"

#include <sys/stat.h>

namespace tv {
namespace {

// FNV-1a, 64 bits: enough to tell two versions of a file apart, stable across runs.
std::uint64_t HashOf(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool StatOf(const std::filesystem::path& file, FileStamp& stamp)
{
    struct stat st;
    // A folder, a device or a missing file gives no stamp fields and leaves `stamp` as it was.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.exists = true;
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

} // namespace

FileStamp StampOfFile(const std::filesystem::path& file)
{
    FileStamp stamp;
    if (!StatOf(file, stamp)) return stamp;
    // A file larger than MaxInputFileSize is hashed over its first MaxInputFileSize bytes only. A
    // failed read leaves the hash at 0.
    InputRead in = ReadInputFile(file, MaxInputFileSize);
    if (in.file) stamp.contentHash = HashOf(in.file->bytes);
    return stamp;
}

bool ChangedSince(const FileStamp& before, const std::filesystem::path& file)
{
    FileStamp now;
    if (!StatOf(file, now)) return false;
    if (!before.exists) return true; // a file has appeared where there was none
    if (now.size == before.size && now.modifiedNs == before.modifiedNs) return false;
    now = StampOfFile(file);
    return now.size != before.size || now.contentHash != before.contentHash;
}

} // namespace tv
