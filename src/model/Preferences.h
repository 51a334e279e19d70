// The preferences file "prefinf.dat" and the settings block it holds: window placement, display
// and report options, page margins. Every scenario file carries its own copy of the block; the
// program keeps a live one, read at start and written when the main window closes.
#pragma once

#include "model/Records.h"

#include <filesystem>

namespace tv {

inline constexpr const char* PreferencesFileName = "prefinf.dat";

// Page margins in thousandths of an inch when a scenario carries no settings block.
inline constexpr int DefaultMarginLeft = 1000;
inline constexpr int DefaultMarginTop = 1000;
inline constexpr int DefaultMarginRight = 500;
inline constexpr int DefaultMarginBottom = 1000;

// The window's left and top edges outside 10..300 pixels are moved to 10.
inline constexpr int WindowEdgeMin = 10;
inline constexpr int WindowEdgeMax = 300;
// A stored window width or height outside 1..WindowSizeMax reads as 0: "use the default size".
inline constexpr int WindowSizeMax = 16384;

// The live settings before any file is read: report and display options off, window at 10, 10,
// default margins, portrait.
SettingsBlock DefaultPreferences();

// Reads "prefinf.dat" from dir. A missing, unreadable or short file leaves the defaults; no
// message either way. Margins and orientation keep their defaults (a scenario brings its own).
// The window position is clamped and colour banding on accounts and
// schedules is switched on regardless of the file.
SettingsBlock ReadPreferences(const std::filesystem::path& dir);

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Writes the live block to "prefinf.dat" with the window's current rectangle. False when the file
// cannot be written; the program shows nothing in that case.
bool WritePreferences(const std::filesystem::path& dir, const SettingsBlock& live, const WindowRect& window);

// Before a scenario is saved: its copy of the block takes the current window width, the page
// margins, the print orientation and the three report options; its other fields stay as they are.
void CopySettingsForSave(const SettingsBlock& live, int currentWindowWidth, SettingsBlock& scenarioCopy);

// After a scenario is opened: the live block takes the scenario's margins, print orientation and
// report options, never its window placement. A file without the block gives default margins and
// portrait, and leaves the report options as they were.
void TakeSettingsFromScenario(const SettingsBlock& scenarioCopy, bool blockPresent, SettingsBlock& live);

// The desktop's "Classic Chart Scaling" preference, kept in the first spare byte of the live block
// (so "prefinf.dat" carries it from one session to the next; a scenario's copy of the block never
// takes it, and older files read as off).
bool ClassicChartScaling(const SettingsBlock& settings);
void SetClassicChartScaling(SettingsBlock& settings, bool on);

// "Use default fonts": both font flags change together.
void SetDefaultFonts(SettingsBlock& settings, bool on);

// Extra line spacing of the results value font of this size in points.
float ValueLineSpacing(int points);

} // namespace tv
