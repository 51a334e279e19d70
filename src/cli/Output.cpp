/*
 * Checks and writes the command's outputs, and removes registered private folders when an ending
 * signal arrives. OutputRefusal vets a target before it is written; WriteOutput and ReadMadeFile
 * wrap the core's file functions and print their failure message. StandardOutputWritten checks
 * stdout at the end of a run. InstallSignalCleanup installs the handler that walks the fixed
 * folderSlots table, which RemoveOnSignal fills and ForgetOnSignal clears, and then raises the
 * signal again.
 */
#include "cli/Output.h"

#include "model/FileReplace.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tv::cli {
namespace {

namespace fs = std::filesystem;

// The folders a signal handler removes. A handler may only use what it finds ready: fixed buffers
// and system calls, no allocation.
constexpr std::size_t MaxFolders = 8;
// The limit includes the terminating zero, so RemoveOnSignal skips paths of 4096 characters or
// more.
constexpr std::size_t MaxFolderPath = 4096;
struct FolderSlot {
    volatile std::sig_atomic_t used = 0;
    char path[MaxFolderPath] = {};
};
// Only eight slots exist; a registration beyond them is dropped silently.
std::array<FolderSlot, MaxFolders> folderSlots; // process-wide: a signal handler has no other way in

// Removes the entries of an open folder and the folders within it, a few levels deep, with system
// calls only.
void EmptyFolder(int dirFd, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        // Raw getdents64 avoids readdir's allocation; 0 means the end and a negative value an
        // error, and both stop the loop.
        long n = ::syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
        if (n <= 0) return;
        bool removedAny = false;
        for (long offset = 0; offset < n;) {
            // The layout of a getdents64 record: inode, offset, record length, type, then the
            // name; reclen gives the step to the next record.
            struct Entry {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const Entry* e = reinterpret_cast<const Entry*>(buffer + offset);
            offset += e->reclen;
            const char* name = e->name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            // Folders are entered only while depth lasts; a deeper folder stays full, so its
            // AT_REMOVEDIR fails and it is left in place.
            if (e->type == DT_DIR && depth > 0) {
                int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    EmptyFolder(sub, depth - 1);
                    ::close(sub);
                }
                if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) removedAny = true;
            } else if (::unlinkat(dirFd, name, 0) == 0) {
                removedAny = true;
            }
        }
        // Without a removal the next batch is read in place, so entries that cannot be removed are
        // passed over rather than read forever.
        if (removedAny) ::lseek(dirFd, 0, SEEK_SET); // read again from the start: entries moved
    }
}

extern "C" void RemoveFoldersAndEnd(int signal)
{
    // The system calls below may change errno, and the interrupted code must see its old value.
    const int saved = errno;
    for (FolderSlot& slot : folderSlots) {
        if (!slot.used) continue;
        int fd = ::open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            EmptyFolder(fd, 4);
            ::close(fd);
        }
        ::rmdir(slot.path);
    }
    errno = saved;
    // Ends the program the way the signal would have, so that the caller sees why.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool IsDeviceOrPipe(const fs::path& p)
{
    struct stat st;
    // stat follows links, so a link to a device counts as a device; a missing path is not one.
    return ::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

} // namespace

std::optional<std::string> OutputRefusal(const std::vector<fs::path>& inputs, const fs::path& output, bool force)
{
    for (const fs::path& input : inputs)
        if (IsSameFile(input, output))
            return output.string() + " is the input file " + input.string() + "; choose another output";
    std::error_code ec;
    if (fs::is_directory(output, ec)) return output.string() + " is a directory";
    if (IsDeviceOrPipe(output)) return std::nullopt;
    // symlink_status makes a dangling link count as an existing output.
    if (!force && fs::exists(fs::symlink_status(output, ec)))
        return output.string() + " exists; choose another output (or --force to replace it)";
    return std::nullopt;
}

std::optional<std::string> OutputRefusal(const fs::path& input, const fs::path& output, bool force)
{
    return OutputRefusal(std::vector<fs::path>{input}, output, force);
}

void PrintMessage(const Message& m)
{
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
}

bool WriteOutput(const fs::path& output, std::string_view bytes)
{
    if (std::optional<Message> failure = WriteOutputFile(output, bytes)) {
        PrintMessage(*failure);
        return false;
    }
    return true;
}

std::optional<std::string> ReadMadeFile(const fs::path& file)
{
    // The size limit is 2^31 bytes.
    InputRead in = ReadInputFile(file, static_cast<std::size_t>(1) << 31);
    if (!in.file) {
        if (in.failure) PrintMessage(*in.failure);
        return std::nullopt;
    }
    return std::move(in.file->bytes);
}

bool StandardOutputWritten()
{
    int error = 0;
    // EIO stands in when the stream failed without setting errno.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) error = errno != 0 ? errno : EIO;
    struct stat st;
    // A file on a disk may refuse the bytes only when they are made to reach it.
    if (error == 0 && ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(STDOUT_FILENO) != 0 &&
        errno != EINVAL)
        error = errno;
    if (error == 0) return true;
    std::fprintf(stderr, "tallyvale-cli: cannot write the standard output: %s\n", std::strerror(error));
    return false;
}

void InstallSignalCleanup()
{
    struct sigaction action {};
    action.sa_handler = RemoveFoldersAndEnd;
    sigemptyset(&action.sa_mask);
    // sa_flags stays zero, so calls interrupted by these signals are not restarted.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::sigaction(s, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

void RemoveOnSignal(const fs::path& folder)
{
    const std::string text = folder.string();
    if (text.empty() || text.size() >= MaxFolderPath) return;
    for (FolderSlot& slot : folderSlots) {
        if (slot.used) continue;
        // The path, with its terminator, is written before used is set, so the handler never sees
        // a half-copied path marked used.
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        slot.used = 1;
        return;
    }
}

void ForgetOnSignal(const fs::path& folder)
{
    const std::string text = folder.string();
    for (FolderSlot& slot : folderSlots)
        if (slot.used && text == slot.path) slot.used = 0;
}

} // namespace tv::cli
