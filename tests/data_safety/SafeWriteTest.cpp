// The one writer of the program's files and the reader of the files a person names: what each
// kind of target becomes, what a failure says and leaves, and that nothing waits on a pipe.
#include "TempDir.h"

#include "model/FileReplace.h"
#include "model/FileStamp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

bool IsCharDevice(const fs::path& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(SafeWrite, EachKindOfTargetIsWrittenOrRefusedAsItShouldBe)
{
    TempDir dir;
    const fs::path d = dir.path();
    dir.write("old.txt", "old content");
    fs::permissions(d / "old.txt", fs::perms(0640));
    dir.write("destination.txt", "before");
    fs::create_symlink("destination.txt", d / "link.txt");
    fs::create_symlink("sub/../created-by-link.txt", d / "dangling.txt");
    fs::create_directory(d / "sub");
    fs::create_directory(d / "folder");
    dir.write("readonly.txt", "kept");
    fs::permissions(d / "readonly.txt", fs::perms(0444));
    const bool root = ::geteuid() == 0; // root may write any file

    struct Case {
        const char* name;
        fs::path target;
        bool succeeds;
        const char* reason; // strerror text expected in the failure
    };
    const Case cases[] = {
        {"a new file", d / "new.txt", true, ""},
        {"an existing file", d / "old.txt", true, ""},
        {"a link to a file", d / "link.txt", true, ""},
        {"a link to a name not yet taken", d / "dangling.txt", true, ""},
        {"a folder", d / "folder", false, std::strerror(EISDIR)},
        {"a file in a missing folder", d / "missing" / "x.txt", false, std::strerror(ENOENT)},
        {"a read-only file", d / "readonly.txt", root, std::strerror(EACCES)},
        {"the null device", "/dev/null", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Message> failure = WriteOutputFile(c.target, "new content");
        EXPECT_EQ(!failure, c.succeeds) << (failure ? failure->text : "");
        for (const std::string& n : Names(d)) EXPECT_NE(n[0], '.') << n; // no temporary file stays
        if (failure) {
            EXPECT_EQ(failure->caption, "FILE ERROR");
            EXPECT_EQ(failure->text, "Cannot write " + c.target.string() + ": " + c.reason);
        }
    }
    EXPECT_EQ(dir.read("new.txt"), "new content");
    EXPECT_EQ(dir.read("old.txt"), "new content");
    EXPECT_EQ(fs::status(d / "old.txt").permissions(), fs::perms(0640)); // mode kept
    EXPECT_TRUE(fs::is_symlink(d / "link.txt"));                       // the link stays a link
    EXPECT_EQ(dir.read("destination.txt"), "new content");
    EXPECT_TRUE(fs::is_symlink(d / "dangling.txt"));
    EXPECT_EQ(dir.read("created-by-link.txt"), "new content");
    EXPECT_TRUE(fs::is_directory(d / "folder"));
    if (!root) {
        EXPECT_EQ(dir.read("readonly.txt"), "kept");
    }
    EXPECT_TRUE(IsCharDevice("/dev/null")); // written through, never replaced
}

TEST(SafeWrite, DevicesAndPipesAreWrittenThroughWithoutWaiting)
{
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // No reader: refused at once instead of waiting for one, and still a pipe.
    std::optional<Message> failure = WriteOutputFile(fifo, "rows");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "Cannot write " + fifo.string() + ": " + std::strerror(ENXIO));

    // With a reader the bytes go through the pipe.
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    std::optional<Message> written;
    for (int attempt = 0; attempt < 2000; ++attempt) { // until the reader has opened its end
        written = WriteOutputFile(fifo, "rows");
        if (!written) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(received, "rows");
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A device that refuses the bytes says so, and stays the device.
    if (fs::exists("/dev/full")) {
        failure = WriteOutputFile("/dev/full", "rows");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->text, std::string("Cannot write /dev/full: ") + std::strerror(ENOSPC));
        EXPECT_TRUE(IsCharDevice("/dev/full"));
    }
}

TEST(SafeRead, OnlyRegularFilesAreReadAndNeverWaitedOn)
{
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dir.write("plan.txt", "0123456789");
    for (const fs::path& p : {fifo, fs::path("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(p.string());
        InputRead in = ReadInputFile(p);
        ASSERT_FALSE(in.file);
        ASSERT_TRUE(in.failure);
        EXPECT_EQ(in.failure->text, p.string() + " is not a regular file (a folder, device or pipe) and cannot be read.");
    }
    InputRead missing = ReadInputFile(dir.path() / "missing.txt");
    ASSERT_TRUE(missing.failure);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_NE(missing.failure->text.find(std::strerror(ENOENT)), std::string::npos);

    InputRead whole = ReadInputFile(dir.path() / "plan.txt", 10);
    ASSERT_TRUE(whole.file);
    EXPECT_EQ(whole.file->bytes, "0123456789");
    EXPECT_FALSE(whole.file->cut);
    InputRead cut = ReadInputFile(dir.path() / "plan.txt", 4);
    ASSERT_TRUE(cut.file);
    EXPECT_EQ(cut.file->bytes, "0123");
    EXPECT_TRUE(cut.file->cut);
}

TEST(SafeWrite, LeftoversOfInterruptedWritesAreRemovedOnlyWhenOld)
{
    TempDir dir;
    const fs::path d = dir.path();
    const char* names[] = {".plan.RET.a1B2c3", ".fresh.RET.a1B2c3", ".profile.backup", ".notes.txt.Zz0099",
                           "plan.RET", ".plan.RET.toolong1"};
    for (const char* n : names) dir.write(n, "x");
    const auto old = std::chrono::system_clock::now() - std::chrono::hours(1);
    for (const char* n : names) {
        if (std::string(n) == ".fresh.RET.a1B2c3") continue;
        const std::time_t t = std::chrono::system_clock::to_time_t(old);
        struct utimbuf times{t, t};
        ASSERT_EQ(::utime((d / n).c_str(), &times), 0);
    }
    EXPECT_EQ(RemoveWriteLeftovers(d, {".ret"}, 600), 1u);
    EXPECT_EQ(Names(d), (std::set<std::string>{".fresh.RET.a1B2c3", ".notes.txt.Zz0099", ".plan.RET.toolong1",
                                               ".profile.backup", "plan.RET"}));
    // In a folder of the program's own every old name of that form goes.
    EXPECT_EQ(RemoveWriteLeftovers(d, {}, 600), 2u);
    EXPECT_EQ(Names(d), (std::set<std::string>{".fresh.RET.a1B2c3", ".plan.RET.toolong1", "plan.RET"}));

    // However old, a temporary file its writer still holds (a save stalled on a slow disk in
    // another instance) stays.
    dir.write(".slow.RET.Qq1234", "half");
    const std::time_t t = std::chrono::system_clock::to_time_t(old);
    struct utimbuf times{t, t};
    ASSERT_EQ(::utime((d / ".slow.RET.Qq1234").c_str(), &times), 0);
    const int writer = ::open((d / ".slow.RET.Qq1234").c_str(), O_RDWR);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_EQ(RemoveWriteLeftovers(d, {}, 600), 0u);
    EXPECT_TRUE(dir.exists(".slow.RET.Qq1234"));
    ::close(writer); // the writer is gone
    EXPECT_EQ(RemoveWriteLeftovers(d, {}, 600), 1u);
    EXPECT_FALSE(dir.exists(".slow.RET.Qq1234"));
}

TEST(FileStamps, TellAnotherProgramsChangeFromATouch)
{
    TempDir dir;
    const fs::path f = dir.path() / "plan.RET";
    dir.write("plan.RET", "version one");
    const FileStamp opened = StampOfFile(f);
    EXPECT_FALSE(ChangedSince(opened, f));
    // Touched with the same bytes: no change.
    const auto later = fs::last_write_time(f) + std::chrono::seconds(5);
    fs::last_write_time(f, later);
    EXPECT_FALSE(ChangedSince(opened, f));
    // Same size, other bytes, time set back as a copy tool might: a change.
    dir.write("plan.RET", "version two");
    fs::last_write_time(f, later);
    EXPECT_TRUE(ChangedSince(opened, f));
    // Gone: saving loses nothing.
    fs::remove(f);
    EXPECT_FALSE(ChangedSince(opened, f));
}

} // namespace
} // namespace tv
