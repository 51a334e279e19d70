// Runs a helper program on a file the person chose, apart from this one: started with an argument
// list (never through a shell), its output read over a pipe, with limits on time, memory and
// output so that a file that makes the helper crash, loop or grow costs nothing but a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct ChildLimits {
    int seconds = 20;                         // wall-clock time; the helper is killed after it
    std::uint64_t memoryBytes = 1ull << 30;   // address space the helper may take
    std::size_t outputBytes = 16u << 20;      // more output than this stops the helper
};

struct ChildRun {
    enum class Outcome { Exited, Signalled, TimedOut, OutputTooLong, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = 0;   // Exited
    int signal = 0;     // Signalled
    std::string output; // what it wrote to its standard output
    std::string reason; // NotStarted: the system's reason
};

// argv[0] is the program's path; stdin and stderr are /dev/null.
ChildRun RunBoundedChild(const std::vector<std::string>& argv, const ChildLimits& limits);

} // namespace tv
