// The subcommands of tallyvale-cli. Each takes the words after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace tv::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

// All subcommands, in the order `tallyvale-cli help` lists them.
const std::vector<Command>& AllCommands();

int RunDump(const Args& args);
int RunBuild(const Args& args);
int RunReport(const Args& args);
int RunSchedule(const Args& args);
int RunImport(const Args& args);
int RunUpdate(const Args& args);
int RunRun(const Args& args);
int RunExport(const Args& args);
int RunDescribe(const Args& args);
int RunChart(const Args& args);
int RunPrint(const Args& args);
int RunCalc(const Args& args);
int RunMonteCarlo(const Args& args);

} // namespace tv::cli
