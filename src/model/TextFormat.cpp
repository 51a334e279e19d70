#include "model/TextFormat.h"

#include "model/ShortCopy.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tv {

namespace {

// Widths and precisions beyond these go to vsnprintf, which knows its own limits.
constexpr int MaxWidth = 4096;
constexpr int MaxPrecision = 60;

// The text gathered so far: `count` is what vsnprintf would return, `out` keeps what fits
// (room for size - 1 characters and the closing NUL).
struct Output {
    char* out;
    std::size_t room;
    std::size_t count = 0;

    Output(char* o, std::size_t size) : out(o), room(size > 0 ? size - 1 : 0) {}

    void put(const char* text, std::size_t n)
    {
        if (n <= room - (count < room ? count : room)) CopyShort(out + count, text, n);
        else if (count < room) std::memcpy(out + count, text, room - count);
        count += n;
    }
    void fill(char c, std::size_t n)
    {
        const std::size_t left = room - (count < room ? count : room);
        if (left) std::memset(out + count, c, n < left ? n : left);
        count += n;
    }
    void finish(std::size_t size)
    {
        if (size > 0) out[count < room ? count : room] = '\0';
    }
};

struct Conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
};

// A field: `sign` (none or '-') then `body`, padded to the width. Zero padding goes between the
// sign and the digits, as printf puts it.
inline void PutField(Output& o, const Conversion& conv, bool negative, const char* body, std::size_t bodySize)
{
    const std::size_t size = bodySize + (negative ? 1 : 0);
    const std::size_t pad = static_cast<std::size_t>(conv.width) > size ? static_cast<std::size_t>(conv.width) - size : 0;
    if (pad && !conv.left && !conv.zero) o.fill(' ', pad);
    if (negative) o.put("-", 1);
    if (pad && !conv.left && conv.zero) o.fill('0', pad);
    o.put(body, bodySize);
    if (pad && conv.left) o.fill(' ', pad);
}

// Reads a whole number; false when it passes the limit.
inline bool ReadNumber(const char*& p, int limit, int& value)
{
    value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > limit) return false;
    }
    return true;
}

// The fast path. Returns false when the format or an argument needs printf itself; what it
// wrote is then of no use.
bool FormatFast(Output& o, const char* fmt, va_list args)
{
    const char* p = fmt;
    for (;;) {
        const char* percent = strchrnul(p, '%');
        o.put(p, static_cast<std::size_t>(percent - p));
        if (!*percent) return true;
        p = percent + 1;
        if (*p == '%') {
            o.put("%", 1);
            ++p;
            continue;
        }
        Conversion conv;
        for (;; ++p) {
            if (*p == '-') conv.left = true;
            else if (*p == '0') conv.zero = true;
            else break;
        }
        if (!ReadNumber(p, MaxWidth, conv.width)) return false;
        if (*p == '.') {
            ++p;
            if (!ReadNumber(p, MaxPrecision, conv.precision)) return false;
        }
        const char conversion = *p++;
        switch (conversion) {
        case 's': {
            // '0' with %s is undefined; printf decides what it prints.
            if (conv.zero) return false;
            const char* text = va_arg(args, const char*);
            if (!text) return false;
            const std::size_t n = conv.precision < 0 ? std::strlen(text)
                                                     : strnlen(text, static_cast<std::size_t>(conv.precision));
            PutField(o, conv, false, text, n);
            break;
        }
        case 'd':
        case 'i':
        case 'u': {
            if (conv.precision >= 0) return false;
            char digits[16];
            bool negative = false;
            unsigned magnitude = 0;
            if (conversion == 'u') {
                magnitude = va_arg(args, unsigned);
            } else {
                const int value = va_arg(args, int);
                negative = value < 0;
                // The most negative int has no positive int: take the magnitude as unsigned.
                magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            }
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude);
            PutField(o, conv, negative, digits, static_cast<std::size_t>(r.ptr - digits));
            break;
        }
        case 'f': {
            const double value = va_arg(args, double);
            if (!std::isfinite(value)) return false;
            // The largest double has 309 digits before the point.
            char digits[320 + MaxPrecision];
            const int precision = conv.precision < 0 ? 6 : conv.precision;
            const std::to_chars_result r =
                std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, precision);
            if (r.ec != std::errc{}) return false;
            PutField(o, conv, std::signbit(value), digits, static_cast<std::size_t>(r.ptr - digits));
            break;
        }
        default:
            return false;
        }
    }
}

} // namespace

int FormatText(char* out, std::size_t size, const char* fmt, va_list args)
{
    va_list again;
    va_copy(again, args);
    Output o(out, size);
    int n = 0;
    if (FormatFast(o, fmt, args)) {
        o.finish(size);
        n = static_cast<int>(o.count);
    } else {
        n = std::vsnprintf(out, size, fmt, again);
    }
    va_end(again);
    return n;
}

} // namespace tv
