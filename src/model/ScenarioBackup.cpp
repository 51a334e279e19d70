/*
 * Keeps numbered backup copies of a scenario file before a save overwrites it. KeepBackup reads
 * the file's current bytes and writes them to a ".new" file in the backup directory. It then
 * shifts the numbered generations up by one, dropping the oldest, and renames the new copy to
 * generation 1. BackupStem ties every name to the file's stem and a hash of its absolute folder.
 * Generation and BackupGenerations build the same names from it, so finding backups and rotating
 * them agree.
 */
#include "model/ScenarioBackup.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tv {

namespace fs = std::filesystem;

namespace {

// FNV-1a: short, stable across runs and machines.
std::uint32_t FolderCode(const std::string& folder)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : folder) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// For file plan.RET and n = 3 this gives <directory>/plan.<code>.3.RET; the extension keeps the
// case it has in the file's name.
fs::path Generation(const fs::path& file, const BackupPlace& place, int n)
{
    return place.directory / (BackupStem(file) + "." + std::to_string(n) + file.extension().string());
}

std::optional<std::string> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The whole file is read in binary mode, so the later comparison with the newest backup is
    // byte for byte.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that went bad part-way gives no bytes at all rather than a partial copy.
    if (in.bad()) return std::nullopt;
    return bytes;
}

Message BackupFailed(const fs::path& file, const BackupPlace& place, const std::string& why)
{
    return {"Backup Warning", "The previous version of " + file.filename().string() +
                                  " could not be kept as a backup in " + place.directory.string() + " (" + why +
                                  ").\nYour scenario is saved as usual; only this backup is missing."};
}

} // namespace

std::string BackupStem(const fs::path& file)
{
    std::error_code ec;
    // When the absolute path cannot be formed, the path is hashed as given, so a relative path may
    // then give another code than its absolute form.
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    char code[9];
    // The code is the 32-bit hash as eight lowercase hex digits; the nine-byte buffer leaves room
    // for the NUL.
    std::snprintf(code, sizeof code, "%08x", FolderCode(absolute.parent_path().lexically_normal().string()));
    return file.stem().string() + "." + code;
}

std::vector<fs::path> BackupGenerations(const fs::path& file, const BackupPlace& place)
{
    std::vector<fs::path> found;
    if (place.directory.empty()) return found;
    std::error_code ec;
    for (int n = 1; n <= place.generations; ++n) {
        fs::path backup = Generation(file, place, n);
        // Only numbers 1 to generations are probed, in ascending order, so the list runs newest
        // first and missing numbers are skipped.
        if (fs::is_regular_file(backup, ec)) found.push_back(backup);
    }
    return found;
}

std::optional<Message> KeepBackup(const fs::path& file, const BackupPlace& place, WriteFaults* faults)
{
    if (place.directory.empty() || place.generations < 1) return std::nullopt;
    std::error_code ec;
    // A missing file is not a failure: nothing is kept and no message is returned.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::optional<std::string> bytes = ReadAll(file);
    if (!bytes) return BackupFailed(file, place, "the file could not be read");
    if (bytes->empty()) return std::nullopt;
    const fs::path newest = Generation(file, place, 1);
    // An unchanged file adds no generation, so saving again without edits does not push older
    // backups out.
    if (fs::is_regular_file(newest, ec) && ReadAll(newest) == bytes) return std::nullopt;

    fs::create_directories(place.directory, ec);
    if (!fs::is_directory(place.directory, ec)) return BackupFailed(file, place, "the folder could not be made");

    // The copy is written completely before any generation moves, so a full disk leaves every
    // earlier backup where it was.
    const fs::path incoming = place.directory / (BackupStem(file) + ".new");
    if (!ReplaceFileContents(incoming, bytes->data(), bytes->size(), faults)) {
        fs::remove(incoming, ec);
        return BackupFailed(file, place, "the disk may be full");
    }
    // With 5 generations, .5 is removed, then 4 moves to 5, 3 to 4, 2 to 3 and 1 to 2, leaving
    // generation 1 free for the incoming copy.
    fs::remove(Generation(file, place, place.generations), ec);
    for (int n = place.generations - 1; n >= 1; --n) {
        fs::path from = Generation(file, place, n);
        if (fs::exists(from, ec)) fs::rename(from, Generation(file, place, n + 1), ec);
    }
    fs::rename(incoming, newest, ec);
    // Only the error of the final rename is tested here; in that case the incoming copy is removed
    // and a warning is returned.
    if (ec) {
        fs::remove(incoming, ec);
        return BackupFailed(file, place, "the backup could not be renamed");
    }
    return std::nullopt;
}

} // namespace tv
