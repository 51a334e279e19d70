// A private directory per test, removed afterwards, and small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tv::test {

// Owns one fresh directory made by mkdtemp under the system temporary directory and deletes it,
// with everything in it, on destruction. Copying is disabled so only one object ever removes it.
class TestDir {
public:
    TestDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvfiles.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed. If the
        // directory cannot be made, the test program aborts.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TestDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Replaces the whole file with the bytes, unchanged, in binary mode.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    // Reads every byte through stream buffer iterators; a file that cannot be opened gives an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::filesystem::path ImportFixture(const std::string& name)
{
    // The TV_TEST_DATA macro supplies the root of the test data.
    return std::filesystem::path(TV_TEST_DATA) / "import" / name;
}

} // namespace tv::test
