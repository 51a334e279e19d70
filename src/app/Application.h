// Start-up of the desktop program: the command line, the working directory, the preferences,
// the main window, the start-up list and the first projection.
#pragma once

#include "app/AppState.h"

#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>

namespace tv::app {

class MainWindow;

struct StartOptions {
    std::filesystem::path dataDirectory; // empty: the per-user data directory
    std::string scenarioFile;            // opened instead of the last scenario
    DisplayWords words;
};

// Reads the arguments after the program name: "--data-dir DIR", a scenario file, and the words
// "IDON", "LIGHTER", "DARKER", "SUMMARY" anywhere in the other arguments.
StartOptions ParseCommandLine(const QStringList& arguments);

// The per-user data directory of the platform, created when missing.
std::filesystem::path DefaultDataDirectory();

// Builds the main window over `state` and brings it to its first folder: preferences, window,
// start-up list. The window is not shown. The last (or named) scenario is opened, and first
// projected, from the event loop (OpenStartScenario), so that the window shows whatever the file.
std::unique_ptr<MainWindow> StartMainWindow(AppState& state, const StartOptions& options);

// Opens the scenario of the start: a file that cannot be read is named with the reason and kept
// among the recent scenarios; the program goes on without a scenario.
void OpenStartScenario(AppState& state, MainWindow& window, const std::string& toOpen);

// The whole program: returns the exit code.
int RunApplication(int argc, char** argv);

} // namespace tv::app
