/*
 * Supplies the value codecs and the printer that the record templates in RecordJson.h build on:
 * floats that read back to the same bits, bytes as lowercase hex, fixed text fields split into
 * text and trailing padding, the shape of error messages, and indented output. Each writer here is
 * undone by a reader: FloatToJson by JsonToFloat, Hex and TrimmedHex by FromHex, and TextJson by
 * JsonReader::text.
 */
#include "model/RecordJson.h"

#include "model/Text8.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace tv::json {
namespace {

// The one NaN bit pattern written as plain "NaN", and the one produced when "NaN" is read; any
// other NaN is written with its own bits after "NaN:0x".
constexpr std::uint32_t QuietNanBits = 0x7fc00000u;

} // namespace

Json FloatToJson(float f)
{
    std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    if (std::isnan(f)) return bits == QuietNanBits ? Json("NaN") : Json(Format("NaN:0x%08x", bits));
    if (std::isinf(f)) return Json(f > 0 ? "Infinity" : "-Infinity");
    // The shortest text for the float, read as a double and narrowed, is checked against the
    // reader's own path; the rare value that would round differently is written as its exact
    // double instead.
    char buf[64];
    // Example: 0.1f gives "0.1", and the double 0.1 narrows back to 0.1f, so 0.1 is written
    // instead of 0.10000000149011612. Narrowing a parsed double, rather than parsing as a float,
    // matches what JsonToFloat does.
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
    // Only the exact form FloatToJson writes is accepted: "NaN:0x" followed by eight hex digits,
    // all of which must parse.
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
    // Fewer hex bytes than n are allowed because the buffer is zeroed first, so the missing tail
    // reads as the zeros TrimmedHex dropped and an empty string gives all zeros. A bad digit
    // returns false with the buffer partly written.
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

void TextJson(Json& out, const std::string& name, const unsigned char* p, std::size_t n)
{
    // The pad starts at the terminating NUL itself, so a field holding 'A','B',0,0,5,0 gives text
    // "AB" and pad "000005"; a field with only zeros after its text, or with no NUL at all, gets
    // no Pad key.
    std::size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    out[name] = Utf8FromText8(std::string_view(reinterpret_cast<const char*>(p), len));
    std::string pad = TrimmedHex(p + len, n - len);
    if (!pad.empty()) out[name + "Pad"] = pad;
}

Message JsonError(const std::string& where, const std::string& what)
{
    return Message{"FILE WARNING", where + ": " + what};
}

void Pretty(const Json& j, std::string& out, int indent)
{
    std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    // Empty objects and arrays fall through to dump() and print as {} and []. A nested value
    // starts on the line of its key, and its closing bracket is indented by indent.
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
        // Arrays of plain values stay on one line, such as [1, 2, 3]; an array holding any object
        // or array puts each element on its own line.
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

} // namespace tv::json
