#include "model/FileReplace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tv {
namespace {

namespace fs = std::filesystem;

bool Fails(WriteFaults* faults)
{
    if (faults == nullptr || !faults->failsNow()) return false;
    errno = ENOSPC;
    return true;
}

// Returns 0 or the errno of the failure.
int WriteAll(int fd, const char* p, std::size_t n, WriteFaults* faults)
{
    if (Fails(faults)) {
        // A disk that fills up mid-write takes part of the bytes before it refuses the rest.
        [[maybe_unused]] ssize_t partial = ::write(fd, p, n / 2);
        return ENOSPC;
    }
    while (n > 0) {
        ssize_t w = ::write(fd, p, std::min<std::size_t>(n, 1u << 30));
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// While a temporary file exists, the signals that end a program from the terminal or a session
// wait, so that an interrupted program never leaves one behind; they arrive once it is gone.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        held_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
    }
    ~SignalsHeld()
    {
        if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
    bool held_ = false;
};

// Follows symbolic links to the name that is finally written; a dangling link gives the name it
// points to. Returns 0 or the errno (ELOOP for a cycle).
int ResolveLinks(const fs::path& path, fs::path& resolved)
{
    fs::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = p;
            return 0;
        }
        std::vector<char> buffer(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        ssize_t n = ::readlink(p.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return errno;
        fs::path link(std::string(buffer.data(), static_cast<std::size_t>(n)));
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return ELOOP;
}

// A device or a pipe is written as it is: opened without waiting for a reader, never created,
// truncated or replaced.
std::optional<Message> WriteThrough(const fs::path& path, std::string_view bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return CannotWriteFile(path, errno);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteAll(fd, bytes.data(), bytes.size(), nullptr);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) return CannotWriteFile(path, error);
    return std::nullopt;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

Message CannotWriteFile(const fs::path& path, int error)
{
    return {"FILE ERROR", "Cannot write " + path.string() + ": " + std::strerror(error)};
}

std::optional<Message> WriteOutputFile(const fs::path& path, std::string_view bytes, WriteFaults* faults)
{
    if (path.empty()) return CannotWriteFile(path, ENOENT);
    fs::path target;
    if (int error = ResolveLinks(path, target)) return CannotWriteFile(path, error);

    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return CannotWriteFile(path, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return WriteThrough(target, bytes);
    if (exists && ::access(target.c_str(), W_OK) != 0) return CannotWriteFile(path, errno);

    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    SignalsHeld held;
    int fd = Fails(faults) ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return CannotWriteFile(path, errno);
    // Held while it is written, so that no other instance takes it for the leftover of a crash.
    ::flock(fd, LOCK_EX | LOCK_NB);

    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
        // Kept where the process may (as the owner's administrator); otherwise the file becomes ours.
        [[maybe_unused]] int kept = ::fchown(fd, st.st_uid, st.st_gid);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = 0;
    if (Fails(faults) || ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0) error = WriteAll(fd, bytes.data(), bytes.size(), faults);
    if (error == 0 && (Fails(faults) || ::fsync(fd) != 0)) error = errno;
    const bool closed = ::close(fd) == 0; // the descriptor is released even when close reports failure
    const int closeError = errno;
    if (error == 0 && (Fails(faults) || !closed)) error = closed ? errno : closeError;
    if (error == 0 && (Fails(faults) || ::rename(name.data(), target.c_str()) != 0)) error = errno;
    if (error != 0) {
        ::unlink(name.data());
        return CannotWriteFile(path, error);
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

bool ReplaceFileContents(const fs::path& path, const void* data, std::size_t size, WriteFaults* faults)
{
    return !WriteOutputFile(path, std::string_view(static_cast<const char*>(data), size), faults);
}

bool IsWritableFile(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool IsSameFile(const fs::path& a, const fs::path& b)
{
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

InputRead ReadInputFile(const fs::path& path, std::size_t limit)
{
    InputRead r;
    // Non-blocking, so that opening a pipe without a writer or a device that waits returns at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        r.failure = Message{"File Open Error", "Cannot open " + path.string() + ": " + std::strerror(r.error)};
        return r;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.failure = Message{"File Open Error", path.string() +
                                                   " is not a regular file (a folder, device or pipe) and cannot be read."};
        return r;
    }
    InputFile in;
    const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    in.bytes.resize(std::min(limit, expected) + 1);
    std::size_t got = 0;
    int error = 0;
    for (;;) {
        if (got == in.bytes.size()) {
            if (got > limit) break;
            in.bytes.resize(std::min(limit + 1, got * 2 + 4096)); // the file grew while being read
        }
        ssize_t n = ::read(fd, in.bytes.data() + got, in.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (error != 0) {
        r.error = error;
        r.failure = Message{"File Open Error", "Cannot read " + path.string() + ": " + std::strerror(error)};
        return r;
    }
    in.cut = got > limit;
    in.bytes.resize(std::min(got, limit));
    r.file = std::move(in);
    return r;
}

std::size_t RemoveWriteLeftovers(const fs::path& folder, const std::vector<std::string>& extensions,
                                 long olderThanSeconds)
{
    std::size_t removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".NAME.XXXXXX": a dot, a name of at least one character, a dot and six letters or digits.
        if (name.size() < 1 + 1 + 7 || name[0] != '.' || name[name.size() - 7] != '.') continue;
        const std::string suffix = name.substr(name.size() - 6);
        if (!std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) continue;
        const std::string original = Lower(name.substr(1, name.size() - 8));
        if (!extensions.empty() &&
            std::none_of(extensions.begin(), extensions.end(), [&](const std::string& e) {
                const std::string ext = Lower(e);
                return original.size() > ext.size() && original.compare(original.size() - ext.size(), ext.size(), ext) == 0;
            }))
            continue;
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        const auto touched = fs::last_write_time(it->path(), fec);
        if (fec || now - touched < std::chrono::seconds(olderThanSeconds)) continue;
        // A writer still at work holds its temporary file.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && fs::remove(it->path(), fec)) ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace tv
