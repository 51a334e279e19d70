// The choices made in the import assistant for a file layout, remembered in the data directory so
// that the next export of the same bank opens with them ("importprofiles.json"). A layout is
// known again by its column titles, wherever they stand in next month's file, and by the shape
// of the lines above them; what is remembered is what the user left chosen.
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
    std::string signature;            // AssistantAnalysis::signature of the layout
    AssistantLayout layout;
    std::vector<std::string> header;  // the column titles as written ("" for a table without them)
    std::string preambleShape;        // AssistantAnalysis::preambleShape
    std::string lastBalanceDate;      // "2023-11-30": the newest balances taken with this layout
};

// The remembered profiles; a missing or damaged file gives none.
std::vector<ImportProfile> ReadImportProfiles(const std::filesystem::path& file);

// The profile of a layout, if one was remembered.
std::optional<AssistantLayout> FindImportProfile(const std::vector<ImportProfile>& profiles, const std::string& signature);

// The profile for a file: one whose column titles stand on a line of the file (its lines above
// them may have grown or shrunk; the same shape wins among several), else one of the same
// signature. The layout returned starts the table at the line where the titles stand now.
std::optional<ImportProfile> FindImportProfileForFile(const std::vector<ImportProfile>& profiles,
                                                      const std::filesystem::path& file,
                                                      const AssistantAnalysis& guessed);

// Remembers a profile, replacing the one of the same layout; the newest MaxImportProfiles are kept.
// False when the file cannot be written.
bool RememberImportProfile(const std::filesystem::path& file, const ImportProfile& profile);

// The profile to remember after the user applied `analysis` with `layout`; `previous` keeps the
// newest balance date seen.
ImportProfile ProfileOf(const AssistantAnalysis& analysis, const AssistantLayout& layout,
                        const std::optional<ImportProfile>& previous);

// A warning when the file's balances are older than those of the last update with this layout.
std::optional<std::string> OlderThanLastUpdate(const AssistantAnalysis& analysis, const std::optional<ImportProfile>& profile);

} // namespace tv
