#include "model/ImportEncoding.h"

#include "model/Text8.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <locale.h>
#include <functional>
#include <map>

namespace tv {

namespace {

std::string Folded(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c == '-' || c == '_' || c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// Converts with iconv; on a byte sequence it cannot convert, `onBad` decides what to append and
// how many input bytes to skip. Returns nothing when iconv lacks one of the encodings.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, const char* bad)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::string buffer(4 * in.size() + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: one byte that does not convert.
        out += bad;
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    return out;
}

// The two locales transliteration is tried in, made once: making one reads the system's locale
// files, which cost more than the conversion itself. Never changed after, so any thread may use them.
locale_t TransliterationLocale(bool utf8)
{
    static const locale_t cUtf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return utf8 ? cUtf8 : c;
}

// One character's transliteration in the given locale, or "" when there is none.
std::string TransliterateIn(locale_t loc, std::string_view character)
{
    if (!loc) return {};
    locale_t previous = uselocale(loc);
    std::optional<std::string> r = Convert("WINDOWS-1252//TRANSLIT", "UTF-8", character, "?");
    uselocale(previous);
    if (!r || r->empty() || r->find('?') != std::string::npos) return {};
    return *r;
}

} // namespace

const std::vector<CodePage>& SingleByteCodePages()
{
    static const std::vector<CodePage> pages = {
        {"Windows-1250", "WINDOWS-1250"}, {"Windows-1251", "WINDOWS-1251"}, {"Windows-1253", "WINDOWS-1253"},
        {"Windows-1254", "WINDOWS-1254"}, {"Windows-1255", "WINDOWS-1255"}, {"Windows-1256", "WINDOWS-1256"},
        {"Windows-1257", "WINDOWS-1257"}, {"Windows-1258", "WINDOWS-1258"}, {"ISO-8859-2", "ISO-8859-2"},
        {"ISO-8859-3", "ISO-8859-3"},     {"ISO-8859-4", "ISO-8859-4"},     {"ISO-8859-5", "ISO-8859-5"},
        {"ISO-8859-6", "ISO-8859-6"},     {"ISO-8859-7", "ISO-8859-7"},     {"ISO-8859-8", "ISO-8859-8"},
        {"ISO-8859-9", "ISO-8859-9"},     {"ISO-8859-10", "ISO-8859-10"},   {"ISO-8859-11", "ISO-8859-11"},
        {"ISO-8859-13", "ISO-8859-13"},   {"ISO-8859-15", "ISO-8859-15"},   {"ISO-8859-16", "ISO-8859-16"},
        {"KOI8-R", "KOI8-R"},             {"KOI8-U", "KOI8-U"},             {"IBM852", "IBM852"},
        {"IBM855", "IBM855"},             {"IBM866", "IBM866"},             {"CP737", "CP737"},
        {"Mac-Cyrillic", "MAC-CYRILLIC"}, {"Mac-CentralEurope", "MAC-CENTRALEUROPE"},
        {"TIS-620", "TIS-620"},           {"VISCII", "VISCII"},
        {"Georgian-Academy", "GEORGIAN-ACADEMY"}, {"Georgian-PS", "GEORGIAN-PS"},
    };
    return pages;
}

std::optional<int> CodePageFromName(std::string_view name)
{
    std::string n = Folded(name);
    if (n.rfind("CP125", 0) == 0) n = "WINDOWS" + n.substr(2);
    if (n == "MACCENTRALEUROPE" || n == "MACCE") n = "MACCENTRALEUROPE";
    const auto& pages = SingleByteCodePages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (Folded(pages[i].iconvName) == n || Folded(pages[i].name) == n) return static_cast<int>(i);
    return std::nullopt;
}

std::string DecodeCodePage(std::string_view bytes, const CodePage& page)
{
    if (auto text = Convert("UTF-8", page.iconvName, bytes, "\xEF\xBF\xBD")) return *text;
    return Utf8FromText8(bytes); // iconv without this code page: read as the program's own
}

std::string Text8Transliterated(std::string_view utf8, std::size_t maxBytes)
{
    std::string out;
    std::map<std::string, std::string, std::less<>> seen;
    for (std::size_t i = 0; i < utf8.size() && out.size() < maxBytes;) {
        auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + len > utf8.size()) len = 1;
        std::string_view character = utf8.substr(i, len);
        i += len;
        std::string one = Text8FromUtf8(character);
        if (one != "?" || character == "?") {
            out += one;
            continue;
        }
        // A byte that begins no character, or a character cut short, has no transliteration.
        bool whole = len > 1;
        for (std::size_t k = 1; k < len; ++k) whole = whole && (static_cast<unsigned char>(character[k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            continue;
        }
        // The locales differ in what they know: C.UTF-8 folds accented Latin letters, the C
        // locale has tables for some other scripts. A name repeats its letters: each is looked up once.
        auto known = seen.find(character);
        if (known == seen.end()) {
            std::string close = TransliterateIn(TransliterationLocale(true), character);
            if (close.empty()) close = TransliterateIn(TransliterationLocale(false), character);
            known = seen.emplace(std::string(character), close.empty() ? "?" : close).first;
        }
        out += known->second;
    }
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

} // namespace tv
