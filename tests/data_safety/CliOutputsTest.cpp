// tallyvale-cli as a user runs it with outputs that must not be written (its own input, an
// existing file), outputs that are links and devices, a full disk, a full temporary folder, and
// inputs that would block (a pipe, /dev/zero). Every run is bounded by `timeout`, so a command
// that hangs fails its test instead of hanging the suite.
#include "CliRun.h"
#include "SmallDisk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::Quoted;
using test::SmallDisk;
using test::TempDir;

constexpr int TimedOut = 124; // the exit code of timeout(1) when the bound is reached

// Runs the CLI as `RunCli` does, with environment settings and a time bound in front.
test::CliRun Cli(const std::string& arguments, const fs::path& workDir, const std::string& environment = {})
{
    TempDir io;
    std::string command = "cd " + Quoted(workDir.string()) + " && " + environment + " timeout 60 " +
                          Quoted(TV_CLI_PATH) + " " + arguments + " </dev/null >" +
                          Quoted((io.path() / "out").string()) + " 2>" + Quoted((io.path() / "err").string());
    const int status = std::system(command.c_str());
    test::CliRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = io.read("out");
    r.err = io.read("err");
    return r;
}

// The names in a folder, but for the runtime folder Qt makes in a temporary folder for itself.
std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("runtime-", 0) != 0) names.insert(e.path().filename().string());
    return names;
}

// The commands that write a file named on the command line; %IN% is the scenario, %OUT% the output.
struct Writer {
    const char* name;
    const char* arguments;
    bool jsonInput = false;
};
const Writer Writers[] = {
    {"run", "run %IN% -o %OUT%"},
    {"export", "export %IN% --csv -o %OUT%"},
    {"print", "print schedule %IN% -o %OUT%"},
    {"chart", "chart networth %IN% -o %OUT%"},
    {"report", "report networth %IN% -o %OUT%"},
    {"schedule", "schedule %IN% -o %OUT%"},
    {"montecarlo", "montecarlo %IN% --trials 20 --seed 1 --csv %OUT%"},
    {"dump", "dump %IN% -o %OUT%"},
    {"build", "build %IN% -o %OUT%", true},
};

std::string Fill(std::string text, const std::string& in, const std::string& out)
{
    auto put = [&](const std::string& key, const std::string& value) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    };
    put("%IN%", Quoted(in));
    put("%OUT%", Quoted(out));
    return text;
}

class CliOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(TV_EXAMPLES_BIN) / "couple.RET", dir.path() / "plan.RET");
        fs::copy_file(fs::path(TV_EXAMPLES_JSON) / "couple.json", dir.path() / "plan.json");
        fs::create_directory(dir.path() / "sub");
    }
    std::string input(const Writer& w) const { return w.jsonInput ? "plan.json" : "plan.RET"; }
    // An output name the command accepts (chart needs a picture's extension).
    static std::string outputName(const Writer& w, const std::string& stem)
    {
        return std::string(w.name) == "chart" ? stem + ".png" : stem;
    }

    TempDir dir;
};

TEST_F(CliOutputs, AnOutputThatIsTheInputIsRefusedWhateverItIsCalled)
{
    for (const Writer& w : Writers) {
        const std::string in = input(w);
        const std::string original = dir.read(in);
        fs::remove(dir.path() / "alias.png");
        fs::create_symlink(in, dir.path() / "alias.png"); // chart's output must end in .png
        fs::remove(dir.path() / "hard");
        fs::create_hard_link(dir.path() / in, dir.path() / "hard");
        for (const std::string& out : {std::string("sub/../") + in, std::string("alias.png"), std::string("hard")}) {
            if (std::string(w.name) == "chart" && out != "alias.png") continue;
            SCOPED_TRACE(std::string(w.name) + " -o " + out);
            for (const char* force : {"", " --force"}) {
                test::CliRun r = Cli(Fill(w.arguments, in, out) + force, dir.path());
                EXPECT_EQ(r.code, 1) << r.err;
                EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
                EXPECT_EQ(dir.read(in), original);
            }
        }
        EXPECT_TRUE(fs::is_symlink(dir.path() / "alias.png"));
    }
}

TEST_F(CliOutputs, AnExistingOutputIsReplacedOnlyWithForceAndALinkStaysALink)
{
    for (const Writer& w : Writers) {
        SCOPED_TRACE(w.name);
        const std::string out = outputName(w, std::string("out-") + w.name);
        dir.write(out, "keep me");
        test::CliRun r = Cli(Fill(w.arguments, input(w), out), dir.path());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("exists; choose another output (or --force to replace it)"), std::string::npos) << r.err;
        EXPECT_EQ(dir.read(out), "keep me");

        // Through a link with --force: the link stays and its destination gets the output.
        const std::string link = outputName(w, std::string("link-") + w.name);
        fs::create_symlink(out, dir.path() / link);
        r = Cli(Fill(w.arguments, input(w), link) + " --force", dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(dir.path() / link));
        EXPECT_NE(dir.read(out), "keep me");
        EXPECT_GT(dir.read(out).size(), 20u);
        for (const std::string& n : Names(dir.path())) EXPECT_NE(n[0], '.') << n;
    }
}

TEST_F(CliOutputs, ADeviceIsWrittenThroughAndNeverReplaced)
{
    for (const Writer& w : Writers) {
        if (std::string(w.name) == "chart") continue; // a chart's output is named by its kind
        SCOPED_TRACE(w.name);
        test::CliRun r = Cli(Fill(w.arguments, input(w), "/dev/null"), dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        struct stat st;
        ASSERT_EQ(::stat("/dev/null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    if (fs::exists("/dev/full")) {
        test::CliRun r = Cli("run plan.RET -o /dev/full", dir.path());
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(std::string("Cannot write /dev/full: ") + std::strerror(ENOSPC)), std::string::npos) << r.err;
        struct stat st;
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST_F(CliOutputs, InputsThatWouldBlockOrNeverEndAreRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const std::string commands[] = {
        "run %IN%", "export %IN% --csv -o x.csv", "print schedule %IN% -o x.pdf", "chart networth %IN% -o x.png",
        "report networth %IN%", "schedule %IN%", "montecarlo %IN% --trials 5", "dump %IN%", "build %IN% -o x.RET",
        "describe %IN%", "import --csv %IN% -o new.RET", "import --tab %IN% -o new.RET",
        "import --assistant %IN% -o new.RET --yes", "update plan.RET --csv %IN% --yes"};
    const std::string before = dir.read("plan.RET");
    for (const std::string& in : {std::string("pipe"), std::string("/dev/zero"), std::string("sub")}) {
        for (const std::string& c : commands) {
            SCOPED_TRACE(c + " with " + in);
            test::CliRun r = Cli(Fill(c, in, ""), dir.path());
            EXPECT_NE(r.code, TimedOut);
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(dir.read("plan.RET"), before);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"pipe", "plan.RET", "plan.json", "sub"}));
}

TEST_F(CliOutputs, AFileGrownPastTheSizeLimitIsAFailureNotAnEnd)
{
    // ulimit -f 8: files of at most 8 KB; the results run well past that (the run's own results
    // file is the first to reach the limit).
    test::CliRun r = Cli("run plan.RET -o big.SCH", dir.path(), "ulimit -f 8;");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(": " + std::string(std::strerror(EFBIG))), std::string::npos) << r.err;
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"plan.RET", "plan.json", "sub"}));
}

// Fills the disk but for `freeBytes`.
void Fill(const fs::path& filler, std::size_t freeBytes)
{
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    const auto size = fs::file_size(filler);
    fs::resize_file(filler, size > freeBytes ? size - freeBytes : 0);
}

TEST_F(CliOutputs, AFullDiskIsNeverSuccessAndLeavesNothingBehind)
{
    const fs::path disk = dir.path() / "disk";
    fs::create_directory(disk);
    SmallDisk mounted(disk, "size=64k,mode=0777");
    if (!mounted.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(mounted.error());
    Fill(disk / "filler", 2048); // room for a little, never for a whole output
    for (const Writer& w : Writers) {
        SCOPED_TRACE(w.name);
        const std::string out = (disk / outputName(w, std::string("out-") + w.name)).string();
        test::CliRun r = Cli(Fill(w.arguments, fs::absolute(dir.path() / input(w)).string(), out), dir.path());
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("Cannot write " + out + ": " + std::strerror(ENOSPC)), std::string::npos) << r.err;
        EXPECT_EQ(Names(disk), (std::set<std::string>{"filler"}));
    }
    // Standard output on the full disk: the reason, and a failure.
    const std::string command = "cd " + Quoted(dir.path().string()) + " && timeout 60 " + Quoted(TV_CLI_PATH) +
                                " schedule plan.RET >" + Quoted((disk / "schedule.txt").string()) + " 2>" +
                                Quoted((dir.path() / "err.txt").string());
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(dir.read("err.txt").find(std::strerror(ENOSPC)), std::string::npos) << dir.read("err.txt");
}

TEST_F(CliOutputs, AFullTemporaryFolderIsNeverSuccessAndIsLeftEmpty)
{
    const fs::path disk = dir.path() / "tmp";
    fs::create_directory(disk);
    SmallDisk mounted(disk, "size=64k,mode=0777");
    if (!mounted.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(mounted.error());
    Fill(disk / "filler", 0);
    const std::string env = "TMPDIR=" + Quoted(disk.string());
    const std::string commands[] = {"run plan.RET -o out.SCH", "print schedule plan.RET -o out.pdf",
                                    "report networth plan.RET -o out.txt", "schedule plan.RET -o out.txt"};
    for (const std::string& c : commands) {
        SCOPED_TRACE(c);
        test::CliRun r = Cli(c, dir.path(), env);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
        EXPECT_EQ(Names(disk), (std::set<std::string>{"filler"}));
        EXPECT_FALSE(fs::exists(dir.path() / "out.SCH") || fs::exists(dir.path() / "out.pdf") ||
                     fs::exists(dir.path() / "out.txt"));
    }
}

// `update` without --yes asks on its standard input while its private folder exists; a test
// holds that input (a pipe) open without answering, so the program waits there until it is ended.
struct WaitingUpdate {
    pid_t pid = -1;
    int held = -1; // the writing end of the pipe the question waits on
};

WaitingUpdate StartWaitingUpdate(const fs::path& workDir, const fs::path& tmp, const fs::path& answer)
{
    fs::remove(answer);
    WaitingUpdate w;
    if (::mkfifo(answer.c_str(), 0600) != 0) return w;
    const std::size_t before = Names(tmp).size();
    w.pid = ::fork();
    if (w.pid == 0) {
        const int in = ::open(answer.c_str(), O_RDONLY);
        ::dup2(in, 0);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (::chdir(workDir.c_str()) != 0) ::_exit(127);
        ::execl(TV_CLI_PATH, TV_CLI_PATH, "update", "plan.RET", "--csv", "balances.csv", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    w.held = ::open(answer.c_str(), O_WRONLY);
    for (int i = 0; i < 2000 && Names(tmp).size() == before; ++i) ::usleep(10000); // made at once
    ::usleep(100000); // let it reach the question
    return w;
}

TEST_F(CliOutputs, ASignalRemovesTheRunsTemporaryFolder)
{
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    dir.write("balances.csv", "Joint Brokerage,5000.00\n");
    const std::string before = dir.read("plan.RET");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const WaitingUpdate update = StartWaitingUpdate(dir.path(), tmp, dir.path() / "answer");
        ASSERT_GT(update.pid, 0);
        EXPECT_FALSE(fs::is_empty(tmp));
        ::kill(update.pid, signal);
        int status = 0;
        ::waitpid(update.pid, &status, 0);
        ::close(update.held);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(fs::is_empty(tmp));
        EXPECT_EQ(dir.read("plan.RET"), before);
    }
}

TEST_F(CliOutputs, TheNextCommandRemovesTheFoldersOfKilledRunsAndKeepsThoseOfRunningOnes)
{
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    dir.write("balances.csv", "Joint Brokerage,5000.00\n");

    // A run killed outright (nothing can remove its folder), and one still running.
    const WaitingUpdate killed = StartWaitingUpdate(dir.path(), tmp, dir.path() / "answer-killed");
    ASSERT_GT(killed.pid, 0);
    const std::set<std::string> left = Names(tmp);
    ASSERT_EQ(left.size(), 1u);
    ::kill(killed.pid, SIGKILL);
    ::waitpid(killed.pid, nullptr, 0);
    ::close(killed.held);
    ASSERT_EQ(Names(tmp), left);
    const WaitingUpdate running = StartWaitingUpdate(dir.path(), tmp, dir.path() / "answer-running");
    ASSERT_GT(running.pid, 0);
    std::set<std::string> live = Names(tmp);
    for (const std::string& n : left) live.erase(n);
    ASSERT_EQ(live.size(), 1u);

    // Both made long ago as far as their times tell; what is not a run folder of this program,
    // or was made a moment ago, is no business of the sweep.
    const std::time_t longAgo = std::time(nullptr) - 3600;
    struct utimbuf times{longAgo, longAgo};
    for (const std::string& n : Names(tmp)) ASSERT_EQ(::utime((tmp / n).c_str(), &times), 0);
    fs::create_directory(tmp / "tallyvale-run-Just01");
    fs::create_directory(tmp / "tallyvale-test-12345");
    ASSERT_EQ(::utime((tmp / "tallyvale-test-12345").c_str(), &times), 0);

    test::CliRun r = Cli("run plan.RET", dir.path(), "TMPDIR=" + Quoted(tmp.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    std::set<std::string> expected = live;
    expected.insert({"tallyvale-run-Just01", "tallyvale-test-12345"});
    EXPECT_EQ(Names(tmp), expected);

    ::kill(running.pid, SIGTERM);
    ::waitpid(running.pid, nullptr, 0);
    ::close(running.held);
}

// Earlier builds named their session folders "tallyvale-session-XXXXXX" and never held them, so a
// killed one left its folder for good. The sweep takes these by the same rules as its own.
TEST_F(CliOutputs, TheNextCommandRemovesOldNamedSessionFoldersByTheSameRules)
{
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    const std::time_t longAgo = std::time(nullptr) - 3600;
    struct utimbuf times{longAgo, longAgo};
    auto makeOld = [&](const std::string& name) {
        fs::create_directory(tmp / name);
        std::ofstream(tmp / name / "plot.tmp") << "left by a killed session";
        EXPECT_EQ(::utime((tmp / name).c_str(), &times), 0) << name;
    };
    makeOld("tallyvale-session-Kild01");
    makeOld("tallyvale-session-Held01");
    makeOld("tallyvale-session-Othr01");
    makeOld("linked-folder");
    fs::create_directory_symlink(tmp / "linked-folder", tmp / "tallyvale-session-Link01");
    fs::create_directory(tmp / "tallyvale-session-Just01");
    const int held = ::open((tmp / "tallyvale-session-Held01").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Another user's folder can only be made by root; elsewhere that case is left out.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((tmp / "tallyvale-session-Othr01").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::utime((tmp / "tallyvale-session-Othr01").c_str(), &times), 0);
    } else {
        fs::remove_all(tmp / "tallyvale-session-Othr01");
    }

    test::CliRun r = Cli("run plan.RET", dir.path(), "TMPDIR=" + Quoted(tmp.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    std::set<std::string> expected{"tallyvale-session-Held01", "linked-folder", "tallyvale-session-Link01",
                                   "tallyvale-session-Just01"};
    if (root) expected.insert("tallyvale-session-Othr01");
    EXPECT_EQ(Names(tmp), expected);
    EXPECT_TRUE(fs::exists(tmp / "linked-folder" / "plot.tmp")); // nothing removed through the link
    EXPECT_TRUE(fs::exists(tmp / "tallyvale-session-Held01" / "plot.tmp"));
    ::close(held);

    // Once its holder is gone the folder goes with the next command.
    r = Cli("run plan.RET", dir.path(), "TMPDIR=" + Quoted(tmp.string()));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(tmp / "tallyvale-session-Held01"));
}

} // namespace
} // namespace tv
