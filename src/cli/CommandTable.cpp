/*
 * Keeps the subcommands in one static table, built on first use, and finds a command by its name.
 * Also builds the -o, --force and scenario-file declarations that several commands share, so their
 * names and help read alike.
 */
#include "cli/Commands.h"

namespace tv::cli {

const std::vector<const Command*>& AllCommands()
{
    static const std::vector<const Command*> commands = {
        &DumpCommand(),   &BuildCommand(),    &ReportCommand(), &ScheduleCommand(), &ImportCommand(),
        &UpdateCommand(), &RunCommand(),      &ExportCommand(), &DescribeCommand(), &ChartCommand(),
        &PrintCommand(),  &CalcCommand(),     &MonteCarloCommand(),
    };
    return commands;
}

const Command* FindCommand(std::string_view name)
{
    // A linear search; an unknown name gives nullptr, and with two commands of one name the first
    // listed wins.
    for (const Command* c : AllCommands())
        if (c->name == name) return c;
    return nullptr;
}

Option OutputOption(const std::string& placeholder, const std::string& help)
{
    return Option{.name = "-o", .value = Value::Text, .placeholder = placeholder, .help = help};
}

Option ForceOption()
{
    return Option{.name = "--force", .help = "replace the output file when it exists"};
}

Word ScenarioWord(const std::string& name)
{
    return Word{.name = name, .help = "the scenario file (.RET, or its text form)"};
}

} // namespace tv::cli
