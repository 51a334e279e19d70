// Qt's strings and the program's 8-bit text (Windows-1252): every text that goes from a record to
// the screen, a page or an image, or from a field back into a record, passes through these.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace tv::render {

// Windows-1252 bytes, up to the first NUL, as a QString.
QString QtFromText8(std::string_view text8);

// A QString as Windows-1252 ('?' for what it cannot hold), cut to at most maxBytes bytes.
std::string Text8FromQt(const QString& text, std::size_t maxBytes = std::string::npos);

} // namespace tv::render
