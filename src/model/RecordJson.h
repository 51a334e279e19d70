// Scenario records in JSON, field by field, as the text form writes them: the names of the
// stored fields (RecordFields.h), floats as the shortest text that reads back to the same bits
// (NaN and infinities as strings), text up to its NUL with "<field>Pad" holding the bytes after
// it, spare bytes as hex, arrays without their trailing elements equal to a default record's.
// Shared by both versions of the text form; RecordDelta writes only what differs from a base.
#pragma once

#include "model/Message.h"
#include "model/RecordFields.h"
#include "model/Text.h"
#include "model/Text8.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace tv::json {

using Json = nlohmann::ordered_json;

Json FloatToJson(float f);
bool JsonToFloat(const Json& j, float& out);
std::string Hex(const unsigned char* p, std::size_t n);
bool FromHex(const std::string& s, unsigned char* p, std::size_t n);
// Bytes as hex with trailing zero bytes dropped.
std::string TrimmedHex(const unsigned char* p, std::size_t n);
void TextJson(Json& out, const std::string& name, const unsigned char* p, std::size_t n);
Message JsonError(const std::string& where, const std::string& what);
// Indented text, one line per field, short arrays on one line.
void Pretty(const Json& j, std::string& out, int indent);

// ---- writing ----

template <class T>
Json ScalarJson(const unsigned char* p)
{
    // The bytes are copied out with memcpy because the records are packed and a reference to the
    // member could be misaligned. Floats go through FloatToJson, and every other type becomes a
    // plain JSON value.
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::is_same_v<T, float>)
        return FloatToJson(v);
    else
        return Json(v);
}

// One visitor pass over a record: rec is the record being written, def is the same record type
// used as the reference for trimming, and out collects the keys. Only array elements are compared
// with def; scalars and text are always written in full.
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
                // A std::uint8_t array is raw bytes, written as hex with its trailing zero bytes
                // dropped and never compared with def.
                out[name] = TrimmedHex(p, n);
            } else if constexpr (std::is_array_v<E> && std::is_same_v<std::remove_extent_t<E>, char>) {
                // An array of fixed-width texts gives a list of texts plus, only when some element
                // has padding, a parallel "<name>Pad" list with "" for elements without any; every
                // element is written and none is trimmed.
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
                // An array of arrays keeps all its rows, each trimmed against the matching row of
                // def, so a row equal to the default shows as [].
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
        // For example, rec {5,0,0} against def {0,0,0} gives [5], {0,0,7} gives [0,0,7], and a
        // copy of def gives []. Elements are compared as bytes, so float 0.0 and -0.0 differ. The
        // reader writes only the listed elements, so the trimmed ones come back only when reading
        // into a record that already holds def's values.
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
    // For arrays to round-trip, def must be the same record of a new scenario; the VisitFields
    // overload is picked by the type of the null pointer.
    Json out = Json::object();
    JsonWriter w{reinterpret_cast<const unsigned char*>(&rec), reinterpret_cast<const unsigned char*>(&def), out};
    VisitFields(w, static_cast<const R*>(nullptr));
    return out;
}

template <class T>
bool JsonToInt(const Json& j, T& out)
{
    // A boolean gives 0 or 1, and a float is accepted only when whole, so 3.0 reads as 3 while 3.5
    // and NaN are refused. The value must then fit T, so -1 or 300 fail for std::uint8_t, and
    // nothing is written on failure.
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
    // Error paths are built from where, as in "<where>.name[2]". error is the caller's slot and is
    // set at most once, since field stops once it is set. known gathers every field name and its
    // Pad name for the unknown-key check.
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
        // On failure nothing is copied, so the field keeps its previous bytes.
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
        // The limit applies to the converted Windows-1252 bytes, not the UTF-8 length, and a text
        // of exactly n bytes leaves no NUL, so its pad can then only be empty.
        if (t.size() > n) {
            error = JsonError(at, Format("text longer than %zu characters", n));
            return false;
        }
        // Without a pad the bytes after the text are zero; a pad is written from the text's end,
        // the same place TextJson took it from, so the NUL position is part of the pad.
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
        // A shorter list writes only its first elements and leaves the rest of the record's array
        // as it was, which is how elements trimmed by ArrayJson are restored from the record being
        // read into.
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
        // Both names are registered before the early return, so the unknown-key check still knows
        // every field after an error.
        known.insert(key);
        known.insert(key + "Pad");
        if (error) return;
        auto it = in.find(key);
        auto padIt = in.find(key + "Pad");
        // A missing key leaves the field untouched, which lets a delta be read over its base; a
        // Pad key without its text is an error.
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
                // The pad list may be shorter than the text list but not longer, and record
                // elements past the end of the list keep their previous bytes.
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
    // Returns the first error in field order, then the first key that names no field; in either
    // case rec may already hold some fields taken from j.
    if (!j.is_object()) return JsonError(where, "expected an object");
    std::optional<Message> error;
    JsonReader r{reinterpret_cast<unsigned char*>(&rec), j, where, error, {}};
    VisitFields(r, static_cast<const R*>(nullptr));
    if (error) return error;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!r.known.count(it.key())) return JsonError(where + "." + it.key(), "unknown field");
    return std::nullopt;
}

// The fields of `rec` whose bytes differ from `base`'s, written as RecordJson writes them; read
// back with ReadRecord over `base`.
struct FieldDiffer {
    const unsigned char* a;
    const unsigned char* b;
    std::set<std::string> names;
    template <class F>
    void field(const char* name, std::size_t off)
    {
        // Compares the whole field, including the padding after a text's NUL, so a change only in
        // those bytes still marks the field.
        if (std::memcmp(a + off, b + off, sizeof(F)) != 0) names.insert(name);
    }
};

template <class R>
Json RecordDelta(const R& rec, const R& base)
{
    FieldDiffer d{reinterpret_cast<const unsigned char*>(&rec), reinterpret_cast<const unsigned char*>(&base), {}};
    VisitFields(d, static_cast<const R*>(nullptr));
    // The full JSON is written against base, so arrays in the delta are trimmed where they match
    // base, not where they match a new scenario.
    Json all = RecordJson(rec, base);
    Json out = Json::object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        std::string key = it.key();
        // A "<field>Pad" key is kept together with its text field, so namePad is kept whenever
        // name's bytes differ, even when only the text changed.
        std::string field = key.size() > 3 && key.ends_with("Pad") && !d.names.count(key) ? key.substr(0, key.size() - 3) : key;
        if (d.names.count(field)) out[key] = it.value();
    }
    return out;
}

} // namespace tv::json
