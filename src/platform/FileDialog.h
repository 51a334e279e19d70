// Open and save dialogs with the program's titles, filters and default extensions. Like message
// boxes, every dialog goes through one function that tests can answer.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tv::platform {

struct FileFilter {
    std::string description; // "Scenario Files (*.RET)"
    std::string pattern;     // "*.ret"
    bool operator==(const FileFilter&) const = default;
};

struct FileTypes {
    std::vector<FileFilter> filters;
    std::string defaultExtension; // without the dot; added to a name typed without one
};

// The filter sets of the file commands.
const FileTypes& ScenarioFiles();
const FileTypes& AccountFiles();
const FileTypes& PlotFiles();
const FileTypes& ExportTabFiles();
const FileTypes& ExportCsvFiles();
const FileTypes& ImportTabFiles();
const FileTypes& ImportCsvFiles();

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    FileTypes types;
    std::filesystem::path directory; // where the dialog starts; empty for the current one
};

// Shows the dialog; the chosen file, or nothing when cancelled. An open dialog only accepts an
// existing file. A save dialog does not ask about overwriting: the commands ask themselves.
std::optional<std::filesystem::path> ChooseFile(QWidget* parent, const FileDialogRequest& request);

using FileDialogHook = std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// A small modal dialog offering one choice among several (radio buttons, OK and Cancel): the
// index chosen, or nothing when cancelled. With a help context the dialog has a Help button and
// F1 opens that page of the manual.
struct ChoiceRequest {
    std::string title;
    std::vector<std::string> choices;
    int preselected = 0;  // the choice ticked when the dialog opens
    int helpContext = -1; // none below 0
};
std::optional<int> ChooseOption(QWidget* parent, const ChoiceRequest& request);

using ChoiceHook = std::function<std::optional<int>(const ChoiceRequest&)>;
void SetChoiceHook(ChoiceHook hook);

} // namespace tv::platform
