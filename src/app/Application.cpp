#include "app/Application.h"

#include "app/CoreFiles.h"
#include "app/FileSafety.h"
#include "app/MainWindow.h"
#include "app/Recovery.h"
#include "app/calculators/CalculatorWindows.h"
#include "app/accounts/AccountCommands.h"
#include "model/FileStamp.h"
#include "model/Preferences.h"
#include "model/StartupList.h"
#include "app/ToolbarIcons.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "TallyvaleVersion.h"

#include <QApplication>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>

#include <iostream>

#include <unistd.h>

namespace tv::app {

namespace {
constexpr int FirstStartWidth = 960;
constexpr int FirstStartHeight = 640;
} // namespace

StartOptions ParseCommandLine(const std::vector<std::string>& arguments)
{
    namespace fs = std::filesystem;
    auto endsWithRet = [](const std::string& a) {
        if (a.size() < 4) return false;
        std::string tail = a.substr(a.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        return tail == ".ret";
    };
    StartOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--data-dir" && i + 1 < arguments.size()) {
            options.dataDirectory = arguments[++i];
            continue;
        }
        if (argument.rfind("--data-dir=", 0) == 0) {
            options.dataDirectory = argument.substr(11);
            continue;
        }
        // A scenario file is a file that exists or a name with the scenario extension; the
        // display words are looked for in everything else.
        std::error_code ec;
        const bool isFile = (!argument.empty() && fs::is_regular_file(argument, ec)) || endsWithRet(argument);
        if (isFile && options.scenarioFile.empty()) {
            const fs::path absolute = fs::absolute(argument, ec);
            options.scenarioFile = (ec ? fs::path(argument) : absolute).lexically_normal().string();
            continue;
        }
        if (argument.find("IDON") != std::string::npos) options.words.idon = true;
        if (argument.find("LIGHTER") != std::string::npos) options.words.lighter = true;
        if (argument.find("DARKER") != std::string::npos) options.words.darker = true;
        if (argument.find("SUMMARY") != std::string::npos) options.words.summary = true;
    }
    return options;
}

std::filesystem::path DefaultDataDirectory()
{
    QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::filesystem::path dir = location.isEmpty() ? std::filesystem::current_path() : std::filesystem::path(location.toStdString());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::unique_ptr<MainWindow> StartMainWindow(AppState& state, const StartOptions& options,
                                            std::function<void()> afterStart)
{
    state.Display = options.words;
    state.Startup.recent = {};
    state.Preferences = ReadPreferences(state.DataDirectory);

    auto window = std::make_unique<MainWindow>(state);
    InstallImportReview(state, window.get());
    InstallCalculatorLinks(state);
    const SettingsBlock& p = state.Preferences;
    int width = p.windowWidth >= 600 ? p.windowWidth : 640;
    int height = p.windowHeight >= 300 ? p.windowHeight : 500;
    // Without saved preferences the window opens at a size today's screens and the folders'
    // tables need, and never narrower than the toolbar.
    if (p.windowWidth < 600) {
        width = std::max({FirstStartWidth, window->toolbar()->sizeHint().width() + 24});
        height = std::max(height, FirstStartHeight);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect free = screen->availableGeometry();
            width = std::min(width, std::max(600, free.width() - 40));
            height = std::min(height, std::max(300, free.height() - 60));
        }
    }
    window->resize(width, height);
    window->move(p.windowLeft, p.windowTop);
    if (p.hideStartFolder == 1) state.UnlockSummary();

    ReadStartupList(state.DataDirectory, state.Startup);
    std::string last = state.Startup.currentScenario;
    std::string toOpen = last;
    if (!options.scenarioFile.empty()) {
        toOpen = options.scenarioFile;
        if (last != toOpen) AddRecentScenario(state.Startup, last);
    }
    window->RebuildRecentMenu();

    window->EnableScenarioCommands(false);
    window->SetTitleFor(FallbackScenarioName);
    state.ResetUndo();
    state.CurrentFolder = SummaryFolder;
    window->FolderRefresh(SummaryFolder);
    // The scenario is read once the window is up, on a thread of its own (see OpenStartScenario),
    // so that a file that cannot be read, or is slow to, never keeps the window from showing.
    if (!toOpen.empty()) {
        MainWindow* shown = window.get();
        state.SetOpeningScenario(toOpen);
        QTimer::singleShot(0, shown, [&state, shown, toOpen, afterStart, beforeRead = options.beforeStartRead] {
            OpenStartScenario(state, *shown, toOpen, afterStart, beforeRead);
        });
    } else if (afterStart) {
        QTimer::singleShot(0, window.get(), afterStart);
    }
    return window;
}

namespace {

// What reading the start scenario found, filled in by the reading thread; the event loop looks
// at it only once `done` is set.
struct StartRead {
    std::mutex mutex;
    bool done = false;
    Scenario scenario;
    ScenarioRead read = ScenarioRead::Unreadable;
    std::optional<Message> warning;
    bool settingsPresent = false;
    FileStamp stamp;
};

// Takes what the reading thread found into the program, on the user-interface thread.
void ApplyStartScenario(AppState& state, MainWindow& window, const std::string& toOpen, StartRead& found)
{
    if (found.read == ScenarioRead::Invalid && found.warning)
        platform::ShowMessage(&window, *found.warning, platform::Buttons::Ok, platform::Icon::Exclamation);
    if (found.read == ScenarioRead::Unreadable) {
        // Named, with the reason, and kept among the recent scenarios for another try.
        std::string reason = found.warning ? found.warning->text : "Cannot open " + toOpen + ".";
        platform::ShowMessage(&window, "FILE OPEN ERROR",
                              reason + "\nThe scenario stays in the list of recent scenarios of the File menu.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
        AddRecentScenario(state.Startup, toOpen);
        window.RebuildRecentMenu();
    }
    if (found.read == ScenarioRead::Ok) {
        found.scenario.fileName = toOpen;
        TakeSettingsFromScenario(found.scenario.settings, found.settingsPresent, state.Preferences);
        state.ReplaceScenario(std::move(found.scenario), ScenarioSource::Opened);
        WatchOpenFile(window, toOpen, found.stamp);
        state.RunProjection(RunMode::List);
        window.EnableScenarioCommands(true);
        window.SetTitleFor(state.scenario.fileName);
        if (found.warning) platform::ShowMessage(&window, *found.warning, platform::Buttons::Ok, platform::Icon::Exclamation);
    } else {
        state.scenario.fileName = FallbackScenarioName;
        window.EnableScenarioCommands(false);
        window.SetTitleFor(FallbackScenarioName);
        state.ResetUndo();
    }
    state.CurrentFolder = SummaryFolder;
    window.FolderRefresh(SummaryFolder);
}

// Waits, from the event loop, for the thread reading the start scenario; a child of the main
// window, so that it goes with it. A scenario the user opens or starts meanwhile wins over it.
class StartScenarioWait : public QObject {
public:
    StartScenarioWait(AppState& state, MainWindow& window, std::string toOpen, std::shared_ptr<StartRead> found,
                      std::function<void()> then)
        : QObject(&window), state_(state), window_(window), toOpen_(std::move(toOpen)), found_(std::move(found)),
          then_(std::move(then))
    {
        QObject::connect(&state_, &AppState::scenarioReplaced, this, [this] { finish(false); });
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(15);
        window_.statusBar()->showMessage(QString::fromStdString("Opening " + toOpen_ + " ..."));
    }

private:
    void poll()
    {
        bool done;
        {
            std::lock_guard<std::mutex> lock(found_->mutex);
            done = found_->done;
        }
        if (done) finish(true);
    }

    void finish(bool read)
    {
        if (finished_) return;
        finished_ = true;
        timer_.stop();
        state_.SetOpeningScenario({});
        window_.statusBar()->clearMessage();
        if (read) {
            ApplyStartScenario(state_, window_, toOpen_, *found_);
        } else {
            // Another scenario came first; the start one stays offered in the File menu.
            AddRecentScenario(state_.Startup, toOpen_);
            window_.RebuildRecentMenu();
        }
        if (then_) then_();
        deleteLater();
    }

    AppState& state_;
    MainWindow& window_;
    std::string toOpen_;
    std::shared_ptr<StartRead> found_;
    std::function<void()> then_;
    QTimer timer_;
    bool finished_ = false;
};

} // namespace

void OpenStartScenario(AppState& state, MainWindow& window, const std::string& toOpen, std::function<void()> then,
                       std::function<void(const std::string&)> beforeRead)
{
    auto found = std::make_shared<StartRead>();
    state.SetOpeningScenario(toOpen);
    new StartScenarioWait(state, window, toOpen, found, std::move(then));
    // A file on a network mount that hangs blocks this thread only; it ends with the program.
    std::thread([found, toOpen, beforeRead] {
        if (beforeRead) beforeRead(toOpen);
        Scenario loaded;
        NewScenario(loaded);
        std::optional<Message> warning;
        const ScenarioRead read = ReadScenarioFile(loaded, toOpen, warning);
        const bool settingsPresent = read == ScenarioRead::Ok && HasSettingsBlock(loaded, toOpen);
        FileStamp stamp = read == ScenarioRead::Ok ? StampOfFile(toOpen) : FileStamp{};
        std::lock_guard<std::mutex> lock(found->mutex);
        found->scenario = std::move(loaded);
        found->read = read;
        found->warning = std::move(warning);
        found->settingsPresent = settingsPresent;
        found->stamp = stamp;
        found->done = true;
    }).detach();
}

namespace {

// Answered before any window system is needed, so they work on a plain terminal.
std::optional<int> AnswerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "tallyvale " << TV_VERSION << "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "Usage: tallyvale [OPTION]... [SCENARIO.RET] [IDON] [LIGHTER] [DARKER] [SUMMARY]\n"
                         "Plan retirement and personal finances year by year.\n\n"
                         "Opens SCENARIO.RET, or the scenario open when the program was last closed.\n\n"
                         "Options:\n"
                         "  --data-dir DIR   keep the program's own files (preferences, recent scenarios,\n"
                         "                   temporary and run files, backups, recovery) in DIR\n"
                         "  --help           show this help and exit\n"
                         "  --version        show the version and exit\n\n"
                         "Display words:\n"
                         "  IDON      show account ids in the accounts list\n"
                         "  LIGHTER   lighter colour banding\n"
                         "  DARKER    darker colour banding\n"
                         "  SUMMARY   summary information in the results\n";
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int RunApplication(int argc, char** argv)
{
    if (std::optional<int> answered = AnswerInformationOptions(argc, argv)) return *answered;
    QApplication app(argc, argv);
    // Qt takes the process locale from the environment; every amount and file the program writes
    // uses a decimal point whatever the user's language, so numbers are formatted in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tallyvale"));
    QApplication::setApplicationVersion(QStringLiteral(TV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tallyvale.Tallyvale"));
    QApplication::setWindowIcon(AppIcon());
    platform::InstallHelpKey();

    // The bytes as given (Qt has taken out the options it reads itself): a file name need not be
    // valid text in the user's encoding, and decoding it would name another file.
    StartOptions options = ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    std::filesystem::path dataDirectory = options.dataDirectory;
    if (dataDirectory.empty()) {
        dataDirectory = DefaultDataDirectory();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDirectory, ec);
        if (!std::filesystem::is_directory(dataDirectory, ec)) {
            std::cerr << "tallyvale: cannot use " << dataDirectory << " as the data directory\n";
            return 1;
        }
    }

    AppState state(std::filesystem::absolute(dataDirectory));
    UseScenarioBackups({state.DataDirectory / "backups", 5});
    std::optional<RecoveryKeeper> recovery;
    // Changes a crash kept are offered once the start scenario is read.
    std::unique_ptr<MainWindow> window = StartMainWindow(state, options, [&recovery] {
        recovery->OfferRecovered();
        recovery->Start();
    });
    recovery.emplace(state, *window, RecoveryOptions{state.DataDirectory / "recovery", ::getpid()});
    RemoveLeftovers(state);
    // The program ends with its main window, whatever other window (help, a graph) is open.
    QObject::connect(window.get(), &MainWindow::closedForGood, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window->show();
    int code = QApplication::exec();
    recovery->Finish();
    return code;
}

} // namespace tv::app
