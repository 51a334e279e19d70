/*
 * Converts between Windows-1252 bytes and Unicode: a byte maps to a code point through the High
 * table for 0x80..0x9F and as itself otherwise, and UTF-8 is built or decoded around that mapping.
 * Text8FromUtf8 decodes each UTF-8 sequence by hand, checks it, then maps it back with
 * Text8FromCodePoint, putting '?' where no byte fits.
 */
#include "model/Text8.h"

#include <array>

namespace tv {

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five that Windows-1252 leaves undefined.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

// Picks 1 to 4 bytes by range; e.g. 0xE9 is below 0x800, so it gives 0xC0|3 = 0xC3 and 0x80|0x29 =
// 0xA9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t CodePointFromText8(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0 && High[byte - 0x80] != 0) return High[byte - 0x80];
    return byte;
}

unsigned char Text8FromCodePoint(char32_t cp)
{
    // A return of 0 thus means both NUL and no byte; Text8FromUtf8 tells them apart by the code
    // point.
    if (cp == 0) return 0;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] == cp) return static_cast<unsigned char>(0x80 + i);
    // The undefined bytes come back as themselves, so any byte survives a round trip.
    if (cp >= 0x80 && cp < 0xA0 && High[cp - 0x80] == 0) return static_cast<unsigned char>(cp);
    return 0;
}

std::string Utf8FromText8(std::string_view text8)
{
    std::string out;
    out.reserve(text8.size());
    for (char c : text8) AppendUtf8(out, CodePointFromText8(static_cast<unsigned char>(c)));
    return out;
}

std::string Text8FromUtf8(std::string_view utf8, std::size_t maxBytes)
{
    std::string out;
    std::size_t i = 0;
    // Each pass adds exactly one byte, so checking the size per character keeps out within
    // maxBytes.
    while (i < utf8.size() && out.size() < maxBytes) {
        auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t len = 0;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        // len stays 0 for a stray continuation byte or a lead byte of 0xF8 and above, and a
        // sequence running past the end fails too; either way one byte becomes '?' and decoding
        // resumes at the next byte.
        bool ok = len > 0 && i + len <= utf8.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are malformed.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Least[len] is the smallest code point that needs len bytes; e.g. C0 80 decodes to 0,
        // below 0x80, so it is refused.
        if (ok && (cp < Least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        unsigned char byte = Text8FromCodePoint(cp);
        // A code point with no Windows-1252 byte comes back as 0 and becomes '?', while a real NUL
        // passes through.
        out += (byte == 0 && cp != 0) ? '?' : static_cast<char>(byte);
        i += len;
    }
    return out;
}

} // namespace tv
