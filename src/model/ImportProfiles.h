// The choices made in the import assistant for a file layout, remembered in the data directory so
// that the next export of the same bank opens with them ("importprofiles.json").
#pragma once

#include "model/ImportAssistant.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

inline constexpr const char* ImportProfilesFile = "importprofiles.json";
inline constexpr std::size_t MaxImportProfiles = 50;

struct ImportProfile {
    std::string signature; // AssistantAnalysis::signature of the layout
    AssistantLayout layout;
};

// The remembered profiles; a missing or damaged file gives none.
std::vector<ImportProfile> ReadImportProfiles(const std::filesystem::path& file);

// The profile of a layout, if one was remembered.
std::optional<AssistantLayout> FindImportProfile(const std::vector<ImportProfile>& profiles, const std::string& signature);

// Remembers a profile, replacing the one of the same layout; the newest MaxImportProfiles are kept.
// False when the file cannot be written.
bool RememberImportProfile(const std::filesystem::path& file, const ImportProfile& profile);

} // namespace tv
