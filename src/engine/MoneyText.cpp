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

// ".dd" of the last two digits of `units` written just before `end`; `units` keeps the rest.
char* TwoDecimals(char* end, std::uint64_t& units)
{
    const std::size_t pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    end -= 3;
    end[0] = '.';
    end[1] = DigitPairs[pair];
    end[2] = DigitPairs[pair + 1];
    return end;
}

// A number's text put together backwards, ending at `end`, then moved out in one fixed-size
// copy: no number written here is longer than 32 characters ("$", a sign, 20 digits, 6 commas,
// a point and up to 3 decimals).
struct Backwards {
    static constexpr std::size_t Longest = 32;
    char text[48 + Longest];
    char* const end = text + 48;
    Backwards() { std::memset(end, 0, Longest); }
    // Moves the text from `begin` into `out` (which takes 64 characters) with its NUL.
    std::size_t moveOut(char* out, const char* begin) const
    {
        const auto len = static_cast<std::size_t>(end - begin);
        std::memcpy(out, begin, Longest);
        out[len] = '\0';
        return len;
    }
};

// "[-]digits[.decimals]" with or without thousands commas; `out` takes 64 characters.
template <int Decimals, int Scale>
std::size_t FixedChars(char* out, float value, bool grouped)
{
    std::uint64_t units = 0;
    if (!Units<Scale>(value, units)) return static_cast<std::size_t>(-1);
    Backwards b;
    char* p = b.end;
    if constexpr (Decimals == 2) {
        p = TwoDecimals(p, units);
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
    if (std::signbit(value)) *--p = '-';
    return b.moveOut(out, p);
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

namespace {

// The cents of |amount| rounded half to even, as Units<100>. Below 2^52 cents a double holds the
// product exactly (24 significant bits times 100), and adding then taking away 2^52 rounds it to a
// whole number by the nearest-even rule of the arithmetic itself.
bool Cents(float amount, std::uint64_t& units)
{
    constexpr double Shift = 4503599627370496.0; // 2^52
    const double scaled = std::fabs(static_cast<double>(amount)) * 100.0;
    if (!(scaled < Shift)) return Units<100>(amount, units);
    units = static_cast<std::uint64_t>((scaled + Shift) - Shift);
    return true;
}

} // namespace

std::size_t MoneyChars(char* out, float amount)
{
    std::uint64_t units = 0;
    if (std::isfinite(amount) && Cents(amount, units)) {
        Backwards b;
        char* p = TwoDecimals(b.end, units);
        p = WholeDigits(p, units, true);
        if (std::signbit(amount)) *--p = '-';
        *--p = '$';
        return b.moveOut(out, p);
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
