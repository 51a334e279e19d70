/*
 * Builds printf-style strings through FormatText, trying a 256-byte stack buffer before a heap
 * buffer of the exact size.
 */
#include "model/Text.h"

#include "model/TextFormat.h"

#include <cstdarg>
#include <vector>

namespace tv {

std::string Format(const char* fmt, ...)
{
    char small[256];
    va_list args;
    va_start(args, fmt);
    int n = FormatText(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    // The first pass used up the va_list, so it is started again.
    va_start(args, fmt);
    FormatText(big.data(), big.size(), fmt, args);
    va_end(args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

} // namespace tv
