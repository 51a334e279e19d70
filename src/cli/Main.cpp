#include "cli/Commands.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const auto& commands = tv::cli::AllCommands();
    auto usage = [&](std::FILE* to) {
        std::fprintf(to, "usage: tallyvale-cli COMMAND ...\n");
        for (const auto& c : commands) std::fprintf(to, "  tallyvale-cli %s\n", c.usage);
    };
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return 0;
    }
    for (const auto& c : commands) {
        if (std::strcmp(argv[1], c.name) == 0) return c.run(tv::cli::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "tallyvale-cli: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
