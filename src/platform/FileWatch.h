// Watching one file for changes made by other programs, by the file's own name bytes.
//
// Qt's watcher takes names as text and turns them back into bytes as UTF-8, so a file whose name
// is not valid UTF-8 (a Latin-1 "Caf\xE9.RET" an older system wrote) could not be watched at all.
// This one hands the path's bytes to the system as they are.
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>

class QSocketNotifier;

namespace tv::platform {

class FileWatch : public QObject {
public:
    // `changed` runs on the event loop after the file was written, replaced, renamed or removed.
    FileWatch(std::function<void()> changed, QObject* parent = nullptr);
    ~FileWatch() override;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `file` from now on (in place of any file watched before); false when it cannot be
    // watched (missing, or the system refuses). Watching the same file again starts over with the
    // file now on disk under that name, as after a replacement by renaming.
    bool watch(const std::filesystem::path& file);
    void stop();
    bool watching() const { return watch_ >= 0; }

private:
    void readEvents();

    std::function<void()> changed_;
    int inotify_ = -1;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tv::platform
