// Running tallyvale-cli from a test: its exit code and what it wrote to standard error.
#pragma once

#include "TempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv::test {

struct CliRun {
    int code = -1;
    std::string err;
};

// Runs the command line with `args` (quoted as the shell needs), standard output discarded and
// standard error collected through errFile.
inline CliRun RunCli(const std::string& args, const std::filesystem::path& errFile)
{
    const std::string command = std::string(TV_CLI_PATH) + " " + args + " 2>'" + errFile.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    CliRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = TempDir::ReadFile(errFile);
    return r;
}

} // namespace tv::test
