// Shared by the fuzz targets whose readers take a file name: the input bytes go into a file in a
// private directory made once per process, which also serves as the working directory of readers
// that read or write fixed file names there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tv::fuzz {

class PrivateDir {
public:
    PrivateDir()
    {
        // A folder in memory where there is one: the writers flush every file to disk, which on a
        // real disk would make the file round trips, not the readers, the cost of each input.
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tvfuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~PrivateDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes the bytes to `name` in the directory, replacing what was there, and returns its path.
    std::filesystem::path put(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) std::abort();
        return file;
    }

    // Removes everything a reader left in the directory, so no run sees the previous one's files.
    void clear() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::error_code ec;
            std::filesystem::remove_all(entry.path(), ec);
        }
    }

private:
    std::filesystem::path path_;
};

// The one directory of this fuzzing process.
inline const PrivateDir& Dir()
{
    static const PrivateDir dir;
    return dir;
}

} // namespace tv::fuzz
