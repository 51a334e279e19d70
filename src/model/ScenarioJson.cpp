#include "model/ScenarioJson.h"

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

using Json = nlohmann::ordered_json;

constexpr std::uint32_t QuietNanBits = 0x7fc00000u;

Json FloatToJson(float f)
{
    std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    if (std::isnan(f)) return bits == QuietNanBits ? Json("NaN") : Json(Format("NaN:0x%08x", bits));
    if (std::isinf(f)) return Json(f > 0 ? "Infinity" : "-Infinity");
    // The shortest text for the float, read as a double and narrowed, is checked against the
    // reader's own path; the rare value that would round differently is written as its exact
    // double instead.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    if (std::bit_cast<std::uint32_t>(static_cast<float>(d)) == bits) return Json(d);
    return Json(static_cast<double>(f));
}

bool JsonToFloat(const Json& j, float& out)
{
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (!j.is_string()) return false;
    const std::string& t = j.get_ref<const std::string&>();
    if (t == "NaN") {
        out = std::bit_cast<float>(QuietNanBits);
        return true;
    }
    if (t == "Infinity" || t == "-Infinity") {
        out = t[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    if (t.rfind("NaN:0x", 0) == 0 && t.size() == 14) {
        std::uint32_t bits = 0;
        auto r = std::from_chars(t.data() + 6, t.data() + t.size(), bits, 16);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
        out = std::bit_cast<float>(bits);
        return true;
    }
    return false;
}

std::string Hex(const unsigned char* p, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool FromHex(const std::string& s, unsigned char* p, std::size_t n)
{
    if (s.size() % 2 != 0 || s.size() / 2 > n) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::memset(p, 0, n);
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        int hi = nibble(s[2 * i]), lo = nibble(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        p[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

// Bytes as hex with trailing zero bytes dropped.
std::string TrimmedHex(const unsigned char* p, std::size_t n)
{
    while (n > 0 && p[n - 1] == 0) --n;
    return Hex(p, n);
}

// ---- writing ----

template <class T>
Json ScalarJson(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::is_same_v<T, float>)
        return FloatToJson(v);
    else
        return Json(v);
}

void TextJson(Json& out, const std::string& name, const unsigned char* p, std::size_t n)
{
    std::size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    out[name] = Utf8FromText8(std::string_view(reinterpret_cast<const char*>(p), len));
    std::string pad = TrimmedHex(p + len, n - len);
    if (!pad.empty()) out[name + "Pad"] = pad;
}

struct JsonWriter {
    const unsigned char* rec;
    const unsigned char* def; // the same record of a new scenario
    Json& out;

    template <class F>
    void field(const char* name, std::size_t off)
    {
        const unsigned char* p = rec + off;
        const unsigned char* d = def + off;
        if constexpr (!std::is_array_v<F>) {
            out[name] = ScalarJson<F>(p);
        } else {
            using E = std::remove_extent_t<F>;
            constexpr std::size_t n = std::extent_v<F>;
            if constexpr (std::is_same_v<E, char>) {
                TextJson(out, name, p, n);
            } else if constexpr (std::is_same_v<E, std::uint8_t>) {
                out[name] = TrimmedHex(p, n);
            } else if constexpr (std::is_array_v<E> && std::is_same_v<std::remove_extent_t<E>, char>) {
                constexpr std::size_t w = std::extent_v<E>;
                Json texts = Json::array();
                Json pads = Json::array();
                bool anyPad = false;
                for (std::size_t i = 0; i < n; ++i) {
                    Json one = Json::object();
                    TextJson(one, "t", p + i * w, w);
                    texts.push_back(one["t"]);
                    pads.push_back(one.contains("tPad") ? one["tPad"] : Json(""));
                    anyPad = anyPad || one.contains("tPad");
                }
                out[name] = texts;
                if (anyPad) out[std::string(name) + "Pad"] = pads;
            } else if constexpr (std::is_array_v<E>) {
                Json rows = Json::array();
                for (std::size_t i = 0; i < n; ++i) rows.push_back(ArrayJson<E>(p + i * sizeof(E), d + i * sizeof(E)));
                out[name] = rows;
            } else {
                out[name] = ArrayJson<F>(p, d);
            }
        }
    }

    // Elements up to the last one that differs from the new scenario's.
    template <class A>
    static Json ArrayJson(const unsigned char* p, const unsigned char* d)
    {
        using E = std::remove_extent_t<A>;
        std::size_t n = std::extent_v<A>;
        while (n > 0 && std::memcmp(p + (n - 1) * sizeof(E), d + (n - 1) * sizeof(E), sizeof(E)) == 0) --n;
        Json a = Json::array();
        for (std::size_t i = 0; i < n; ++i) a.push_back(ScalarJson<E>(p + i * sizeof(E)));
        return a;
    }
};

template <class R>
Json RecordJson(const R& rec, const R& def)
{
    Json out = Json::object();
    JsonWriter w{reinterpret_cast<const unsigned char*>(&rec), reinterpret_cast<const unsigned char*>(&def), out};
    VisitFields(w, static_cast<const R*>(nullptr));
    return out;
}

// ---- reading ----

Message JsonError(const std::string& where, const std::string& what)
{
    return Message{"FILE WARNING", where + ": " + what};
}

template <class T>
bool JsonToInt(const Json& j, T& out)
{
    long double v;
    if (j.is_boolean()) {
        v = j.get<bool>() ? 1 : 0;
    } else if (j.is_number_integer() && !j.is_number_unsigned()) {
        v = static_cast<long double>(j.get<std::int64_t>());
    } else if (j.is_number_unsigned()) {
        v = static_cast<long double>(j.get<std::uint64_t>());
    } else if (j.is_number_float()) {
        double dv = j.get<double>();
        if (!std::isfinite(dv) || std::floor(dv) != dv) return false;
        v = dv;
    } else {
        return false;
    }
    if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
        v > static_cast<long double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(v);
    return true;
}

struct JsonReader {
    unsigned char* rec;
    const Json& in;
    std::string where;
    std::optional<Message>& error;
    std::set<std::string> known;

    template <class T>
    bool scalar(const Json& j, unsigned char* p, const std::string& at)
    {
        T v{};
        bool ok;
        if constexpr (std::is_same_v<T, float>)
            ok = JsonToFloat(j, v);
        else
            ok = JsonToInt(j, v);
        if (!ok) {
            error = JsonError(at, std::is_same_v<T, float> ? "expected a number" : "expected a whole number in range");
            return false;
        }
        std::memcpy(p, &v, sizeof v);
        return true;
    }

    bool text(const Json& j, const Json* pad, unsigned char* p, std::size_t n, const std::string& at)
    {
        if (!j.is_string()) {
            error = JsonError(at, "expected a text");
            return false;
        }
        // Text is UTF-8 in JSON and Windows-1252 in the records; what the records cannot hold is "?".
        std::string t = Text8FromUtf8(j.get<std::string>());
        if (t.size() > n) {
            error = JsonError(at, Format("text longer than %zu characters", n));
            return false;
        }
        std::memset(p, 0, n);
        std::memcpy(p, t.data(), t.size());
        if (pad && !(pad->is_string() && FromHex(pad->get<std::string>(), p + t.size(), n - t.size()))) {
            error = JsonError(at + "Pad", "expected hex bytes that fit the field");
            return false;
        }
        return true;
    }

    template <class A>
    bool array(const Json& j, unsigned char* p, const std::string& at)
    {
        using E = std::remove_extent_t<A>;
        if (!j.is_array() || j.size() > std::extent_v<A>) {
            error = JsonError(at, Format("expected a list of at most %zu values", std::extent_v<A>));
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!scalar<E>(j[i], p + i * sizeof(E), at + Format("[%zu]", i))) return false;
        return true;
    }

    template <class F>
    void field(const char* name, std::size_t off)
    {
        std::string key = name;
        known.insert(key);
        known.insert(key + "Pad");
        if (error) return;
        auto it = in.find(key);
        auto padIt = in.find(key + "Pad");
        if (it == in.end()) {
            if (padIt != in.end()) error = JsonError(where + "." + key + "Pad", "padding without its text");
            return;
        }
        unsigned char* p = rec + off;
        std::string at = where + "." + key;
        if constexpr (!std::is_array_v<F>) {
            scalar<F>(*it, p, at);
        } else {
            using E = std::remove_extent_t<F>;
            constexpr std::size_t n = std::extent_v<F>;
            if constexpr (std::is_same_v<E, char>) {
                text(*it, padIt == in.end() ? nullptr : &*padIt, p, n, at);
            } else if constexpr (std::is_same_v<E, std::uint8_t>) {
                if (!it->is_string() || !FromHex(it->get<std::string>(), p, n))
                    error = JsonError(at, Format("expected at most %zu hex bytes", n));
            } else if constexpr (std::is_array_v<E> && std::is_same_v<std::remove_extent_t<E>, char>) {
                constexpr std::size_t w = std::extent_v<E>;
                const Json* pads = padIt == in.end() ? nullptr : &*padIt;
                if (!it->is_array() || it->size() > n || (pads && (!pads->is_array() || pads->size() > it->size()))) {
                    error = JsonError(at, Format("expected a list of at most %zu texts", n));
                    return;
                }
                for (std::size_t i = 0; i < it->size(); ++i) {
                    const Json* pad = pads && i < pads->size() ? &(*pads)[i] : nullptr;
                    if (!text((*it)[i], pad, p + i * w, w, at + Format("[%zu]", i))) return;
                }
            } else if constexpr (std::is_array_v<E>) {
                if (!it->is_array() || it->size() > n) {
                    error = JsonError(at, Format("expected a list of at most %zu lists", n));
                    return;
                }
                for (std::size_t i = 0; i < it->size(); ++i)
                    if (!array<E>((*it)[i], p + i * sizeof(E), at + Format("[%zu]", i))) return;
            } else {
                array<F>(*it, p, at);
            }
        }
    }
};

template <class R>
std::optional<Message> ReadRecord(const Json& j, R& rec, const std::string& where)
{
    if (!j.is_object()) return JsonError(where, "expected an object");
    std::optional<Message> error;
    JsonReader r{reinterpret_cast<unsigned char*>(&rec), j, where, error, {}};
    VisitFields(r, static_cast<const R*>(nullptr));
    if (error) return error;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!r.known.count(it.key())) return JsonError(where + "." + it.key(), "unknown field");
    return std::nullopt;
}

void Pretty(const Json& j, std::string& out, int indent)
{
    std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += pad + Json(it.key()).dump() + ": ";
            Pretty(it.value(), out, indent + 2);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (j.is_array() && !j.empty()) {
        bool flat = std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
        if (flat) {
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Pretty(j[i], out, indent + 2);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else {
        out += j.dump();
    }
}

ScenarioEvent ClearedEvent()
{
    ScenarioEvent e{};
    e.kind = EventEmpty;
    return e;
}

} // namespace

Json ScenarioToJson(const Scenario& s)
{
    Scenario def;
    NewScenario(def);
    Json j = Json::object();
    j["format"] = "tallyvale-scenario";
    j["version"] = 1;
    j["initial"] = RecordJson(s.initial, def.initial);

    const ScenarioEvent cleared = ClearedEvent();
    Json events = Json::array();
    int eventCount = std::clamp(s.eventCount, 0, EventTableSize);
    for (int i = 0; i < eventCount; ++i) events.push_back(RecordJson(s.events[i], cleared));
    j["events"] = events;

    int n = s.accountCount();
    if (s.accounts.count != n) j["accountCount"] = s.accounts.count;
    Json accounts = Json::array();
    for (int i = 0; i < n; ++i) accounts.push_back(RecordJson(s.account(i), def.account(i)));
    j["accounts"] = accounts;
    // Records past the count are part of the file image; keep the ones that are not blank.
    Json others = Json::object();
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
    static const std::set<std::string> topKeys = {
        "format", "version", "initial", "events", "accountCount", "accounts", "otherAccountRecords",
        "accountTail", "groups", "titles", "slots", "fonts", "settings", "budgets"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!topKeys.count(it.key())) return JsonError(it.key(), "unknown field");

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
        s.eventCount = static_cast<int>(ev.size());
    }
    if (!j.contains("initial") || !j["initial"].contains("eventCount"))
        s.initial.eventCount = static_cast<std::int16_t>(s.eventCount);

    int n = 0;
    if (j.contains("accounts")) {
        const Json& ac = j["accounts"];
        if (!ac.is_array()) return JsonError("accounts", "expected a list");
        if (ac.size() > static_cast<std::size_t>(MaxAccounts))
            return JsonError("accounts", Format("more than %d accounts", MaxAccounts));
        n = static_cast<int>(ac.size());
        for (int i = 0; i < n; ++i) {
            s.account(i).id = static_cast<std::uint16_t>(i);
            if ((err = ReadRecord(ac[static_cast<std::size_t>(i)], s.account(i), Format("accounts[%d]", i)))) return err;
        }
    }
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
            auto r = std::from_chars(it.key().data(), it.key().data() + it.key().size(), i);
            if (r.ec != std::errc() || r.ptr != it.key().data() + it.key().size() || i < 0 || i >= MaxAccounts)
                return JsonError("otherAccountRecords." + it.key(), "expected a record position 0..49");
            if ((err = ReadRecord(it.value(), s.account(i), "otherAccountRecords." + it.key()))) return err;
        }
    }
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

    // Hand-written scenarios leave out the derived totals; work them out as the program would.
    if (!j.contains("initial") || !j["initial"].contains("investmentTotal")) RecomputeInitialTotals(s);
    out = s;
    return std::nullopt;
}

std::optional<Message> ScenarioFromJsonText(std::string_view text, Scenario& out)
{
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax errors: a number too large for a double (1e999) is refused as well.
        return Message{"FILE WARNING", e.what()};
    }
    return ScenarioFromJson(j, out);
}

} // namespace tv
