#include "platform/FileWatch.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tv::platform {

FileWatch::FileWatch(std::function<void()> changed, QObject* parent) : QObject(parent), changed_(std::move(changed))
{
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return;
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

FileWatch::~FileWatch()
{
    delete notifier_; // before its descriptor closes
    if (inotify_ >= 0) ::close(inotify_);
}

bool FileWatch::watch(const std::filesystem::path& file)
{
    stop();
    if (inotify_ < 0 || file.empty()) return false;
    // The file's contents, its times and links (a rename over it drops its last link), and the
    // file itself moved or removed.
    constexpr std::uint32_t mask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
    watch_ = ::inotify_add_watch(inotify_, file.c_str(), mask);
    return watch_ >= 0;
}

void FileWatch::stop()
{
    if (watch_ >= 0) ::inotify_rm_watch(inotify_, watch_);
    watch_ = -1;
}

void FileWatch::readEvents()
{
    // Every waiting event is read; a burst of writes is told once.
    std::array<char, 4096> buffer;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            if (event.wd == watch_) {
                any = true;
                // The system drops a watch whose file is gone; a later watch() starts a new one.
                if (event.mask & IN_IGNORED) watch_ = -1;
            }
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (any && changed_) changed_();
}

} // namespace tv::platform
