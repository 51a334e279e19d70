// A private working directory for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tv::test {

// Each instance owns one fresh directory under the system temporary folder for its whole lifetime;
// copying is deleted so that only one destructor removes it.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        // Two random_device draws make the name, so tests running at the same time get different
        // folders.
        path_ = std::filesystem::temp_directory_path() /
                ("tallyvale-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string read(const std::string& name) const { return ReadFile(path_ / name); }
    static std::string ReadFile(const std::filesystem::path& file)
    {
        // Binary mode keeps bytes as written; a file that cannot be opened reads as an empty
        // string.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        // The temporary stream writes and closes at the end of this statement, so the file is
        // complete before the next call reads it.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

} // namespace tv::test
