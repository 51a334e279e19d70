#include "model/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tv {
namespace {

bool Fails(WriteFaults* faults)
{
    if (faults == nullptr || !faults->failsNow()) return false;
    errno = ENOSPC;
    return true;
}

bool WriteAll(int fd, const unsigned char* p, std::size_t n, WriteFaults* faults)
{
    if (Fails(faults)) {
        // A disk that fills up mid-write takes part of the bytes before it refuses the rest.
        [[maybe_unused]] ssize_t partial = ::write(fd, p, n / 2);
        errno = ENOSPC;
        return false;
    }
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

bool IsWritableFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool ReplaceFileContents(const std::filesystem::path& path, const void* data, std::size_t size,
                         WriteFaults* faults)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(path, ec);
        if (ec) return false;
    }
    if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) return false;

    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = Fails(faults) ? -1 : ::mkstemp(name.data());
    if (fd < 0) return false;

    mode_t mode;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = !Fails(faults) && ::fchmod(fd, mode) == 0 &&
              WriteAll(fd, static_cast<const unsigned char*>(data), size, faults) &&
              !Fails(faults) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0; // the descriptor is released even when close reports failure
    ok = !Fails(faults) && closed && ok;
    if (ok) ok = !Fails(faults) && ::rename(name.data(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace tv
