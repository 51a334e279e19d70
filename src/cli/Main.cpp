/*
 * Entry point of tallyvale-cli: it prints the general help, one command's help or the version, or
 * finds the named command and runs it with the arguments after the command name. The general help
 * lists each form of each command as its own usage line. Signal cleanup is installed and abandoned
 * run folders are removed only on the path that runs a real command, not for help or version.
 * After a command runs, a success code becomes a failure if standard output could not be written.
 */
#include "cli/Commands.h"
#include "cli/Output.h"
#include "model/RunFolder.h"

#include "TallyvaleVersion.h"

#include <cstdio>
#include <string>

namespace {

// Every form of every command with what it does; `tallyvale-cli help COMMAND` shows its options.
void PrintHelp(std::FILE* to)
{
    std::fprintf(to, "Usage: tallyvale-cli COMMAND [ARGUMENTS...]\n"
                     "Plan, project, report and convert Tallyvale scenarios from the command line.\n\n"
                     "Commands:\n");
    for (const tv::cli::Command* c : tv::cli::AllCommands()) {
        for (const tv::cli::Form& form : c->forms) {
            // A copy holding just this form makes Usage print one usage line per form; the form's
            // own summary is used when it has one, the command's otherwise.
            tv::cli::Command one = *c;
            one.forms = {form};
            std::fputs(tv::cli::Usage(one, 2).c_str(), to);
            std::fprintf(to, "        %s\n", (form.summary.empty() ? c->summary : form.summary).c_str());
        }
    }
    std::fprintf(to, "\nOptions:\n"
                     "  --help       show this help and exit (after a command: that command's options)\n"
                     "  --version    show the version and exit\n\n"
                     "Scenario files (.RET) are read and written as the desktop program tallyvale keeps them.\n"
                     "A command never writes over one of its input files, nor over an existing file unless\n"
                     "--force is given; every file is written whole or not at all.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return tv::cli::UsageExit;
    }
    const std::string first = argv[1];
    if (first == "help" || first == "--help" || first == "-h") {
        if (argc == 2) {
            PrintHelp(stdout);
            return 0;
        }
        const tv::cli::Command* c = tv::cli::FindCommand(argv[2]);
        // A word after the command name is refused too, but the message names argv[2] even when
        // that extra word is the problem.
        if (!c || argc > 3) {
            std::fprintf(stderr, "tallyvale-cli: unknown command '%s'\n", argv[2]);
            PrintHelp(stderr);
            return tv::cli::UsageExit;
        }
        std::fputs(tv::cli::CommandHelp(*c).c_str(), stdout);
        // Help that could not be written, for example to a closed pipe, exits with FailureExit
        // instead of 0.
        return tv::cli::StandardOutputWritten() ? 0 : tv::cli::FailureExit;
    }
    if (first == "--version") {
        std::printf("tallyvale-cli %s\n", TV_VERSION);
        return 0;
    }
    const tv::cli::Command* command = tv::cli::FindCommand(first);
    if (!command) {
        std::fprintf(stderr, "tallyvale-cli: unknown command '%s'\n", argv[1]);
        PrintHelp(stderr);
        return tv::cli::UsageExit;
    }
    tv::cli::InstallSignalCleanup();
    // Run folders that commands and sessions killed before they could remove them left behind.
    tv::RemoveAbandonedRunFolders();
    const int code = tv::cli::RunCommand(*command, tv::cli::Args(argv + 2, argv + argc));
    // Output that never reached its file or pipe is a failure, whatever the command thought.
    if (!tv::cli::StandardOutputWritten()) return code == 0 ? tv::cli::FailureExit : code;
    return code;
}
