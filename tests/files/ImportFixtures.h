// Fixture files of the import tests and small file helpers beside the shared TempDir.
#pragma once

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tv::test {

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) { return TempDir::ReadFile(file); }

inline std::filesystem::path ImportFixture(const std::string& name)
{
    return std::filesystem::path(TV_TEST_DATA) / "import" / name;
}

} // namespace tv::test
