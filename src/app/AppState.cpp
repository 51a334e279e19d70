#include "app/AppState.h"

#include "app/RunProblems.h"

#include "model/Preferences.h"

#include <QUndoCommand>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tv::app {

namespace {

// The plan without what a projection writes into it, so that a rerun alone never counts as a
// change.
Scenario WithoutRunState(const Scenario& s)
{
    Scenario plan = s;
    ResetEventsForRun(plan);
    // Where the events list shows an event is no part of the plan.
    for (ScenarioEvent& e : plan.events) e.listLine = 0;
    for (int i = 0; i < MaxAccounts; ++i) {
        Account& a = plan.account(i);
        a.balance = a.initialAmount;
        a.rate = a.initialRate;
        a.rateStatMin = a.rateStatMax = a.rateStatSum = 0;
        a.rateStatCount = 0;
        plan.slots.firstWithdrawalAge[i] = 0;
        plan.slots.rmdAssignment[i] = static_cast<std::uint16_t>(plan.slots.rmdAssignment[i] / 10 * 10);
    }
    for (Budget& b : plan.budgets)
        for (int i = 0; i < BudgetItemMax; ++i) b.itemCurrent[i] = b.itemYearly[i];
    RecomputeInitialTotals(plan);
    plan.settings = SettingsBlock{};
    plan.fileName.clear();
    return plan;
}

bool SamePlan(const Scenario& a, const Scenario& b)
{
    const Scenario x = WithoutRunState(a);
    const Scenario y = WithoutRunState(b);
    return x.eventCount == y.eventCount && std::memcmp(&x.initial, &y.initial, sizeof x.initial) == 0 &&
           std::memcmp(x.events.data(), y.events.data(), sizeof x.events) == 0 &&
           std::memcmp(&x.accounts, &y.accounts, sizeof x.accounts) == 0 &&
           std::memcmp(&x.groups, &y.groups, sizeof x.groups) == 0 &&
           std::memcmp(&x.titles, &y.titles, sizeof x.titles) == 0 &&
           std::memcmp(&x.slots, &y.slots, sizeof x.slots) == 0 &&
           std::memcmp(x.fonts.data(), y.fonts.data(), sizeof x.fonts) == 0 &&
           std::memcmp(x.budgets.data(), y.budgets.data(), sizeof x.budgets) == 0;
}

// One change of the plan: the whole plan before and after it (a plan is a small value).
class PlanChange : public QUndoCommand {
public:
    PlanChange(AppState& state, std::shared_ptr<const Scenario> before, std::shared_ptr<const Scenario> after,
               const QString& text)
        : QUndoCommand(text), state_(state), before_(std::move(before)), after_(std::move(after))
    {
    }
    void undo() override { state_.RestoreScenario(*before_); }
    void redo() override
    {
        // Pushing the step happens after the change was made.
        if (first_) {
            first_ = false;
            return;
        }
        state_.RestoreScenario(*after_);
    }

private:
    AppState& state_;
    std::shared_ptr<const Scenario> before_;
    std::shared_ptr<const Scenario> after_;
    bool first_ = true;
};

} // namespace

AppState::AppState(std::filesystem::path dataDirectory, QObject* parent)
    : QObject(parent), DataDirectory(std::move(dataDirectory))
{
    NewScenario(scenario);
    Preferences = DefaultPreferences();
    run_.random = RandomGenerator::FromClock();
    // The data folder stands in when the temporary folder cannot be used.
    runFolder_ = std::make_unique<RunFolder>();
    RunDirectory = runFolder_->ok() ? runFolder_->path() : DataDirectory;
    run_.workDir = RunDirectory;
    undo_ = new QUndoStack(this);
    undo_->setUndoLimit(200);
    committed_ = std::make_shared<const Scenario>(scenario);
    // Undoing back to the state last saved clears the modified mark; leaving it sets it.
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (scenarioModified_ == !clean) return;
        scenarioModified_ = !clean;
        Q_EMIT scenarioModifiedChanged(!clean);
    });
}

AppState::~AppState() = default;

void AppState::SetScenarioModified(bool on)
{
    // Saved (or just opened): this is the state undo comes back to as unmodified.
    if (!on && undo_ && !restoring_) undo_->setClean();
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

void AppState::MarkEdited(const std::string& change)
{
    // A new event gets its identity as it joins the plan; the totals follow the accounts.
    EnsureEventIds(scenario);
    RecomputeInitialTotals(scenario);
    SetScenarioModified(true);
    SetResultsStale(true);
    SetScheduleBuilt(false);
    Q_EMIT scenarioEdited();
    if (restoring_ || !undo_) return;
    if (SamePlan(*committed_, scenario)) {
        committed_ = std::make_shared<const Scenario>(scenario);
        return;
    }
    auto after = std::make_shared<const Scenario>(scenario);
    undo_->push(new PlanChange(*this, committed_, after, QString::fromStdString(change)));
    committed_ = std::move(after);
}

void AppState::ResetUndo()
{
    undo_->clear();
    committed_ = std::make_shared<const Scenario>(scenario);
    if (!scenarioModified_) undo_->setClean();
}

void AppState::ReplaceScenario(Scenario next, ScenarioSource source)
{
    scenario = std::move(next);
    EnsureEventIds(scenario);
    EditingEvent = false;
    DialogCancelled = false;
    restoring_ = true;
    undo_->clear();
    committed_ = std::make_shared<const Scenario>(scenario);
    const bool modified = source == ScenarioSource::Recovered;
    // Changes no file holds: no step of the history is the saved state.
    if (modified) undo_->resetClean();
    else undo_->setClean();
    restoring_ = false;
    if (scenarioModified_ != modified) {
        scenarioModified_ = modified;
        Q_EMIT scenarioModifiedChanged(modified);
    }
    ScenarioOpen = true;
    AccountsView.selectedId = -1;
    DropRunState();
    CloseToolWindows();
    Q_EMIT scenarioReplaced();
}

void AppState::DropRunState()
{
    LastRun.reset();
    SetResultsStale(true);
    SetScheduleBuilt(false);
    // Nothing the previous plan's runs left may be shown or saved as this one's.
    std::error_code ec;
    if (!RunDirectory.empty() && RunDirectory != DataDirectory)
        for (const auto& entry : std::filesystem::directory_iterator(RunDirectory, ec))
            std::filesystem::remove_all(entry.path(), ec);
}

void AppState::RestoreScenario(const Scenario& recorded)
{
    restoring_ = true;
    const std::string fileName = scenario.fileName;
    const SettingsBlock settings = scenario.settings;
    scenario = recorded;
    scenario.fileName = fileName;
    scenario.settings = settings;
    committed_ = std::make_shared<const Scenario>(scenario);
    // The projection runs again below, over the run files of this session.
    SetResultsStale(true);
    SetScheduleBuilt(false);
    restoring_ = false;
    Q_EMIT scenarioRestored();
    FolderRefresh(CurrentFolder);
    if (ResultsStale()) RunProjection(RunMode::List);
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
    // The run's copy names each event by its identity (the results list leads back to them).
    EnsureEventIds(scenario);
    RunOptions run = options;
    run.plotInfoFileName = PlotInfoFile;
    run.rangeTrackers = Startup.rangeTrackers;
    if (Display.summary) run.alwaysSummary = true;
    run_.workDir = RunDirectory;
    run_.mode = mode;
    run_.resultsPath = resultsPath;
    run_.exportStream = exportStream;
    auto results = std::make_shared<RunResults>();
    int returned = tv::RunProjection(scenario, run, run_, *results);
    run_.exportStream = nullptr;
    // Saving results reports its own failure beside the file the user chose.
    if (mode != RunMode::ResultsFile) TellRunProblems(*results);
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
