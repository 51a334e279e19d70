/*
 * Keeps crash copies of a modified scenario and offers those of dead sessions back. Each tick,
 * KeepNow writes a scenario image (.RET) and a key=value info file, both named after this run's
 * process id. At start, OfferRecovered scans the directory for info files of other sessions whose
 * process no longer runs, then reads and offers each image in turn. A process counts as alive by
 * its /proc entry, and its recorded start time tells it apart from a later process given the same
 * id. Closing for good stops the timer and deletes this run's files through the window's
 * closedForGood signal.
 */
#include "app/Recovery.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "model/FileReplace.h"
#include "model/Preferences.h"
#include "model/ScenarioFile.h"
#include "platform/MessageBox.h"

#include <QDateTime>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace tv::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* Caption = "Recover Unsaved Changes";

struct KeptChanges {
    fs::path info;
    fs::path image;
    // Stays 0 when the info file has no session line; SessionAlive treats 0 as a dead session, so
    // such files are offered.
    long long session = 0;
    // Stays 0 when the info file has no start time; SessionAlive then accepts any running process
    // with that id as the session.
    unsigned long long started = 0;
    std::string scenarioFile;
    std::string keptAt; // local time, as the offer shows it
};

// The state letter and the start time (in clock ticks after boot) of a process, from
// /proc/PID/stat; empty when there is no such process.
struct ProcessStat {
    char state = 0;
    unsigned long long started = 0;
};

// After the closing parenthesis, the first field is the state (field 3) and the start time is
// field 22.
std::optional<ProcessStat> ReadProcessStat(long long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    // The command name in parentheses may hold blanks; the fields after it are plain.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    ProcessStat stat;
    fields >> stat.state;
    std::string skipped;
    // Reads fields 4 to 21 and throws them away, so the next read is field 22; a short line leaves
    // started at 0.
    for (int field = 4; field < 22 && fields >> skipped; ++field) {
    }
    fields >> stat.started;
    return stat;
}

// A session is alive while its process runs: a process that ended but was not yet reaped
// (state Z) is not, nor a later process that was given the same id (another start time).
bool SessionAlive(long long session, unsigned long long started)
{
    if (session <= 0) return false;
    if (std::optional<ProcessStat> stat = ReadProcessStat(session)) {
        if (stat->state == 'Z' || stat->state == 'X') return false;
        // An id whose process has a different start time belongs to another program, so the
        // session is dead.
        return started == 0 || stat->started == started;
    }
    // With no /proc entry to read, signal 0 only probes the id: success or EPERM (a process owned
    // by another user) both mean it is in use.
    return ::kill(static_cast<pid_t>(session), 0) == 0 || errno == EPERM;
}

std::optional<KeptChanges> ReadInfo(const fs::path& info)
{
    std::ifstream in(info);
    if (!in) return std::nullopt;
    KeptChanges kept;
    kept.info = info;
    // The image shares the info file's stem, matching how ScenarioFile and InfoFile name a
    // session's pair.
    kept.image = fs::path(info).replace_extension(".RET");
    std::string line;
    while (std::getline(in, line)) {
        std::size_t eq = line.find('=');
        // Lines without '=' and unknown keys are skipped; a value keeps everything after the first
        // '=', so a file name containing '=' survives.
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "file") kept.scenarioFile = value;
        else if (key == "time") kept.keptAt = value;
        else if (key == "session") kept.session = std::atoll(value.c_str());
        else if (key == "started") kept.started = std::strtoull(value.c_str(), nullptr, 10);
    }
    return kept;
}

std::string ShownName(const std::string& file)
{
    return file.empty() ? std::string("an untitled scenario") : file;
}

void SetAside(const KeptChanges& kept)
{
    std::error_code ec;
    // Appending ".damaged" changes the extension, so the next scan no longer sees the pair as an
    // .info file; rename errors are ignored.
    for (const fs::path& file : {kept.image, kept.info}) fs::rename(file, fs::path(file) += ".damaged", ec);
}

} // namespace

RecoveryKeeper::RecoveryKeeper(AppState& state, MainWindow& window, RecoveryOptions options)
    : state_(state), window_(window), options_(std::move(options))
{
    timer_.setInterval(options_.intervalMs);
    // Each timeout writes or removes the recovery copy; nothing happens until Start starts the
    // timer.
    connect(&timer_, &QTimer::timeout, this, [this] { KeepNow(); });
    // Once the user closed the program (saving or discarding the changes), nothing is kept.
    connect(&window_, &MainWindow::closedForGood, this, [this] { Finish(); });
}

fs::path RecoveryKeeper::ScenarioFile() const
{
    return options_.directory / ("session-" + std::to_string(options_.session) + ".RET");
}

fs::path RecoveryKeeper::InfoFile() const
{
    return options_.directory / ("session-" + std::to_string(options_.session) + ".info");
}

void RecoveryKeeper::Start()
{
    timer_.start();
}

bool RecoveryKeeper::KeepNow()
{
    // With nothing unsaved, files left by an earlier modified state are stale, so they are deleted
    // and the tick counts as a success.
    if (!state_.ScenarioModified()) {
        Remove();
        return true;
    }
    // While a dialog edits an event in place the count is held back to that event's index; the
    // copy takes every event.
    Scenario copy = state_.scenario;
    if (state_.EditingEvent) copy.eventCount = state_.SavedEventCount;
    std::vector<unsigned char> image = ScenarioFileImage(copy);
    std::ostringstream info;
    info << "file=" << state_.scenario.fileName << "\n"
         << "time=" << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString() << "\n"
         << "session=" << options_.session << "\n";
    // The start time lets a later run tell this session from a process that reuses its id.
    if (std::optional<ProcessStat> self = ReadProcessStat(options_.session))
        info << "started=" << self->started << "\n";
    const std::string infoText = info.str();

    std::error_code ec;
    // A failure to create the folder is not checked here; it shows up as the writes below failing.
    fs::create_directories(options_.directory, ec);
    // The image is written first, and && skips the info file when the image fails.
    bool ok = ReplaceFileContents(ScenarioFile(), image.data(), image.size()) &&
              ReplaceFileContents(InfoFile(), infoText.data(), infoText.size());
    if (ok) {
        failureShown_ = false;
        return true;
    }
    // The message appears once per run of failures; a successful write clears the flag, so a later
    // failure is told again.
    if (!failureShown_) {
        failureShown_ = true;
        platform::ShowMessage(&window_, Caption,
                              "Unsaved changes could not be written to the recovery folder " +
                                  options_.directory.string() +
                                  " (the disk may be full).\nSave your scenario to keep your changes.",
                              platform::Buttons::Ok, platform::Icon::Exclamation);
    }
    return false;
}

void RecoveryKeeper::Remove()
{
    std::error_code ec;
    fs::remove(ScenarioFile(), ec);
    fs::remove(InfoFile(), ec);
}

void RecoveryKeeper::Finish()
{
    timer_.stop();
    Remove();
}

bool RecoveryKeeper::OfferRecovered()
{
    std::error_code ec;
    if (!fs::is_directory(options_.directory, ec)) return false;
    std::vector<KeptChanges> found;
    // With the error code form, an unreadable directory gives an empty loop instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(options_.directory, ec)) {
        if (entry.path().extension() != ".info") continue;
        std::optional<KeptChanges> kept = ReadInfo(entry.path());
        // Skips unreadable info files, this run's own files, and sessions still running, such as
        // another open copy of the program.
        if (!kept || kept->session == options_.session || SessionAlive(kept->session, kept->started)) continue;
        found.push_back(*kept);
    }

    bool taken = false;
    for (const KeptChanges& kept : found) {
        if (taken) break; // one scenario at a time: the others are offered on the next start
        const std::string name = ShownName(kept.scenarioFile);
        const std::string when = kept.keptAt.empty() ? std::string("an unknown time") : kept.keptAt;
        std::ifstream in(kept.image, std::ios::binary);
        // A missing image gives no bytes, which the check below treats as damaged.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Scenario recovered;
        ReadScenarioResult read = ReadScenarioBytes(recovered, bytes.data(), bytes.size(), kept.scenarioFile);
        // A stream error other than reaching the end marks the read invalid even if the bytes
        // parsed.
        if (!in.good() && !in.eof()) read.status = ReadScenarioResult::Status::Invalid;
        // Damaged pairs are renamed rather than deleted, and continue skips the removal at the end
        // of the loop.
        if (bytes.empty() || !read.ok()) {
            SetAside(kept);
            platform::ShowMessage(&window_, Caption,
                                  "The unsaved changes to " + name + " kept at " + when +
                                      " could not be read: the recovery file is damaged.\nIt was set aside in " +
                                      options_.directory.string() + ".",
                                  platform::Buttons::Ok, platform::Icon::Exclamation);
            continue;
        }
        platform::Answer answer = platform::ShowMessage(
            &window_, Caption,
            "Tallyvale did not close normally. Unsaved changes to " + name + " were kept at " + when +
                ".\n\nDo you want to open them? No discards them.",
            platform::Buttons::YesNo, platform::Icon::Question);
        if (answer == platform::Answer::Yes) {
            // An untitled scenario gets the fallback name, so Save has a name to use.
            recovered.fileName = kept.scenarioFile.empty() ? std::string(FallbackScenarioName) : kept.scenarioFile;
            TakeSettingsFromScenario(recovered.settings, read.settingsPresent, state_.Preferences);
            state_.ReplaceScenario(std::move(recovered), ScenarioSource::Recovered);
            state_.RunProjection(RunMode::List);
            window_.FolderRefresh(SummaryFolder);
            taken = true;
            // Kept as this run's own recovery file until it is saved.
            KeepNow();
        }
        // Both Yes and No remove the earlier session's pair, so it is not offered again.
        fs::remove(kept.image, ec);
        fs::remove(kept.info, ec);
    }
    return taken;
}

} // namespace tv::app
