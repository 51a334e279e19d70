#include "engine/MoneyText.h"

#include "model/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tv {

std::string TrimNumber(const std::string& printed)
{
    std::string out;
    for (char c : printed) {
        if (c == ' ') continue;
        if (c != '$' && c != '.' && c != '-' && (c < '0' || c > '9')) break;
        out += c;
    }
    return out;
}

std::string MoneyText(const std::string& printed)
{
    std::string t = TrimNumber(printed);
    std::size_t dot = t.find('.');
    std::size_t p = dot == std::string::npos ? t.size() : dot;
    std::string integer = t.substr(0, p);
    std::string rest = t.substr(p);
    std::size_t digitsStart = (!integer.empty() && integer[0] == '-') ? 1 : 0;
    std::string out = "$" + integer.substr(0, digitsStart);
    std::string digits = integer.substr(digitsStart);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + rest;
}

std::string ShownFigure(const std::string& cell)
{
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = cell.find_last_not_of(" \t\r\n");
    const std::string t = cell.substr(first, last - first + 1);
    // [-]digits.dd and nothing else.
    std::size_t i = t[0] == '-' ? 1 : 0;
    const std::size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const bool figure = i > digits && i + 3 == t.size() && t[i] == '.' && t[i + 1] >= '0' && t[i + 1] <= '9' &&
                        t[i + 2] >= '0' && t[i + 2] <= '9';
    if (!figure) return t;
    // A residue printed "-0.00" is nothing owed: never "$-0.00".
    if (t[0] == '-' && t.find_first_of("123456789") == std::string::npos) return MoneyText(t.substr(1));
    return MoneyText(t);
}

namespace {

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A finite float times 10^decimals rounded to a whole number of units, half to even, as printf
// rounds the exact binary value; false when the units do not fit 64 bits.
template <int Scale>
bool Units(float value, std::uint64_t& units)
{
    static_assert(Scale <= 1000);
    // Below 2^52 units a double holds |value| x Scale exactly (at most 24 significant bits times
    // 10 more), and adding then taking away 2^52 rounds it to a whole number by the nearest-even
    // rule of the arithmetic itself: nearly every amount ends here.
    constexpr double Shift = 4503599627370496.0; // 2^52
    const double scaled = std::fabs(static_cast<double>(value)) * Scale;
    if (scaled < Shift) {
        units = static_cast<std::uint64_t>((scaled + Shift) - Shift);
        return true;
    }
    // value = m x 2^e with m a whole number below 2^24.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xffu);
    const std::uint64_t m = biased == 0 ? (bits & 0x7fffffu) : ((bits & 0x7fffffu) | 0x800000u);
    const int e = (biased == 0 ? 1 : biased) - 127 - 23;
    const std::uint64_t n = m * Scale;
    if (e >= 0) {
        if (e > 29) return false;
        units = n << e;
    } else if (-e < 63) {
        const int k = -e;
        units = n >> k;
        const std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        if (rest > half || (rest == half && (units & 1))) ++units;
    } else {
        units = 0;
    }
    return true;
}

// Writes the digits of `whole` so that they end just before `end`, with a comma between groups
// of three when `grouped`; returns where they begin. Inline: every journal amount comes here.
inline char* WholeDigits(char* end, std::uint64_t whole, bool grouped)
{
    char* p = end;
    if (!grouped) {
        while (whole >= 100) {
            const std::size_t pair = static_cast<std::size_t>(whole % 100) * 2;
            whole /= 100;
            *--p = DigitPairs[pair + 1];
            *--p = DigitPairs[pair];
        }
        if (whole >= 10) {
            const std::size_t pair = static_cast<std::size_t>(whole) * 2;
            *--p = DigitPairs[pair + 1];
            *--p = DigitPairs[pair];
        } else {
            *--p = static_cast<char>('0' + whole);
        }
        return p;
    }
    auto putGroup = [&p](std::uint32_t group) {
        p -= 4;
        p[0] = ',';
        p[1] = static_cast<char>('0' + group / 100);
        std::memcpy(p + 2, DigitPairs + (group % 100) * 2, 2);
    };
    // Groups above 2^32 in 64 bits, the rest (nearly every amount) in quicker 32-bit arithmetic.
    for (; whole > 0xffffffffu; whole /= 1000) putGroup(static_cast<std::uint32_t>(whole % 1000));
    auto w = static_cast<std::uint32_t>(whole);
    while (w >= 1000) {
        const std::uint32_t next = w / 1000;
        putGroup(w - next * 1000);
        w = next;
    }
    if (w >= 100) {
        p -= 3;
        p[0] = static_cast<char>('0' + w / 100);
        std::memcpy(p + 1, DigitPairs + (w % 100) * 2, 2);
    } else if (w >= 10) {
        p -= 2;
        std::memcpy(p, DigitPairs + w * 2, 2);
    } else {
        *--p = static_cast<char>('0' + w);
    }
    return p;
}

// "[-]digits[.decimals]" with or without thousands commas; `out` takes 64 characters. The text
// is put together backwards and moved into `out` in one fixed-size copy: it is never longer than
// 31 characters (20 digits, 6 commas, a point, 3 decimals and a sign). Inline, as every journal
// amount comes here through MoneyChars.
template <int Decimals, int Scale>
inline std::size_t FixedChars(char* out, float value, bool grouped)
{
    std::uint64_t units = 0;
    if (!Units<Scale>(value, units)) return static_cast<std::size_t>(-1);
    // A value that rounds to zero prints as 0.00, never -0.00.
    const bool negative = std::signbit(value) && units != 0;
    constexpr std::size_t Longest = 32;
    char text[48 + Longest];
    char* const end = text + 48;
    // The copy reads past the end of a short text: those bytes are zeros.
    std::memset(end, 0, Longest);
    char* p = end;
    if constexpr (Decimals == 2) {
        const std::size_t pair = static_cast<std::size_t>(units % 100) * 2;
        units /= 100;
        p -= 3;
        p[0] = '.';
        p[1] = DigitPairs[pair];
        p[2] = DigitPairs[pair + 1];
    } else if constexpr (Decimals > 0) {
        std::uint64_t part = units % Scale;
        units /= Scale;
        for (int i = 0; i < Decimals; ++i) {
            *--p = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        *--p = '.';
    }
    p = WholeDigits(p, units, grouped);
    if (negative) *--p = '-';
    const std::size_t len = static_cast<std::size_t>(end - p);
    std::memcpy(out, p, Longest);
    out[len] = '\0';
    return len;
}

std::size_t FixedCharsAny(char* out, float value, int decimals, bool grouped)
{
    switch (decimals) {
    case 0: return FixedChars<0, 1>(out, value, grouped);
    case 1: return FixedChars<1, 10>(out, value, grouped);
    case 2: return FixedChars<2, 100>(out, value, grouped);
    case 3: return FixedChars<3, 1000>(out, value, grouped);
    default: return static_cast<std::size_t>(-1);
    }
}

} // namespace

std::size_t FixedText(char* out, float value, int decimals)
{
    if (std::isfinite(value)) {
        const std::size_t len = FixedCharsAny(out, value, decimals, false);
        if (len != static_cast<std::size_t>(-1)) return len;
    }
    return static_cast<std::size_t>(std::snprintf(out, 64, "%.*f", decimals, static_cast<double>(value)));
}

std::size_t MoneyChars(char* out, float amount)
{
    if (std::isfinite(amount)) {
        out[0] = '$';
        const std::size_t len = FixedChars<2, 100>(out + 1, amount, true);
        if (len != static_cast<std::size_t>(-1)) return len + 1;
    }
    char printed[64];
    FixedText(printed, amount, 2);
    const std::string money = MoneyText(printed);
    const std::size_t len = money.size() < 63 ? money.size() : 63;
    std::memcpy(out, money.data(), len);
    out[len] = '\0';
    return len;
}

std::string Money13(float amount)
{
    char money[64];
    return std::string(money, MoneyChars(money, amount));
}

std::string Money11(float amount)
{
    return Money13(amount);
}

std::string RateText(const std::string& prefix, float rate)
{
    return prefix + TrimNumber(Format("%-7.2f", static_cast<double>(rate))) + "%";
}

} // namespace tv
