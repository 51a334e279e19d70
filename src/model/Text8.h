// The one 8-bit text encoding of scenario files: Windows-1252 (Latin-1 with printable characters
// in 0x80..0x9F). Every text field of the records holds it; text crosses into and out of the
// program (dialogs, lists, JSON, imports, exports, printing) through these conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// Windows-1252 bytes to UTF-8. The five byte values Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) pass through as the Latin-1 control characters of the same number.
std::string Utf8FromText8(std::string_view text8);

// UTF-8 to Windows-1252. A character the encoding cannot hold, and every malformed UTF-8 byte,
// becomes '?'. When maxBytes is given the result is cut to at most that many bytes; as every
// character is one byte the cut never splits one.
std::string Text8FromUtf8(std::string_view utf8, std::size_t maxBytes = std::string::npos);

// The Windows-1252 byte for a Unicode code point, or 0 when it has none (and for 0 itself).
unsigned char Text8FromCodePoint(char32_t codePoint);

// Appends the UTF-8 bytes of a Unicode code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// The Unicode code point of a Windows-1252 byte.
char32_t CodePointFromText8(unsigned char byte);

} // namespace tv
