// Running tallyvale-cli from a test as a user runs it: arguments, a working directory, standard
// input; its exit code, standard output and standard error come back.
#pragma once

#include "TempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv::test {

struct CliRun {
    int code = -1;   // the exit code; -1 when the program did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

// `s` quoted for the shell.
inline std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs tallyvale-cli with `arguments` (already quoted as the shell needs), in `workDir` when one
// is given, with `input` on standard input.
inline CliRun RunCli(const std::string& arguments, const std::filesystem::path& workDir = {},
                     const std::string& input = {})
{
    TempDir io;
    io.write("in", input);
    std::string command;
    if (!workDir.empty()) command = "cd " + Quoted(workDir.string()) + " && ";
    command += Quoted(TV_CLI_PATH) + " " + arguments + " <" + Quoted((io.path() / "in").string()) + " >" +
               Quoted((io.path() / "out").string()) + " 2>" + Quoted((io.path() / "err").string());
    const int status = std::system(command.c_str());
    CliRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = io.read("out");
    r.err = io.read("err");
    return r;
}

} // namespace tv::test
