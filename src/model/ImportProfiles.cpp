/*
 * Keeps the layouts chosen for past imports as profiles in a JSON array file, and finds the one
 * that fits a new file. ToJson writes only the choices a layout fixes, and FromJson reads them
 * back, dropping values of the wrong type or range. FindImportProfileForFile first looks for each
 * profile's header row near the top of the file, then falls back to the analysis signature.
 * RememberImportProfile puts the new profile first, drops profiles it replaces, caps the list at
 * MaxImportProfiles and replaces the whole file.
 */
#include "model/ImportProfiles.h"

#include "model/FileReplace.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace tv {

namespace {

using Json = nlohmann::json;

// Only set optionals are written, so a field left to guessing stays absent and is guessed again
// once read back; sourceName is never written.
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
    if (l.transactions) j["transactions"] = *l.transactions;
    if (l.table) j["table"] = *l.table;
    if (l.accountColumn) j["accountColumn"] = *l.accountColumn;
    if (l.grouping) j["grouping"] = *l.grouping == HoldingGrouping::PerAccount ? "account" : "holding";
    if (!p.header.empty()) j["header"] = p.header;
    if (!p.preambleShape.empty()) j["preambleShape"] = p.preambleShape;
    if (!p.lastBalanceDate.empty()) j["lastBalanceDate"] = p.lastBalanceDate;
    return j;
}

// Values of the wrong type or range are left out; the assistant guesses them again.
std::optional<ImportProfile> FromJson(const Json& j)
{
    // An item without a string signature is dropped whole; any other missing key just leaves its
    // field empty.
    if (!j.is_object() || !j.contains("signature") || !j["signature"].is_string()) return std::nullopt;
    ImportProfile p;
    p.signature = j["signature"].get<std::string>();
    AssistantLayout& l = p.layout;
    auto text = [&](const char* key) -> std::string {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    };
    // Accepts integers from 0 to max inclusive: with max 63, an amountColumn of 64 or -1 is left
    // out.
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
    if (auto t = number("table", 1000)) l.table = t;
    // Read apart from number() because -1, meaning no broker-account column, must be accepted
    // here.
    if (j.contains("accountColumn") && j["accountColumn"].is_number_integer()) {
        auto v = j["accountColumn"].get<long long>();
        if (v >= -1 && v < 64) l.accountColumn = static_cast<int>(v);
    }
    if (j.contains("transactions") && j["transactions"].is_boolean()) l.transactions = j["transactions"].get<bool>();
    if (text("grouping") == "account") l.grouping = HoldingGrouping::PerAccount;
    else if (text("grouping") == "holding") l.grouping = HoldingGrouping::PerHolding;
    // At most 64 titles are kept, each cut to 256 bytes, so a damaged file cannot grow the list
    // without bound.
    if (j.contains("header") && j["header"].is_array())
        for (const auto& c : j["header"])
            if (c.is_string() && p.header.size() < 64) p.header.push_back(c.get<std::string>().substr(0, 256));
    p.preambleShape = text("preambleShape").substr(0, 4000);
    p.lastBalanceDate = text("lastBalanceDate").substr(0, 10);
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
    // With exceptions off, malformed JSON yields a discarded value rather than throwing; it is no
    // array, so an empty list comes back.
    Json j = Json::parse(in, nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& item : j) {
        // Entries past MaxImportProfiles are ignored even when the file holds more.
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

std::optional<ImportProfile> FindImportProfileForFile(const std::vector<ImportProfile>& profiles,
                                                      const std::filesystem::path& file,
                                                      const AssistantAnalysis& guessed)
{
    std::ifstream in(file, std::ios::binary);
    // At most 1 MiB is searched, and gcount trims the buffer to what was read. A file that cannot
    // be opened leaves it empty, so only the signature fallback can match.
    std::string bytes(1 << 20, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    std::optional<ImportProfile> best;
    bool bestSameShape = false;
    for (const auto& p : profiles) {
        if (p.header.empty()) continue;
        // The profile's own fixed encoding and delimiter are used, because its header must be
        // split the way that profile splits it.
        const TextEncoding encoding = p.layout.encoding.value_or(guessed.encoding);
        const std::string text = DecodeImportText(bytes, encoding);
        const char delimiter = p.layout.delimiter.value_or(guessed.delimiter);
        const auto lines = SplitImportLines(text);
        for (std::size_t i = 0; i < lines.size() && i < 400; ++i) {
            if (SplitImportCells(lines[i], delimiter) != p.header) continue;
            std::vector<std::string> above;
            for (std::size_t k = 0; k < i; ++k) above.emplace_back(lines[k].substr(0, 200));
            const bool sameShape = ImportPreambleShape(above) == p.preambleShape;
            // The first profile whose header is found wins, unless a later one also has the same
            // preamble shape. Once a same-shape match is held, later matches no longer replace it.
            if (!best || (sameShape && !bestSameShape)) {
                best = p;
                // The header's line index is the count of lines above it: a header found at index
                // 3 gives skipLines 3.
                best->layout.skipLines = static_cast<int>(i);
                best->layout.table.reset(); // the line found says where the table is
                bestSameShape = sameShape;
            }
            // Only the first line equal to the header counts for each profile.
            break;
        }
    }
    if (best) return best;
    for (const auto& p : profiles)
        if (p.signature == guessed.signature) return p;
    return std::nullopt;
}

ImportProfile ProfileOf(const AssistantAnalysis& analysis, const AssistantLayout& layout,
                        const std::optional<ImportProfile>& previous)
{
    ImportProfile p;
    p.signature = analysis.signature;
    p.layout = layout;
    p.layout.sourceName.clear();
    p.header = analysis.headerCells;
    p.preambleShape = analysis.preambleShape;
    p.lastBalanceDate = analysis.balanceDate;
    // Dates are compared as strings, which orders same-width "2023-11-30" dates by day, so the
    // later date is kept.
    if (previous && previous->lastBalanceDate > p.lastBalanceDate) p.lastBalanceDate = previous->lastBalanceDate;
    return p;
}

std::optional<std::string> OlderThanLastUpdate(const AssistantAnalysis& analysis, const std::optional<ImportProfile>& profile)
{
    if (!profile || analysis.balanceDate.empty() || profile->lastBalanceDate.empty()) return std::nullopt;
    // A date equal to or newer than the last one is fine. "2023-10-31" against "2023-11-30" gives
    // the warning.
    if (analysis.balanceDate >= profile->lastBalanceDate) return std::nullopt;
    return "This file's balances are of " + analysis.balanceDate + ", older than those of the last update from this "
           "kind of file (" + profile->lastBalanceDate + ").";
}

bool RememberImportProfile(const std::filesystem::path& file, const ImportProfile& profile)
{
    std::vector<ImportProfile> profiles = ReadImportProfiles(file);
    // A profile with the same header is removed too, so the header search in
    // FindImportProfileForFile cannot land on an outdated twin.
    std::erase_if(profiles, [&](const ImportProfile& p) {
        return p.signature == profile.signature || (!p.header.empty() && p.header == profile.header);
    });
    profiles.insert(profiles.begin(), profile);
    // The newest profile is first, so the cap drops the oldest.
    if (profiles.size() > MaxImportProfiles) profiles.resize(MaxImportProfiles);
    Json j = Json::array();
    for (const auto& p : profiles) j.push_back(ToJson(p));
    const std::string text = j.dump(1) + "\n";
    return ReplaceFileContents(file, text.data(), text.size());
}

} // namespace tv
