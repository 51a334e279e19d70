// Runs a helper program on a file the person chose, apart from this one: started with an argument
// list (never through a shell), its output read over a pipe, with limits on time, memory and
// output so that a file that makes the helper crash, loop or grow costs nothing but a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// AddressSanitizer reserves terabytes of address space at start, so a helper built with it cannot
// run under an address-space limit: sanitizer builds go without one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint64_t DefaultChildMemory = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::uint64_t DefaultChildMemory = 0;
#else
inline constexpr std::uint64_t DefaultChildMemory = 1ull << 30;
#endif
#else
inline constexpr std::uint64_t DefaultChildMemory = 1ull << 30;
#endif

struct ChildLimits {
    int seconds = 20;                               // wall-clock time; the helper is killed after it
    std::uint64_t memoryBytes = DefaultChildMemory; // address space the helper may take, 0 no limit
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
