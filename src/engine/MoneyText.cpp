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

std::size_t FixedText(char* out, float value, int decimals)
{
    static const std::uint64_t scales[] = {1, 10, 100, 1000};
    if (decimals < 0 || decimals > 3 || !std::isfinite(value))
        return static_cast<std::size_t>(std::snprintf(out, 64, "%.*f", decimals, static_cast<double>(value)));
    // value = m x 2^e with m a whole number below 2^24; value x 10^d is rounded to a whole number
    // of units, half to even, as printf rounds the exact binary value.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xffu);
    const std::uint64_t m = biased == 0 ? (bits & 0x7fffffu) : ((bits & 0x7fffffu) | 0x800000u);
    const int e = (biased == 0 ? 1 : biased) - 127 - 23;
    const std::uint64_t scale = scales[decimals];
    const std::uint64_t n = m * scale;
    std::uint64_t units = 0;
    if (e >= 0) {
        if (e > 29) return static_cast<std::size_t>(std::snprintf(out, 64, "%.*f", decimals, static_cast<double>(value)));
        units = n << e;
    } else if (-e < 63) {
        const int k = -e;
        units = n >> k;
        const std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        if (rest > half || (rest == half && (units & 1))) ++units;
    }
    char digits[32];
    int count = 0;
    std::uint64_t whole = units / scale;
    std::uint64_t part = units % scale;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    std::size_t len = 0;
    if (std::signbit(value)) out[len++] = '-';
    while (count) out[len++] = digits[--count];
    if (decimals > 0) {
        out[len++] = '.';
        for (int i = decimals - 1; i >= 0; --i) {
            out[len + static_cast<std::size_t>(i)] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        len += static_cast<std::size_t>(decimals);
    }
    out[len] = '\0';
    return len;
}

std::string Money13(float amount)
{
    char printed[64];
    const std::size_t len = FixedText(printed, amount, 2);
    if (!std::isfinite(amount)) return MoneyText(printed);
    // printed is [-]digits.dd: insert the commas directly.
    char money[96];
    std::size_t n = 0;
    money[n++] = '$';
    std::size_t i = 0;
    if (printed[0] == '-') money[n++] = printed[i++];
    const std::size_t dot = len - 3;
    for (std::size_t d = i; d < dot; ++d) {
        if (d > i && (dot - d) % 3 == 0) money[n++] = ',';
        money[n++] = printed[d];
    }
    for (std::size_t d = dot; d < len; ++d) money[n++] = printed[d];
    return std::string(money, n);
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
