// Single-byte code pages of exports (Central European, Cyrillic, Greek, Baltic ...) read through
// the C library's iconv, and UTF-8 names turned into the records' 8-bit Windows-1252 text with
// close letters in place of characters it cannot hold ("Č" becomes "C", "Ł" becomes "L").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// A code page by the name iconv knows it ("WINDOWS-1250", "ISO-8859-2", "KOI8-R" ...).
struct CodePage {
    const char* name;      // as shown and remembered ("Windows-1250")
    const char* iconvName; // as iconv and uchardet spell it ("WINDOWS-1250")
};

// Every single-byte code page the detector can report, apart from Windows-1252 and Latin-1.
const std::vector<CodePage>& SingleByteCodePages();

// The index in SingleByteCodePages() of a name ("windows-1250", "cp1250", "iso-8859-2" ...).
std::optional<int> CodePageFromName(std::string_view name);

// The bytes of a code page as UTF-8; bytes the code page leaves undefined become U+FFFD.
std::string DecodeCodePage(std::string_view bytes, const CodePage& page);

// UTF-8 text as Windows-1252, a character it lacks replaced by its transliteration, "?" when
// there is none. Cut to at most maxBytes when given.
std::string Text8Transliterated(std::string_view utf8, std::size_t maxBytes = std::string::npos);

} // namespace tv
