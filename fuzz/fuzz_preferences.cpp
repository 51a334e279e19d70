// The preferences file "prefinf.dat" on any bytes, and the settings block through every helper
// that takes it: reading, the scenario's copy on opening and saving, writing and reading back.
// The first byte chooses whether the rest is the file as it is or a whole block (cut or padded
// to its size), so that the reader's fields are reached and not only its length check.
#include "FuzzInput.h"

#include "model/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const bool whole = (data[0] & 1) != 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (whole) bytes.resize(sizeof(tv::SettingsBlock), 0);

    const auto& dir = tv::fuzz::Dir();
    dir.put(tv::PreferencesFileName, bytes.data(), bytes.size());
    tv::SettingsBlock live = tv::ReadPreferences(dir.path());
    if (live.windowLeft < tv::WindowEdgeMin || live.windowLeft > tv::WindowEdgeMax) std::abort();
    if (live.windowTop < tv::WindowEdgeMin || live.windowTop > tv::WindowEdgeMax) std::abort();
    if (live.windowWidth < 0 || live.windowWidth > tv::WindowSizeMax) std::abort();
    if (live.windowHeight < 0 || live.windowHeight > tv::WindowSizeMax) std::abort();

    // The same bytes as a scenario's copy of the block, taken on opening and given on saving.
    tv::SettingsBlock scenarioCopy{};
    if (!bytes.empty()) std::memcpy(&scenarioCopy, bytes.data(), std::min(bytes.size(), sizeof scenarioCopy));
    tv::TakeSettingsFromScenario(scenarioCopy, (data[0] & 2) != 0, live);
    tv::CopySettingsForSave(live, live.windowWidth, scenarioCopy);
    tv::SetDefaultFonts(live, (data[0] & 4) != 0);
    if (live.defaultFonts != live.defaultFontsCopy) std::abort();
    (void)tv::ValueLineSpacing(static_cast<int>(data[0]));

    // What is written reads back with the window where it was put.
    const tv::WindowRect rect{live.windowLeft, live.windowTop, live.windowLeft + 800, live.windowTop + 600};
    if (!tv::WritePreferences(dir.path(), live, rect)) std::abort();
    const tv::SettingsBlock again = tv::ReadPreferences(dir.path());
    if (again.windowLeft != rect.left || again.windowTop != rect.top) std::abort();
    if (again.windowWidth != 800 || again.windowHeight != 600) std::abort();
    return 0;
}
