// The preferences file "prefinf.dat" on any bytes: whatever it holds, the window opens on screen.
#include "FuzzInput.h"

#include "model/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    dir.put(tv::PreferencesFileName, data, size);
    const tv::SettingsBlock live = tv::ReadPreferences(dir.path());
    if (live.windowLeft < tv::WindowEdgeMin || live.windowLeft > tv::WindowEdgeMax) std::abort();
    if (live.windowTop < tv::WindowEdgeMin || live.windowTop > tv::WindowEdgeMax) std::abort();
    return 0;
}
