#include "app/AppState.h"

#include "model/Preferences.h"

#include <algorithm>

namespace tv::app {

AppState::AppState(std::filesystem::path dataDirectory, QObject* parent)
    : QObject(parent), DataDirectory(std::move(dataDirectory))
{
    NewScenario(scenario);
    Preferences = DefaultPreferences();
    Run.random = RandomGenerator::FromClock();
    Run.workDir = DataDirectory;
}

AppState::~AppState() = default;

void AppState::SetScenarioModified(bool on)
{
    if (scenarioModified_ == on) return;
    scenarioModified_ = on;
    Q_EMIT scenarioModifiedChanged(on);
}

void AppState::SetResultsStale(bool on)
{
    if (resultsStale_ == on) return;
    resultsStale_ = on;
    Q_EMIT resultsStaleChanged(on);
}

void AppState::SetScheduleBuilt(bool on)
{
    scheduleBuilt_ = on;
}

void AppState::MarkEdited()
{
    SetScenarioModified(true);
    SetResultsStale(true);
    SetScheduleBuilt(false);
}

bool IsUntitledName(const std::string& name, const std::filesystem::path& dataDir)
{
    if (name.empty() || name == FallbackScenarioName) return true;
    const std::filesystem::path file(name);
    if (file.parent_path().lexically_normal() != dataDir.lexically_normal()) return false;
    // File New's names: "temp" digits ".ret".
    const std::string base = file.filename().string();
    if (base.size() <= 8 || base.rfind("temp", 0) != 0 || base.substr(base.size() - 4) != ".ret") return false;
    for (std::size_t i = 4; i + 4 < base.size(); ++i)
        if (base[i] < '0' || base[i] > '9') return false;
    return true;
}

bool AppState::Untitled() const
{
    return IsUntitledName(scenario.fileName, DataDirectory);
}

std::string AppState::ScenarioDisplayName() const
{
    return Untitled() ? std::string("Untitled") : scenario.fileName;
}

void AppState::AddToolWindow(QWidget* window)
{
    if (window) toolWindows_.emplace_back(window);
}

bool AppState::BusyCheck()
{
    std::erase_if(toolWindows_, [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
    for (const QPointer<QWidget>& window : toolWindows_) {
        window->raise();
        window->activateWindow();
    }
    return !toolWindows_.empty() || Printing;
}

void AppState::CloseToolWindows()
{
    std::vector<QPointer<QWidget>> windows;
    windows.swap(toolWindows_);
    for (const QPointer<QWidget>& window : windows)
        if (window) window->close();
}

void AppState::FolderRefresh(int folder)
{
    Q_EMIT folderRefreshRequested(folder);
}

void AppState::SendCommand(int id)
{
    Q_EMIT commandRequested(id);
}

int AppState::RunProjection(RunMode mode, const std::filesystem::path& resultsPath)
{
    return RunProjection(mode, ViewOptions, nullptr, resultsPath);
}

int AppState::RunProjection(RunMode mode, const RunOptions& options, std::ostream* exportStream,
                            const std::filesystem::path& resultsPath)
{
    RunOptions run = options;
    run.plotInfoFileName = PlotInfoFile;
    run.rangeTrackers = Startup.rangeTrackers;
    if (Display.summary) run.alwaysSummary = true;
    Run.workDir = DataDirectory;
    Run.mode = mode;
    Run.resultsPath = resultsPath;
    Run.exportStream = exportStream;
    auto results = std::make_shared<RunResults>();
    int returned = tv::RunProjection(scenario, run, Run, *results);
    Run.exportStream = nullptr;
    LastRun = std::move(results);
    SetResultsStale(false);
    Q_EMIT projectionFinished(mode);
    return returned;
}

void AppState::NotifyScenarioReplaced()
{
    Q_EMIT scenarioReplaced();
}

} // namespace tv::app
