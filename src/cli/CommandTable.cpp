#include "cli/Commands.h"

namespace tv::cli {

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
    };
    return commands;
}

} // namespace tv::cli
