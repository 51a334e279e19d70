/*
 * Reads, writes and adjusts the preferences, a SettingsBlock kept as raw bytes in a file in the
 * given directory. Reading starts from defaults, takes the file only when it is exactly one block
 * long, and then clamps the window rectangle. Writing stores the current window as two edges plus
 * a width and a height. Margins, orientation and report options travel with each scenario instead:
 * CopySettingsForSave puts them into the scenario's copy, and TakeSettingsFromScenario brings them
 * back or falls back to default margins.
 */
#include "model/Preferences.h"

#include "model/FileReplace.h"

#include <cstring>
#include <string_view>

namespace tv {

namespace {

// An edge outside WindowEdgeMin..WindowEdgeMax is reset to WindowEdgeMin.
int ClampEdge(int edge) { return edge < WindowEdgeMin || edge > WindowEdgeMax ? WindowEdgeMin : edge; }

// A size outside 1..WindowSizeMax becomes 0.
int ClampSize(int size) { return size < 1 || size > WindowSizeMax ? 0 : size; }

int Distance(int a, int b)
{
    // Worked in long long so that the difference of two extreme ints cannot overflow; the result
    // is capped at WindowSizeMax.
    long long d = static_cast<long long>(a) - b;
    if (d < 0) d = -d;
    return d > WindowSizeMax ? WindowSizeMax : static_cast<int>(d);
}

void DefaultMargins(SettingsBlock& s)
{
    s.marginLeft = DefaultMarginLeft;
    s.marginTop = DefaultMarginTop;
    s.marginRight = DefaultMarginRight;
    s.marginBottom = DefaultMarginBottom;
    s.printOrientation = 1;
}

} // namespace

SettingsBlock DefaultPreferences()
{
    SettingsBlock s{};
    DefaultMargins(s);
    s.windowLeft = WindowEdgeMin;
    s.windowTop = WindowEdgeMin;
    return s;
}

SettingsBlock ReadPreferences(const std::filesystem::path& dir)
{
    SettingsBlock s = DefaultPreferences();
    // Read without waiting on it: a pipe or a device in its place leaves the defaults.
    InputRead in = ReadInputFile(dir / PreferencesFileName, sizeof(SettingsBlock));
    if (in.file) {
        SettingsBlock read{};
        // A file of any other size, shorter or longer, is ignored and the defaults stay.
        if (in.file->bytes.size() == sizeof read) {
            std::memcpy(&read, in.file->bytes.data(), sizeof read);
            // Margins and orientation come from the scenario that is opened, not from here.
            s = read;
            DefaultMargins(s);
        }
    }
    s.windowLeft = ClampEdge(s.windowLeft);
    s.windowTop = ClampEdge(s.windowTop);
    s.windowWidth = ClampSize(s.windowWidth);
    s.windowHeight = ClampSize(s.windowHeight);
    // Colour banding is set on at every read, whatever the file held.
    s.colourBanding = 1;
    return s;
}

bool WritePreferences(const std::filesystem::path& dir, const SettingsBlock& live, const WindowRect& window)
{
    SettingsBlock s = live;
    s.windowLeft = window.left;
    s.windowTop = window.top;
    s.windowWidth = Distance(window.right, window.left);
    // The height is the absolute distance between top and bottom, so either order of the edges
    // gives the same value.
    s.windowHeight = Distance(window.top, window.bottom);
    // Replaced whole, so that a full disk or a second instance never leaves half a block.
    return !WriteOutputFile(dir / PreferencesFileName, std::string_view(reinterpret_cast<const char*>(&s), sizeof s));
}

void CopySettingsForSave(const SettingsBlock& live, int currentWindowWidth, SettingsBlock& scenarioCopy)
{
    scenarioCopy.windowWidth = currentWindowWidth;
    scenarioCopy.marginLeft = live.marginLeft;
    scenarioCopy.marginTop = live.marginTop;
    scenarioCopy.marginRight = live.marginRight;
    scenarioCopy.marginBottom = live.marginBottom;
    scenarioCopy.printOrientation = live.printOrientation;
    scenarioCopy.reportColumns = live.reportColumns;
    scenarioCopy.reportBanding = live.reportBanding;
    // Only the window width and the print and report options are copied; every other field of
    // scenarioCopy keeps its value.
    scenarioCopy.reportBoxes = live.reportBoxes;
}

void TakeSettingsFromScenario(const SettingsBlock& scenarioCopy, bool blockPresent, SettingsBlock& live)
{
    if (!blockPresent) {
        DefaultMargins(live);
        return;
    }
    live.marginLeft = scenarioCopy.marginLeft;
    live.marginTop = scenarioCopy.marginTop;
    live.marginRight = scenarioCopy.marginRight;
    live.marginBottom = scenarioCopy.marginBottom;
    live.printOrientation = scenarioCopy.printOrientation;
    live.reportColumns = scenarioCopy.reportColumns;
    live.reportBanding = scenarioCopy.reportBanding;
    live.reportBoxes = scenarioCopy.reportBoxes;
}

void SetDefaultFonts(SettingsBlock& settings, bool on)
{
    settings.defaultFonts = on ? 1 : 0;
    settings.defaultFontsCopy = on ? 1 : 0;
}

float ValueLineSpacing(int points)
{
    // 14 points or more gives 2, 13 gives 0.5, and 12 or fewer gives 0.
    if (points >= 14) return 2.0f;
    if (points > 12) return 0.5f;
    return 0.0f;
}

bool ClassicChartScaling(const SettingsBlock& settings)
{
    // The classic chart scaling flag lives in bit 0 of the first spare byte.
    return (settings.spare[0] & 1u) != 0;
}

void SetClassicChartScaling(SettingsBlock& settings, bool on)
{
    // Only bit 0 changes; the other bits of the byte are kept.
    settings.spare[0] = static_cast<std::uint8_t>(on ? (settings.spare[0] | 1u) : (settings.spare[0] & ~1u));
}

} // namespace tv
