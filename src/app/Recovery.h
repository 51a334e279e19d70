// Unsaved changes survive a crash: while the scenario is modified it is written every minute to a
// recovery file in the data directory; the next start finds the files of a session that ended
// without closing and offers them back, naming the scenario and when its changes were kept.
#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <string>

namespace tv::app {

class AppState;
class MainWindow;

struct RecoveryOptions {
    std::filesystem::path directory; // where the recovery files live: <data directory>/recovery
    long long session = 0;           // this run's process id; names its files
    int intervalMs = 60 * 1000;
};

class RecoveryKeeper : public QObject {
public:
    RecoveryKeeper(AppState& state, MainWindow& window, RecoveryOptions options);

    // Offers, one by one, the changes kept by earlier runs that ended without closing. Yes puts
    // them in place of the open scenario (modified, under its own file name), No discards them.
    // A damaged recovery file is set aside with a message. True when changes were taken.
    bool OfferRecovered();

    // Starts writing the recovery file every interval.
    void Start();

    // One tick: a modified scenario is written, an unmodified one removes the recovery file.
    // False when writing failed (the user is told once until a write succeeds).
    bool KeepNow();

    // The program closed normally: this run's recovery files are removed.
    void Finish();

    std::filesystem::path ScenarioFile() const; // this run's copy of the scenario
    std::filesystem::path InfoFile() const;     // the scenario's name and the time of the copy

private:
    void Remove();

    AppState& state_;
    MainWindow& window_;
    RecoveryOptions options_;
    QTimer timer_;
    bool failureShown_ = false;
};

} // namespace tv::app
