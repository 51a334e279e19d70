#include "model/RunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Prefix = "tallyvale-run-";
// Earlier builds made their session folders under this name and never held them; a killed one
// left its folder behind, so the sweep takes these as well.
constexpr std::string_view OldPrefix = "tallyvale-session-";

bool HasRunFolderForm(const std::string& name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool IsRunFolderName(const std::string& name)
{
    return HasRunFolderForm(name, Prefix) || HasRunFolderForm(name, OldPrefix);
}

int OpenFolder(const fs::path& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

fs::path TemporaryFolder()
{
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec || base.empty()) base = "/tmp";
    return base;
}

RunFolder::RunFolder(const fs::path& base)
{
    std::string pattern = ((base.empty() ? TemporaryFolder() : base) / (std::string(Prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    lock_ = OpenFolder(pattern);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        // A folder that cannot be held could be taken for a leftover by another instance.
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        ::rmdir(pattern.c_str());
        return;
    }
    path_ = pattern;
}

RunFolder::~RunFolder()
{
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
}

std::size_t RemoveAbandonedRunFolders(const fs::path& base, long youngerKeptSeconds)
{
    const fs::path folder = base.empty() ? TemporaryFolder() : base;
    std::size_t removed = 0;
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        if (!IsRunFolderName(candidate.filename().string())) continue;
        const int fd = OpenFolder(candidate); // never through a link
        if (fd < 0) continue;
        struct stat st;
        const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        const bool oldEnough = ours && now - st.st_mtime >= youngerKeptSeconds;
        // Held while it is removed, so that a second instance sweeping at the same time keeps off.
        if (oldEnough && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code rec;
            if (fs::remove_all(candidate, rec) > 0 && !rec) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace tv
