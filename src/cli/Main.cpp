#include "cli/Commands.h"
#include "cli/Output.h"
#include "model/RunFolder.h"

#include "TallyvaleVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each command's usage line holds its synopsis, three blanks and what it does.
void PrintHelp(std::FILE* to)
{
    std::fprintf(to, "Usage: tallyvale-cli COMMAND [ARGUMENTS...]\n"
                     "Plan, project, report and convert Tallyvale scenarios from the command line.\n\n"
                     "Commands:\n");
    for (const auto& c : tv::cli::AllCommands()) {
        std::string usage = c.usage;
        std::size_t gap = usage.find("   ");
        if (gap == std::string::npos) {
            std::fprintf(to, "  tallyvale-cli %s\n", usage.c_str());
            continue;
        }
        std::size_t text = usage.find_first_not_of(' ', gap);
        std::fprintf(to, "  tallyvale-cli %s\n        %s\n", usage.substr(0, gap).c_str(),
                     text == std::string::npos ? "" : usage.c_str() + text);
    }
    std::fprintf(to, "\nOptions:\n"
                     "  --help       show this help and exit\n"
                     "  --version    show the version and exit\n\n"
                     "Scenario files (.RET) are read and written as the desktop program tallyvale keeps them.\n"
                     "A command never writes over one of its input files, nor over an existing file unless\n"
                     "--force is given; every file is written whole or not at all.\n");
}

} // namespace

int main(int argc, char** argv)
{
    const auto& commands = tv::cli::AllCommands();
    if (argc < 2) {
        PrintHelp(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tallyvale-cli %s\n", TV_VERSION);
        return 0;
    }
    tv::cli::InstallSignalCleanup();
    // Run folders that commands and sessions killed before they could remove them left behind.
    tv::RemoveAbandonedRunFolders();
    for (const auto& c : commands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        const int code = c.run(tv::cli::Args(argv + 2, argv + argc));
        // Output that never reached its file or pipe is a failure, whatever the command thought.
        if (!tv::cli::StandardOutputWritten()) return code == 0 ? 1 : code;
        return code;
    }
    std::fprintf(stderr, "tallyvale-cli: unknown command '%s'\n", argv[1]);
    PrintHelp(stderr);
    return 2;
}
