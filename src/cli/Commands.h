// The subcommands of tallyvale-cli. Each file of this folder declares its command (its words, its
// options and their help) and runs it on a command line that passed the declaration.
#pragma once

#include "cli/Options.h"

#include <vector>

namespace tv::cli {

// All subcommands, in the order `tallyvale-cli help` lists them.
const std::vector<const Command*>& AllCommands();
const Command* FindCommand(std::string_view name);

const Command& DumpCommand();
const Command& BuildCommand();
const Command& ReportCommand();
const Command& ScheduleCommand();
const Command& ImportCommand();
const Command& UpdateCommand();
const Command& RunCommand();
const Command& ExportCommand();
const Command& DescribeCommand();
const Command& ChartCommand();
const Command& PrintCommand();
const Command& CalcCommand();
const Command& MonteCarloCommand();

// Options several commands take, declared alike.
Option OutputOption(const std::string& placeholder, const std::string& help);
Option ForceOption();
Word ScenarioWord(const std::string& name = "FILE");
// The reports' names on the command line.
std::vector<std::string> ReportNames();

} // namespace tv::cli
