#include "cli/Commands.h"

namespace tv::cli {

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
        {"dump", "dump FILE.RET [-o FILE.json]   write a scenario in its text form", RunDump},
        {"build", "build FILE.json -o FILE.RET   write a scenario file from the text form", RunBuild},
    };
    return commands;
}

} // namespace tv::cli
