#include "cli/Commands.h"

namespace tv::cli {

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
        {"dump", "dump FILE.RET [-o FILE.json]   write a scenario in its text form", RunDump},
        {"build", "build FILE.json -o FILE.RET   write a scenario file from the text form", RunBuild},
        {"report", "report KIND FILE [--print]   a report's screen page (or print pages) of a scenario",
         RunReport},
        {"schedule", "schedule FILE   the printed results schedule of a scenario, page by page",
         RunSchedule},
    };
    return commands;
}

} // namespace tv::cli
