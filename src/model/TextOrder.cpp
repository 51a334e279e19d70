#include "model/TextOrder.h"

#include <algorithm>
#include <cctype>

namespace tv {

unsigned char SortLetter(unsigned char c)
{
    if (c < 0x80) return static_cast<unsigned char>(std::tolower(c));
    switch (c) {
    case 0x8A: case 0x9A: return 's';             // Š š
    case 0x8C: case 0x9C: return 'o';             // Œ œ
    case 0x8E: case 0x9E: return 'z';             // Ž ž
    case 0x9F: case 0xDD: case 0xFD: case 0xFF: return 'y'; // Ÿ Ý ý ÿ
    case 0xC7: case 0xE7: return 'c';             // Ç ç
    case 0xD0: case 0xF0: return 'd';             // Ð ð
    case 0xD1: case 0xF1: return 'n';             // Ñ ñ
    case 0xD8: case 0xF8: return 'o';             // Ø ø
    case 0xDE: case 0xFE: return 't';             // Þ þ
    case 0xDF: return 's';                        // ß
    default: break;
    }
    // The Latin-1 letter blocks repeat for capitals (0xC0..) and small letters (0xE0..).
    const unsigned char small = c >= 0xC0 && c <= 0xDE ? static_cast<unsigned char>(c + 0x20) : c;
    if (small >= 0xE0 && small <= 0xE6) return 'a';
    if (small >= 0xE8 && small <= 0xEB) return 'e';
    if (small >= 0xEC && small <= 0xEF) return 'i';
    if (small >= 0xF2 && small <= 0xF6) return 'o';
    if (small >= 0xF9 && small <= 0xFC) return 'u';
    return c;
}

int CompareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = SortLetter(static_cast<unsigned char>(a[i]));
        const int y = SortLetter(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // The same letters: the plain spelling first, then case-blind byte order.
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
    }
    return 0;
}

} // namespace tv
