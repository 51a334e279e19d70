// The start-up list "finance.dat": the scenario that was open last, the start counter, a row of
// stored values and the recent scenarios of the File menu. A text file in the program's data
// directory:
//   line 1    the current scenario's file name (may be empty)
//   line 2    "%6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %1d": the start counter, range
//             trackers 1 and 2, stored value 4, range trackers 3, 4 and 5, stored values 8 and 9
//   lines 3-8 the recent scenarios, most recent first
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {

inline constexpr const char* StartupListFileName = "finance.dat";
inline constexpr int RecentCount = 6;
// The longest name kept from a line: a whole path of the system. (Files written by earlier
// versions cut names at 263 characters; they read as they are.)
inline constexpr std::size_t StartupLineMax = 4096;

struct StartupList {
    std::string currentScenario;  // opened by the shell at start when not empty
    int startCounter = 0;         // names the temporary scenario of File New; 0..8
    // Starting values of the projection's range trackers, written back unchanged.
    std::array<float, 5> rangeTrackers = {10.0f, -10.0f, 0.0f, 10.0f, -10.0f};
    float storedValue4 = 0.0f;    // values 4, 8 and 9 have no use here; written back as read
    float storedValue8 = 0.0f;
    int storedValue9 = 0;
    std::array<std::string, RecentCount> recent; // an empty entry ends the list
};

// Reads "finance.dat" from dir into `list` and rewrites it with the counter advanced: a counter of
// 9 or more (or below 0) is used as 0, and the file gets counter + 1. Returns false when the file
// did not exist; it is then created with counter 1.00 and no scenario. A damaged file never
// fails: values that do not scan keep what `list` held, lines with control characters read empty.
bool ReadStartupList(const std::filesystem::path& dir, StartupList& list);

// Writes "finance.dat" at File Exit: the counter as held (not advanced) and only the recent
// entries of at least 2 characters. Returns false when the file cannot be written.
bool WriteStartupList(const std::filesystem::path& dir, const StartupList& list);

// One item of the recent part of the File menu.
struct RecentMenuItem {
    int commandId;
    std::string text;       // "(1) name" .. "(6) name"; empty for the separator
    bool separator = false;
};

inline constexpr int RecentMenuPosition = 6;  // where the items are inserted in the File menu
inline constexpr int RecentSeparatorId = 607;

// The items for the non-empty entries up to the first empty one, ids 602..606 and 609, followed
// by the separator 607; nothing at all when the list is empty.
std::vector<RecentMenuItem> RecentMenuItems(const StartupList& list);

// Puts `previousName` (the scenario that was current before the one just opened) at the top of
// the recent list, removing later entries equal to an earlier one regardless of case. Names of
// 3 characters or fewer are not added. Returns the File menu's new recent items.
std::vector<RecentMenuItem> AddRecentScenario(StartupList& list, const std::string& previousName);

// The recent entry index 0..5 chosen by a menu command id, or -1.
int RecentEntryForCommand(int commandId);

} // namespace tv
