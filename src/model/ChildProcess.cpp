/*
 * Forks and execs a helper program under resource limits, gathers its standard output through a
 * pipe until it closes, then waits for it against the same wall-clock deadline and reports how it
 * ended. A second close-on-exec pipe tells the parent whether exec itself failed: a successful
 * exec closes it with nothing written, while a failed one carries errno. When reading stops early
 * on the deadline or the output limit, the child is killed and reaped and its partial output
 * dropped.
 */
#include "model/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {

namespace {

void CloseIfOpen(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Waits for the child, killing it first when asked; the status as waitpid gives it.
int Reap(pid_t pid, bool kill)
{
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the child is reaped rather than left as a
    // zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

ChildRun RunBoundedChild(const std::vector<std::string>& argv, const ChildLimits& limits)
{
    ChildRun run;
    if (argv.empty()) {
        run.reason = "no program given";
        return run;
    }
    // Everything the child needs is made before the fork: after it, only calls that are safe in
    // a copy of a process with threads.
    std::vector<char*> args;
    // execv takes non-const pointers; argv stays alive across the fork, so the pointers stay valid
    // in the child.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2] = {-1, -1};
    int failed[2] = {-1, -1}; // the child's errno when exec fails; closed by a successful exec
    // O_CLOEXEC keeps these descriptors out of the helper after exec, except the copies dup2 makes
    // as 0, 1 and 2, which do not carry the flag.
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(failed, O_CLOEXEC) != 0) {
        run.reason = std::strerror(errno);
        CloseIfOpen(null), CloseIfOpen(out[0]), CloseIfOpen(out[1]), CloseIfOpen(failed[0]), CloseIfOpen(failed[1]);
        return run;
    }
    const rlimit memory{static_cast<rlim_t>(limits.memoryBytes), static_cast<rlim_t>(limits.memoryBytes)};
    // The CPU soft limit sends SIGXCPU after `seconds` of CPU time and the hard limit one second
    // later ends the helper with SIGKILL.
    const rlimit cpu{static_cast<rlim_t>(limits.seconds), static_cast<rlim_t>(limits.seconds) + 1};
    const rlimit noCore{0, 0};

    const pid_t pid = ::fork();
    if (pid < 0) {
        run.reason = std::strerror(errno);
        CloseIfOpen(null), CloseIfOpen(out[0]), CloseIfOpen(out[1]), CloseIfOpen(failed[0]), CloseIfOpen(failed[1]);
        return run;
    }
    if (pid == 0) {
        if (memory.rlim_cur != 0) ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(null, 2);
        ::execv(args[0], args.data());
        // Reached only when execv fails: errno goes to the parent through the failed pipe, and
        // exit code 127 ends the child.
        const int e = errno;
        [[maybe_unused]] ssize_t w = ::write(failed[1], &e, sizeof e);
        ::_exit(127);
    }
    // The parent closes its copies of the write ends, or its reads would never see end-of-file
    // once the child closes or execs.
    CloseIfOpen(null), CloseIfOpen(out[1]), CloseIfOpen(failed[1]);
    int execError = 0;
    ssize_t got;
    // Blocks until the child writes errno (exec failed) or exec closes the pipe; a read of 0 bytes
    // means the helper is running.
    while ((got = ::read(failed[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    CloseIfOpen(failed[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        Reap(pid, false);
        CloseIfOpen(out[0]);
        run.reason = std::strerror(execError);
        return run;
    }

    using Clock = std::chrono::steady_clock;
    // One deadline covers both reading and waiting for the exit, so a helper that keeps writing is
    // stopped just like one that hangs.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    char buffer[65536];
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            run.outcome = ChildRun::Outcome::TimedOut;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue; // the deadline is checked above
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means the child closed its output; an error other than EINTR also ends
        // reading.
        if (n <= 0) {
            open = false;
            break;
        }
        // The check comes before appending, so output never grows past outputBytes.
        if (run.output.size() + static_cast<std::size_t>(n) > limits.outputBytes) {
            run.outcome = ChildRun::Outcome::OutputTooLong;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    CloseIfOpen(out[0]);
    // Still open means the loop stopped on the deadline or the output limit: the helper is killed,
    // reaped and its output dropped.
    if (open) {
        Reap(pid, true);
        run.output.clear();
        return run;
    }
    // Output closed: the child is ending, or closed its output and goes on; it gets until the
    // deadline to end.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (Clock::now() >= deadline) {
            status = Reap(pid, true);
            run.outcome = ChildRun::Outcome::TimedOut;
            run.output.clear();
            return run;
        }
        ::usleep(10000);
    }
    // A child ended by a signal, including SIGKILL or SIGXCPU from the CPU limit, is reported as
    // Signalled with that signal.
    if (WIFSIGNALED(status)) {
        run.outcome = ChildRun::Outcome::Signalled;
        run.signal = WTERMSIG(status);
    } else {
        run.outcome = ChildRun::Outcome::Exited;
        run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

} // namespace tv
