/*
 * Converts between QString and the program's 8-bit text. On the way in each byte is mapped to one
 * UTF-16 unit, and on the way out the text goes through UTF-8 and is cut to maxBytes.
 */
#include "render/QtText8.h"

#include "model/Text8.h"

namespace tv::render {

QString QtFromText8(std::string_view text8)
{
    if (auto nul = text8.find('\0'); nul != std::string_view::npos) text8 = text8.substr(0, nul);
    QString out;
    out.reserve(static_cast<qsizetype>(text8.size()));
    for (char c : text8) out += QChar(static_cast<char16_t>(CodePointFromText8(static_cast<unsigned char>(c))));
    return out;
}

std::string Text8FromQt(const QString& text, std::size_t maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    return Text8FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), maxBytes);
}

} // namespace tv::render
