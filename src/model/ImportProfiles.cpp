#include "model/ImportProfiles.h"

#include "model/FileReplace.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tv {

namespace {

using Json = nlohmann::json;

Json ToJson(const ImportProfile& p)
{
    Json j;
    j["signature"] = p.signature;
    const AssistantLayout& l = p.layout;
    if (l.encoding) j["encoding"] = EncodingName(*l.encoding);
    if (l.delimiter) j["delimiter"] = DelimiterName(*l.delimiter);
    if (l.skipLines) j["skipLines"] = *l.skipLines;
    if (!l.nameColumns.empty()) j["nameColumns"] = l.nameColumns;
    if (l.amountColumn) j["amountColumn"] = *l.amountColumn;
    if (l.numberFormat) j["numberFormat"] = NumberFormatName(*l.numberFormat);
    return j;
}

// Values of the wrong type or range are left out; the assistant guesses them again.
std::optional<ImportProfile> FromJson(const Json& j)
{
    if (!j.is_object() || !j.contains("signature") || !j["signature"].is_string()) return std::nullopt;
    ImportProfile p;
    p.signature = j["signature"].get<std::string>();
    AssistantLayout& l = p.layout;
    auto text = [&](const char* key) -> std::string {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    };
    auto number = [&](const char* key, int max) -> std::optional<int> {
        if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
        auto v = j[key].get<long long>();
        if (v < 0 || v > max) return std::nullopt;
        return static_cast<int>(v);
    };
    l.encoding = EncodingFromName(text("encoding"));
    l.delimiter = DelimiterFromName(text("delimiter"));
    l.numberFormat = NumberFormatFromName(text("numberFormat"));
    l.skipLines = number("skipLines", 100000);
    l.amountColumn = number("amountColumn", 63);
    if (j.contains("nameColumns") && j["nameColumns"].is_array())
        for (const auto& c : j["nameColumns"])
            if (c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() < 64 && l.nameColumns.size() < 8)
                l.nameColumns.push_back(static_cast<int>(c.get<long long>()));
    return p;
}

} // namespace

std::vector<ImportProfile> ReadImportProfiles(const std::filesystem::path& file)
{
    std::vector<ImportProfile> out;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    Json j = Json::parse(in, nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& item : j) {
        if (out.size() >= MaxImportProfiles) break;
        if (auto p = FromJson(item)) out.push_back(std::move(*p));
    }
    return out;
}

std::optional<AssistantLayout> FindImportProfile(const std::vector<ImportProfile>& profiles, const std::string& signature)
{
    for (const auto& p : profiles)
        if (p.signature == signature) return p.layout;
    return std::nullopt;
}

bool RememberImportProfile(const std::filesystem::path& file, const ImportProfile& profile)
{
    std::vector<ImportProfile> profiles = ReadImportProfiles(file);
    std::erase_if(profiles, [&](const ImportProfile& p) { return p.signature == profile.signature; });
    profiles.insert(profiles.begin(), profile);
    if (profiles.size() > MaxImportProfiles) profiles.resize(MaxImportProfiles);
    Json j = Json::array();
    for (const auto& p : profiles) j.push_back(ToJson(p));
    const std::string text = j.dump(1) + "\n";
    return ReplaceFileContents(file, text.data(), text.size());
}

} // namespace tv
