#include "app/Application.h"

#include "app/CoreFiles.h"
#include "app/FileSafety.h"
#include "app/MainWindow.h"
#include "app/Recovery.h"
#include "app/calculators/CalculatorWindows.h"
#include "app/accounts/AccountCommands.h"
#include "model/Preferences.h"
#include "model/StartupList.h"
#include "app/ToolbarIcons.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "TallyvaleVersion.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <memory>
#include <optional>

#include <iostream>

#include <unistd.h>

namespace tv::app {

namespace {
constexpr int FirstStartWidth = 960;
constexpr int FirstStartHeight = 640;
} // namespace

StartOptions ParseCommandLine(const QStringList& arguments)
{
    StartOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--data-dir") && i + 1 < arguments.size()) {
            options.dataDirectory = arguments[++i].toStdString();
            continue;
        }
        if (argument.startsWith(QLatin1String("--data-dir="))) {
            options.dataDirectory = argument.mid(11).toStdString();
            continue;
        }
        // A scenario file is a file that exists or a name with the scenario extension; the
        // display words are looked for in everything else.
        bool isFile = QFileInfo(argument).isFile() || argument.endsWith(QLatin1String(".ret"), Qt::CaseInsensitive);
        if (isFile && options.scenarioFile.empty()) {
            options.scenarioFile = QFileInfo(argument).absoluteFilePath().toStdString();
            continue;
        }
        if (argument.contains(QLatin1String("IDON"))) options.words.idon = true;
        if (argument.contains(QLatin1String("LIGHTER"))) options.words.lighter = true;
        if (argument.contains(QLatin1String("DARKER"))) options.words.darker = true;
        if (argument.contains(QLatin1String("SUMMARY"))) options.words.summary = true;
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

std::unique_ptr<MainWindow> StartMainWindow(AppState& state, const StartOptions& options)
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
    if (p.hideStartFolder == 1) state.SummaryUnlocked = true;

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
    // The scenario is read once the window is up (the event loop runs this first), so that a file
    // that cannot be read, or is slow to, never keeps the window from showing.
    if (!toOpen.empty()) {
        MainWindow* shown = window.get();
        QTimer::singleShot(0, shown, [&state, shown, toOpen] { OpenStartScenario(state, *shown, toOpen); });
    }
    return window;
}

void OpenStartScenario(AppState& state, MainWindow& window, const std::string& toOpen)
{
    std::optional<Message> warning;
    auto loaded = std::make_unique<Scenario>();
    NewScenario(*loaded);
    ScenarioRead read = ReadScenarioFile(*loaded, toOpen, warning);
    if (read == ScenarioRead::Invalid && warning)
        platform::ShowMessage(&window, *warning, platform::Buttons::Ok, platform::Icon::Exclamation);
    if (read == ScenarioRead::Unreadable) {
        // Named, with the reason, and kept among the recent scenarios for another try.
        std::string reason = warning ? warning->text : "Cannot open " + toOpen + ".";
        platform::ShowMessage(&window, "FILE OPEN ERROR",
                              reason + "\nThe scenario stays in the list of recent scenarios of the File menu.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
        AddRecentScenario(state.Startup, toOpen);
        window.RebuildRecentMenu();
    }
    if (read == ScenarioRead::Ok) {
        loaded->fileName = toOpen;
        TakeSettingsFromScenario(loaded->settings, HasSettingsBlock(*loaded, toOpen), state.Preferences);
        state.ReplaceScenario(std::move(*loaded), ScenarioSource::Opened);
        WatchOpenFile(window, toOpen);
        state.RunProjection(RunMode::List);
        window.EnableScenarioCommands(true);
        window.SetTitleFor(state.scenario.fileName);
        if (warning) platform::ShowMessage(&window, *warning, platform::Buttons::Ok, platform::Icon::Exclamation);
    } else {
        state.scenario.fileName = FallbackScenarioName;
        window.EnableScenarioCommands(false);
        window.SetTitleFor(FallbackScenarioName);
        state.ResetUndo();
    }
    state.CurrentFolder = SummaryFolder;
    window.FolderRefresh(SummaryFolder);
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

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    StartOptions options = ParseCommandLine(arguments);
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
    std::unique_ptr<MainWindow> window = StartMainWindow(state, options);
    RecoveryKeeper recovery(state, *window, {state.DataDirectory / "recovery", ::getpid()});
    RemoveLeftovers(state);
    // The program ends with its main window, whatever other window (help, a graph) is open.
    QObject::connect(window.get(), &MainWindow::closedForGood, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window->show();
    // After the start scenario is read (queued first by StartMainWindow).
    QTimer::singleShot(0, window.get(), [&recovery] {
        recovery.OfferRecovered();
        recovery.Start();
    });
    int code = QApplication::exec();
    recovery.Finish();
    return code;
}

} // namespace tv::app
