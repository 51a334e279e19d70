/*
 * Converts a scenario to and from JSON in two forms. ScenarioToJson writes the plan form through
 * PlanJsonFromScenario. ScenarioToRecordJson writes the record form: each block of the memory
 * image beside the matching block of a new scenario, with market mixes and notes inside their
 * accounts. ScenarioFromJson reads the plan form when "version" equals PlanJsonVersion and the
 * record form otherwise. Both paths build a separate scenario, pass it through CheckPlanRules and
 * assign it to `out` only when every step succeeded, so any error leaves `out` as it was.
 */
#include "model/ScenarioJson.h"

#include "model/MarketMixJson.h"

#include "model/PlanJson.h"
#include "model/PlanRules.h"
#include "model/RecordJson.h"

#include "model/RecordFields.h"
#include "model/Text.h"
#include "model/Text8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <type_traits>

namespace tv {
namespace {

using namespace tv::json;

// The baseline passed with each event: every field zero and kind EventEmpty.
ScenarioEvent ClearedEvent()
{
    ScenarioEvent e{};
    e.kind = EventEmpty;
    return e;
}


} // namespace

Json ScenarioToRecordJson(const Scenario& s)
{
    // Each block below is handed to RecordJson beside the same block of this new scenario.
    Scenario def;
    NewScenario(def);
    Json j = Json::object();
    j["format"] = "tallyvale-scenario";
    j["version"] = 1;
    j["initial"] = RecordJson(s.initial, def.initial);

    const ScenarioEvent cleared = ClearedEvent();
    Json events = Json::array();
    // The clamp keeps a stored count outside 0..EventTableSize from reading past the table.
    int eventCount = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < eventCount; ++i) events.push_back(RecordJson(s.events[i], cleared));
    j["events"] = events;

    int n = s.accountCount();
    // "accountCount" appears only when the stored count differs from its clamped value. A stored
    // 60 lists 50 accounts and keeps 60 here, and the reader restores it.
    if (s.accounts.count != n) j["accountCount"] = s.accounts.count;
    Json accounts = Json::array();
    for (int i = 0; i < n; ++i) {
        Json account = RecordJson(s.account(i), def.account(i));
        // Mixes and notes are kept beside the records per slot, so they are fetched through the
        // account and nested in its object.
        const MarketMix& mix = AccountMarketMix(s, s.account(i));
        if (mix.any()) account["marketMix"] = MarketMixJson(mix);
        const std::string& note = AccountNote(s, s.account(i));
        // Notes are held as Windows-1252 text and are converted to UTF-8 for JSON.
        if (!note.empty()) account["note"] = Utf8FromText8(note);
        accounts.push_back(std::move(account));
    }
    j["accounts"] = accounts;
    // Records past the count are part of the file image; keep the ones that are not blank.
    Json others = Json::object();
    // Records past the count are compared byte for byte with a new scenario's record, and they are
    // keyed by their position in decimal, for example "7".
    for (int i = n; i < MaxAccounts; ++i)
        if (std::memcmp(&s.account(i), &def.account(i), sizeof(Account)) != 0)
            others[std::to_string(i)] = RecordJson(s.account(i), def.account(i));
    if (!others.empty()) j["otherAccountRecords"] = others;
    j["accountTail"] = RecordJson(s.accounts.tail, def.accounts.tail);

    j["groups"] = RecordJson(s.groups, def.groups);
    j["titles"] = RecordJson(s.titles, def.titles);
    j["slots"] = RecordJson(s.slots, def.slots);
    Json fonts = Json::array();
    for (std::size_t i = 0; i < s.fonts.size(); ++i) fonts.push_back(RecordJson(s.fonts[i], def.fonts[i]));
    j["fonts"] = fonts;
    j["settings"] = RecordJson(s.settings, def.settings);
    Json budgets = Json::array();
    for (int b = 0; b < BudgetCount; ++b) budgets.push_back(RecordJson(s.budgets[b], def.budgets[b]));
    j["budgets"] = budgets;
    return j;
}

Json ScenarioToJson(const Scenario& s)
{
    return PlanJsonFromScenario(s);
}

std::string ScenarioToJsonText(const Scenario& s)
{
    std::string out;
    Pretty(ScenarioToJson(s), out, 0);
    out += "\n";
    return out;
}

std::optional<Message> ScenarioFromJson(const Json& j, Scenario& out)
{
    if (!j.is_object()) return JsonError("scenario", "expected an object");
    // In the plan form the parse goes into a copy of `out`, so a failure in reading or in the
    // rules leaves `out` unchanged.
    if (j.contains("version") && j["version"] == Json(PlanJsonVersion)) {
        // What a dialog would refuse is refused here too, naming the field.
        Scenario read = out;
        if (std::optional<Message> err = ScenarioFromPlanJson(j, read)) return err;
        if (std::optional<Message> err = CheckPlanRules(read)) return err;
        out = std::move(read);
        return std::nullopt;
    }
    static const std::set<std::string> topKeys = {
        "format", "version", "initial", "events", "accountCount", "accounts", "otherAccountRecords",
        "accountTail", "groups", "titles", "slots", "fonts", "settings", "budgets"};
    // The record form refuses any top-level key it does not know, naming it.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!topKeys.count(it.key())) return JsonError(it.key(), "unknown field");

    // Starting from a new scenario gives every omitted block the new scenario's values; only the
    // file name comes from `out`.
    Scenario s;
    NewScenario(s);
    s.fileName = out.fileName;
    std::optional<Message> err;

    if (j.contains("initial") && (err = ReadRecord(j["initial"], s.initial, "initial"))) return err;

    if (j.contains("events")) {
        const Json& ev = j["events"];
        if (!ev.is_array()) return JsonError("events", "expected a list");
        if (ev.size() > static_cast<std::size_t>(MaxEvents))
            return JsonError("events", Format("more than %d events", MaxEvents));
        for (std::size_t i = 0; i < ev.size(); ++i)
            if ((err = ReadRecord(ev[i], s.events[i], Format("events[%zu]", i)))) return err;
        // The event count is the length of the list; initial.eventCount follows it below unless
        // "initial" gave its own.
        s.eventCount = static_cast<int>(ev.size());
    }
    if (!j.contains("initial") || !j["initial"].contains("eventCount"))
        s.initial.eventCount = static_cast<std::int16_t>(s.eventCount);

    int n = 0;
    std::array<MarketMix, MaxAccounts> mixes{}; // per account position, placed by slot below
    std::array<std::string, MaxAccounts> notes{};
    if (j.contains("accounts")) {
        const Json& ac = j["accounts"];
        if (!ac.is_array()) return JsonError("accounts", "expected a list");
        if (ac.size() > static_cast<std::size_t>(MaxAccounts))
            return JsonError("accounts", Format("more than %d accounts", MaxAccounts));
        n = static_cast<int>(ac.size());
        for (int i = 0; i < n; ++i) {
            // Ids start as the list position; the record read after this may replace it.
            s.account(i).id = static_cast<std::uint16_t>(i);
            const Json& record = ac[static_cast<std::size_t>(i)];
            const std::string where = Format("accounts[%d]", i);
            // A record without a mix or note goes straight to ReadRecord. Otherwise those two keys
            // are taken out of a copy first, since they are stored beside the account records and
            // not in them.
            if (!record.is_object() || (!record.contains("marketMix") && !record.contains("note"))) {
                if ((err = ReadRecord(record, s.account(i), where))) return err;
                continue;
            }
            Json fields = record;
            fields.erase("marketMix");
            fields.erase("note");
            if ((err = ReadRecord(fields, s.account(i), where))) return err;
            if (record.contains("marketMix") &&
                (err = ReadMarketMixJson(record["marketMix"], mixes[static_cast<std::size_t>(i)], where + ".marketMix")))
                return err;
            if (record.contains("note")) {
                if (!record["note"].is_string()) return JsonError(where + ".note", "expected a text");
                std::string note = Text8FromUtf8(record["note"].get<std::string>());
                // The length is checked after conversion to Windows-1252, so it counts the bytes
                // that will be stored.
                if (auto why = AccountNoteError(note.size())) return JsonError(where + ".note", *why);
                notes[static_cast<std::size_t>(i)] = std::move(note);
            }
        }
    }
    // The count defaults to the list length. An explicit "accountCount" replaces it with any value
    // that fits an int16, even one outside 0..50.
    s.accounts.count = static_cast<std::int16_t>(n);
    if (j.contains("accountCount")) {
        std::int16_t raw = 0;
        if (!JsonToInt(j["accountCount"], raw)) return JsonError("accountCount", "expected a whole number in range");
        s.accounts.count = raw;
    }
    if (j.contains("otherAccountRecords")) {
        const Json& others = j["otherAccountRecords"];
        if (!others.is_object()) return JsonError("otherAccountRecords", "expected an object");
        for (auto it = others.begin(); it != others.end(); ++it) {
            int i = -1;
            // The whole key must be a number 0..49. For example, "7x" is refused, and "-1" and
            // "50" parse but are refused by the range test.
            auto r = std::from_chars(it.key().data(), it.key().data() + it.key().size(), i);
            if (r.ec != std::errc() || r.ptr != it.key().data() + it.key().size() || i < 0 || i >= MaxAccounts)
                return JsonError("otherAccountRecords." + it.key(), "expected a record position 0..49");
            if ((err = ReadRecord(it.value(), s.account(i), "otherAccountRecords." + it.key()))) return err;
        }
    }
    // This is tested before the tail is read. Without nextAccountId the value becomes one more
    // than the highest counted id: ids 0, 1 and 4 give 5, and no accounts give 0.
    bool nextIdGiven = j.contains("accountTail") && j["accountTail"].is_object() &&
                       j["accountTail"].contains("nextAccountId");
    if (j.contains("accountTail") && (err = ReadRecord(j["accountTail"], s.accounts.tail, "accountTail"))) return err;
    if (!nextIdGiven) {
        std::uint32_t next = 0;
        for (int i = 0; i < s.accountCount(); ++i) next = std::max<std::uint32_t>(next, s.account(i).id + 1u);
        s.accounts.tail.nextAccountId = next;
    }

    if (j.contains("groups") && (err = ReadRecord(j["groups"], s.groups, "groups"))) return err;
    if (j.contains("titles") && (err = ReadRecord(j["titles"], s.titles, "titles"))) return err;
    if (j.contains("slots") && (err = ReadRecord(j["slots"], s.slots, "slots"))) return err;
    if (j.contains("fonts")) {
        const Json& f = j["fonts"];
        // Fewer than three fonts leave the rest at the new scenario's values; budgets below work
        // the same way with up to five.
        if (!f.is_array() || f.size() > s.fonts.size()) return JsonError("fonts", "expected a list of at most 3 fonts");
        for (std::size_t i = 0; i < f.size(); ++i)
            if ((err = ReadRecord(f[i], s.fonts[i], Format("fonts[%zu]", i)))) return err;
    }
    if (j.contains("settings") && (err = ReadRecord(j["settings"], s.settings, "settings"))) return err;
    if (j.contains("budgets")) {
        const Json& b = j["budgets"];
        if (!b.is_array() || b.size() > static_cast<std::size_t>(BudgetCount))
            return JsonError("budgets", "expected a list of at most 5 budgets");
        for (std::size_t i = 0; i < b.size(); ++i)
            if ((err = ReadRecord(b[i], s.budgets[i], Format("budgets[%zu]", i)))) return err;
    }

    // The slots are final only now (the slots block may have come after the accounts).
    for (int i = 0; i < n; ++i)
        if (mixes[static_cast<std::size_t>(i)].any()) AccountMarketMix(s, s.account(i)) = mixes[static_cast<std::size_t>(i)];
    // Only non-empty notes are placed, so every other slot keeps the empty note of the new
    // scenario.
    for (int i = 0; i < n; ++i)
        if (!notes[static_cast<std::size_t>(i)].empty()) AccountNote(s, s.account(i)) = notes[static_cast<std::size_t>(i)];

    // Hand-written scenarios leave out the derived totals; work them out as the program would.
    if (!j.contains("initial") || !j["initial"].contains("investmentTotal")) RecomputeInitialTotals(s);
    // What a dialog would refuse is refused here too, naming the field.
    if ((err = CheckPlanRules(s))) return err;
    // This is reached only when every read and the rule check passed; each earlier return leaves
    // `out` as it was.
    out = s;
    return std::nullopt;
}

std::optional<Message> ScenarioFromJsonText(std::string_view text, Scenario& out)
{
    Json j;
    try {
        // Parser errors are caught here and returned as a message with the parser's own text.
        j = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double (1e999) is refused as well.
        return Message{"FILE WARNING", e.what()};
    }
    // The parsed tree goes to ScenarioFromJson, so text in either form is accepted.
    return ScenarioFromJson(j, out);
}

} // namespace tv
