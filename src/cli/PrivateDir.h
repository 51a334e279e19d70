// A private temporary directory for a command's run files and page files, so that nothing lands in
// the user's current directory; removed with everything in it when the command ends.
#pragma once

#include "cli/Output.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tv::cli {

class PrivateDir {
public:
    PrivateDir()
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "tallyvale-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        if (!path_.empty()) RemoveOnSignal(path_);
    }
    ~PrivateDir()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
        if (!path_.empty()) ForgetOnSignal(path_);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    // False when no directory could be made.
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace tv::cli
