#include "app/FileSafety.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "model/FileReplace.h"
#include "model/FileStamp.h"
#include "model/RunFolder.h"
#include "model/StartupList.h"
#include "platform/FileWatch.h"
#include "platform/MessageBox.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <set>

namespace tv::app {
namespace {

namespace fs = std::filesystem;

// Only files this old are taken for leftovers, so that a save going on in a second instance of
// the program is never disturbed.
constexpr long LeftoverAgeSeconds = 10 * 60;

// The open file's watch lives with the main window, as one child object found by its type.
class OpenFileWatch : public QObject {
public:
    explicit OpenFileWatch(MainWindow& window)
        : QObject(&window), window_(window), watcher_([this] { changed(); }, this)
    {
    }

    void remember(const std::string& file, const FileStamp& stamp)
    {
        watcher_.stop();
        file_ = file;
        stamp_ = stamp;
        told_ = false;
        watch();
    }

    SaveCheck check(const std::string& file)
    {
        if (file != file_ || !ChangedSince(stamp_, file)) return SaveCheck::Save;
        const platform::Answer answer = platform::ShowMessage(
            &window_, "FILE WARNING",
            file + " was changed by another program since you opened or last saved it.\n"
                   "Do you wish to overwrite those changes with your scenario?\n\n"
                   "Yes: overwrite the file.\nNo: save your scenario under another name.\nCancel: do not save.",
            platform::Buttons::YesNoCancel, platform::Icon::Exclamation);
        if (answer == platform::Answer::Yes) return SaveCheck::Save;
        if (answer == platform::Answer::No) return SaveCheck::SaveAs;
        return SaveCheck::Cancel;
    }

    // Told once per change; the check before saving asks again.
    void changed()
    {
        watch(); // a file replaced by renaming is a new file to the watcher
        if (told_ || file_.empty() || !ChangedSince(stamp_, file_)) return;
        told_ = true;
        platform::ShowMessage(&window_, "FILE WARNING",
                              file_ + " was changed on disk by another program.\n"
                                      "Saving will ask whether to overwrite those changes.",
                              platform::Buttons::Ok, platform::Icon::Information);
    }

private:
    // By the name's bytes, whatever they are: a name that is not UTF-8 is watched all the same.
    void watch()
    {
        std::error_code ec;
        if (!file_.empty() && fs::is_regular_file(file_, ec)) watcher_.watch(file_);
    }

    MainWindow& window_;
    platform::FileWatch watcher_;
    std::string file_;
    FileStamp stamp_;
    bool told_ = false;
};

OpenFileWatch& WatchOf(MainWindow& window)
{
    for (QObject* child : window.children())
        if (auto* watch = dynamic_cast<OpenFileWatch*>(child)) return *watch;
    return *new OpenFileWatch(window);
}

} // namespace

void WatchOpenFile(MainWindow& window, const std::string& file)
{
    WatchOf(window).remember(file, StampOfFile(file));
}

void WatchOpenFile(MainWindow& window, const std::string& file, const FileStamp& stamp)
{
    WatchOf(window).remember(file, stamp);
}

SaveCheck CheckBeforeSave(MainWindow& window, const std::string& file)
{
    return WatchOf(window).check(file);
}

void RemoveLeftovers(const AppState& state)
{
    // Run folders of sessions and commands that crashed; those of running ones are held.
    RemoveAbandonedRunFolders();
    const std::vector<std::string> scenarioFiles = {".ret"};
    RemoveWriteLeftovers(state.DataDirectory, {}, LeftoverAgeSeconds);
    std::set<fs::path> folders;
    auto addFolder = [&](const std::string& file) {
        if (file.empty()) return;
        fs::path folder = fs::path(file).parent_path();
        std::error_code ec;
        if (!folder.empty() && fs::is_directory(folder, ec)) folders.insert(folder);
    };
    addFolder(state.Startup.currentScenario);
    for (const std::string& entry : state.Startup.recent) addFolder(entry);
    folders.erase(state.DataDirectory);
    for (const fs::path& folder : folders) RemoveWriteLeftovers(folder, scenarioFiles, LeftoverAgeSeconds);

    // A backup is first written whole as "<stem>.new" and then renamed into place.
    const fs::path backups = state.DataDirectory / "backups";
    RemoveWriteLeftovers(backups, {}, LeftoverAgeSeconds);
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->path().extension() != ".new" || !it->is_regular_file(fec)) continue;
        const auto touched = fs::last_write_time(it->path(), fec);
        if (!fec && now - touched >= std::chrono::seconds(LeftoverAgeSeconds)) fs::remove(it->path(), fec);
    }
}

} // namespace tv::app
