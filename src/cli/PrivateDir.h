// A private temporary directory for a command's run files and page files, so that nothing lands in
// the user's current directory; removed with everything in it when the command ends.
#pragma once

#include "cli/Output.h"
#include "model/RunFolder.h"

#include <filesystem>

namespace tv::cli {

class PrivateDir {
public:
    PrivateDir()
    {
        if (folder_.ok()) RemoveOnSignal(folder_.path());
    }
    ~PrivateDir()
    {
        if (folder_.ok()) ForgetOnSignal(folder_.path());
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    // False when no directory could be made.
    bool ok() const { return folder_.ok(); }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    RunFolder folder_; // held while the command runs, so that no other instance takes it for a leftover
};

} // namespace tv::cli
