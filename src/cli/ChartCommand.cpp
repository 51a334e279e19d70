#include "cli/Commands.h"

#include <cstdio>

namespace tv::cli {

int RunChart(const Args& args)
{
    (void)args;
    std::fprintf(stderr, "tallyvale-cli: this command is not available yet\n");
    return 2;
}

} // namespace tv::cli
