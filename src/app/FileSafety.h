// The desktop program's care for the files it keeps open: whether another program changed the
// open scenario on disk (watched, and checked again before every save), and the leftovers of
// writes that a crash interrupted.
#pragma once

#include <string>

namespace tv {
struct FileStamp;
}

namespace tv::app {

class AppState;
class MainWindow;

// Remembers what `file` holds now (after opening or saving it) and watches it for changes made
// by other programs, which are told once per change.
void WatchOpenFile(MainWindow& window, const std::string& file);
// The same when what the file held has just been found (by the reader of the file).
void WatchOpenFile(MainWindow& window, const std::string& file, const FileStamp& stamp);

// Before saving over `file`: when another program changed it since it was opened or last saved,
// asks whether to overwrite those changes, save under another name, or not save.
enum class SaveCheck { Save, SaveAs, Cancel };
SaveCheck CheckBeforeSave(MainWindow& window, const std::string& file);

// Removes what crashes left behind: run folders of sessions and commands that are gone,
// half-written temporary files beside the recent scenarios and in the data directory, and
// unfinished backups.
void RemoveLeftovers(const AppState& state);

} // namespace tv::app
