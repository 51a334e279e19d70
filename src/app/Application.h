// Start-up of the desktop program: the command line, the working directory, the preferences,
// the main window, the start-up list and the first projection.
#pragma once

#include "app/AppState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv::app {

class MainWindow;

struct StartOptions {
    std::filesystem::path dataDirectory; // empty: the per-user data directory
    std::string scenarioFile;            // opened instead of the last scenario
    DisplayWords words;
    // Runs on the thread that reads the start scenario, before it reads it (tests stand in for a
    // disk that hangs there).
    std::function<void(const std::string& file)> beforeStartRead;
};

// Reads the arguments after the program name: "--data-dir DIR", a scenario file, and the words
// "IDON", "LIGHTER", "DARKER", "SUMMARY" anywhere in the other arguments. The arguments are the
// bytes the program was given, so that any file name reaches the file whole.
StartOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The per-user data directory of the platform, created when missing.
std::filesystem::path DefaultDataDirectory();

// Builds the main window over `state` and brings it to its first folder: preferences, window,
// start-up list. The window is not shown. The last (or named) scenario is opened, and first
// projected, from the event loop (OpenStartScenario), so that the window shows whatever the file;
// `afterStart` runs once that is over (at once from the event loop when there is none).
std::unique_ptr<MainWindow> StartMainWindow(AppState& state, const StartOptions& options,
                                            std::function<void()> afterStart = {});

// Opens the scenario of the start. The file is read on a thread of its own, so that the window
// stays responsive while a slow or hung disk keeps it; what was read is taken in on the
// user-interface thread. A file that cannot be read is named with the reason and kept among the
// recent scenarios, and the program goes on without a scenario. A scenario the user opens or
// starts before the read is over wins, and the start one stays among the recent scenarios.
// `then` runs once all that is done. state.OpeningScenario() names the file meanwhile.
void OpenStartScenario(AppState& state, MainWindow& window, const std::string& toOpen,
                       std::function<void()> then = {}, std::function<void(const std::string&)> beforeRead = {});

// The whole program: returns the exit code.
int RunApplication(int argc, char** argv);

} // namespace tv::app
