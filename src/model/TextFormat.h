// printf-style formatting of the program's texts without the cost of vsnprintf.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace tv {

// Formats like std::vsnprintf(out, size, fmt, args) and returns the same count, with the same
// text in `out` (cut at size - 1 characters and NUL-terminated when size > 0). The conversions
// the program's texts use are done here: %s, %d, %i, %u and %f with the flags '-' and '0', a
// width and a precision, and %%. A format holding anything else (another flag or conversion, '*',
// a length modifier), a null %s or a %f that is not a finite number is handed to std::vsnprintf
// whole, so any format gives printf's text. The text holds no NUL before its end unless printf
// itself would put one there (%c of 0).
int FormatText(char* out, std::size_t size, const char* fmt, va_list args);

} // namespace tv
