/*
 * Turns the bytes of a balance export into rows of account names and amounts, and then into
 * accounts of a Scenario. AnalyseImport hands OFX and QIF data to their own readers. For other
 * files it guesses, unless the layout fixes them, the encoding, the delimiter, the lines above the
 * table, the number format, the header and the amount, name and account columns, in that order,
 * with later guesses using earlier ones. The resulting AssistantRow list carries an include flag
 * and a note per row. It goes to CreateAccountsFromRows, or to MatchUpdateRows, UpdateConflict and
 * ApplyUpdateRows when existing accounts are updated. Records are parsed with libcsv and encodings
 * detected with uchardet.
 */
#include "model/ImportAssistant.h"

#include "model/AccountRules.h"
#include "model/DelimitedImport.h"
#include "model/FieldRules.h"
#include "model/FileReplace.h"
#include "model/ImportEncoding.h"
#include "model/OfxImport.h"
#include "model/QifImport.h"
#include "model/ImportTransactions.h"
#include "model/Text.h"
#include "model/Text8.h"

#include <csv.h>
#include <uchardet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include <stdlib.h>

namespace tv {

namespace {

// Names longer than this after transliteration get the note "Name cut to 28 characters", and
// RecordName cuts them to it.
constexpr std::size_t AccountNameMax = 28;  // longest name an import gives an account
// OnField drops every field past this many in a record, so a row never holds more than 64 cells.
constexpr int MaxColumns = 64;
const char* const Caption = "Import Assistant";

// ---- UTF-8 helpers ----

// Length of the well-formed UTF-8 sequence at i, or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    // Lead bytes C2..F4 start a sequence. C0 and C1, F5 and above, stray continuation bytes and a
    // sequence cut off by the end of the text give 0. Example: E2 82 AC gives 3 with cp 0x20AC,
    // while E0 80 80 decodes below 0x800 and gives 0.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    std::size_t len = 0;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Three-byte forms below 0x800, UTF-16 surrogate code points and anything above 0x10FFFF are
    // refused.
    if ((len == 3 && cp < 0x800) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

bool IsUtf8(std::string_view s, bool* nonAscii = nullptr)
{
    // Stops at the first malformed sequence. nonAscii is only ever set to true, so the caller must
    // clear it first.
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = Utf8SequenceLength(s, i);
        if (len == 0) return false;
        if (len > 1 && nonAscii) *nonAscii = true;
        i += len;
    }
    return true;
}

// Only spaces and tabs are trimmed; line breaks and no-break spaces stay.
std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Blanks of every width become one plain blank, line breaks and other control characters too.
std::string CollapseBlanks(std::string_view s)
{
    // Works in two passes: control bytes and no-break spaces become spaces, then runs of spaces
    // shrink to one and leading and trailing ones go. Example: "  A<tab><tab>B " gives "A B".
    std::string spaced;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) { spaced += ' '; continue; }
        if (s.substr(i, 2) == "\xC2\xA0") { spaced += ' '; ++i; continue; }
        spaced += s[i];
    }
    std::string out;
    for (char c : spaced) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Cuts UTF-8 text to at most n bytes without splitting a character.
std::string CutUtf8(std::string_view s, std::size_t n)
{
    if (s.size() <= n) return std::string(s);
    std::size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut));
}

// ---- decoding ----

std::string DecodeUtf16(std::string_view bytes, bool little)
{
    std::string out;
    out.reserve(bytes.size());
    // A high surrogate is held until the next unit. A low one completes it into one code point,
    // while anything else, or the end of the input, turns it into U+FFFD. An odd last byte also
    // adds one U+FFFD.
    char32_t high = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        char32_t unit = little ? (a | (b << 8)) : ((a << 8) | b);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (high) AppendUtf8(out, 0xFFFD);
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // Example: D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low
            // surrogate without a high one becomes U+FFFD.
            AppendUtf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
            high = 0;
            continue;
        }
        if (high) AppendUtf8(out, 0xFFFD);
        high = 0;
        AppendUtf8(out, unit);
    }
    if (high || bytes.size() % 2) AppendUtf8(out, 0xFFFD);
    return out;
}

// Odd or even bytes mostly zero: UTF-16 text of mostly Latin characters without a byte-order mark.
std::optional<TextEncoding> Utf16ByZeros(std::string_view bytes)
{
    // At most the first 4096 bytes, rounded down to even, are sampled, and fewer than 4 give no
    // verdict. Example: 100 pairs with 70 zero odd bytes and 5 zero even bytes meet 700 >= 600 and
    // 50 < 100, so the text is little-endian.
    std::size_t n = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
    if (n < 4) return std::nullopt;
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < n; i += 2) {
        if (bytes[i] == 0) ++evenZeros;
        if (bytes[i + 1] == 0) ++oddZeros;
    }
    std::size_t pairs = n / 2;
    if (oddZeros * 10 >= pairs * 6 && evenZeros * 10 < pairs) return TextEncoding::Utf16Le;
    if (evenZeros * 10 >= pairs * 6 && oddZeros * 10 < pairs) return TextEncoding::Utf16Be;
    return std::nullopt;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // "\r\n", a lone "\r" and "\n" each end one line. A final break adds no empty line, and empty
    // text gives none. Example: "a\r\nb\n" gives "a" and "b". The views point into text, which
    // must outlive them.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// ---- delimiter and preamble ----

// Fields of one physical line, counting delimiters outside double quotes.
int FieldCount(std::string_view line, char delimiter)
{
    // Every quote toggles the quoted state, so a doubled quote inside a field cancels out.
    // Example: "1,5",x with a comma delimiter gives 2. Only one physical line is seen, so a quoted
    // line break is not followed.
    int n = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == delimiter && !quoted) ++n;
    }
    return n;
}

struct Shape {
    int mode = 1;  // the most common field count of at least 2
    int score = 0; // lines having it
};

// Looks at up to 400 non-blank lines, and lines of one field count for nothing. The most frequent
// count wins, and a tie goes to the larger count. With no line of 2 or more fields the score stays
// 0 and the mode 1.
Shape ShapeOf(const std::vector<std::string_view>& lines, char delimiter)
{
    std::map<int, int> counts;
    int seen = 0;
    for (auto line : lines) {
        if (Trim(line).empty()) continue;
        if (++seen > 400) break;
        int n = FieldCount(line, delimiter);
        if (n >= 2) ++counts[n];
    }
    Shape best;
    for (auto [n, c] : counts)
        if (c > best.score || (c == best.score && n > best.mode)) best = {n, c};
    return best;
}

// Ties go to the rarer delimiter: a semicolon or tab file often holds decimal commas, while a
// comma file seldom holds semicolons.
constexpr std::array<char, 4> Delimiters = {'\t', ';', '|', ','};

char GuessDelimiter(const std::vector<std::string_view>& lines)
{
    // A delimiter replaces the current choice only with a strictly higher score, so a tie keeps
    // the one earlier in Delimiters. When no delimiter splits any line, the result is a comma.
    char best = ',';
    Shape bestShape;
    for (char d : Delimiters) {
        Shape sh = ShapeOf(lines, d);
        if (sh.score > bestShape.score) {
            best = d;
            bestShape = sh;
        }
    }
    return best;
}

// Fields of a line that hold more than blanks and quotes.
int FilledCount(std::string_view line, char delimiter)
{
    // Example: "Kontoauszug;;;;" with ';' gives 1 filled field out of 5.
    int filled = 0;
    bool content = false, quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == delimiter && !quoted) {
            filled += content ? 1 : 0;
            content = false;
        } else if (c != ' ' && c != '\t') {
            content = true;
        }
    }
    return filled + (content ? 1 : 0);
}

int GuessSkip(const std::vector<std::string_view>& lines, char delimiter)
{
    // The table starts at the first of the first 400 lines that has the usual field count, fills
    // at least half of it, and is followed by a non-blank line of that count or by no line at all.
    // Without such a line, or without any line of two fields, nothing is skipped.
    Shape sh = ShapeOf(lines, delimiter);
    if (sh.score == 0) return 0;
    for (std::size_t i = 0; i < lines.size() && i < 400; ++i) {
        if (FieldCount(lines[i], delimiter) != sh.mode) continue;
        // Exports padded to the table's width ("Kontoauszug;;;;") hold their preamble in a
        // field or two: the table starts at a line that fills at least half of its fields.
        if (FilledCount(lines[i], delimiter) * 2 < sh.mode) continue;
        std::size_t next = i + 1;
        while (next < lines.size() && Trim(lines[next]).empty()) ++next;
        if (next >= lines.size() || FieldCount(lines[next], delimiter) == sh.mode) return static_cast<int>(i);
    }
    return 0;
}

// ---- CSV records through libcsv ----

struct CsvSink {
    // Complete non-blank records, at most maxRecords of them.
    std::vector<std::vector<std::string>> records;
    // Fields of the record being read.
    std::vector<std::string> current;
    // Whether a field of the current record was cut to AssistantMaxCell.
    bool cellCut = false;
    // Runs parallel to records: whether each record had a cut field.
    std::vector<bool> recordCut;
    // Set once maxRecords records are kept; every later record is dropped.
    bool full = false;
    std::size_t maxRecords = 0;
};

void OnField(void* data, std::size_t len, void* sinkPtr)
{
    auto* sink = static_cast<CsvSink*>(sinkPtr);
    // A null data pointer is taken as an empty field.
    std::string_view text(data ? static_cast<const char*>(data) : "", data ? len : 0);
    // Fields past MaxColumns are dropped without trace.
    if (sink->current.size() >= static_cast<std::size_t>(MaxColumns)) return;
    if (text.size() > AssistantMaxCell) {
        sink->cellCut = true;
        sink->current.push_back(CutUtf8(text, AssistantMaxCell));
    } else {
        sink->current.emplace_back(text);
    }
}

void OnRecord(int, void* sinkPtr)
{
    auto* sink = static_cast<CsvSink*>(sinkPtr);
    // A record whose every cell is only blanks is dropped together with its cut flag. The current
    // record and its flag are reset after every record either way.
    bool blank = std::all_of(sink->current.begin(), sink->current.end(),
                             [](const std::string& c) { return Trim(c).empty(); });
    if (!blank && !sink->full) {
        sink->records.push_back(std::move(sink->current));
        sink->recordCut.push_back(sink->cellCut);
        if (sink->records.size() >= sink->maxRecords) sink->full = true;
    }
    sink->current.clear();
    sink->cellCut = false;
}

// Makes only the space character padding for libcsv, so a tab, which may be the delimiter, is
// never trimmed from a field.
int OnlyBlankIsSpace(unsigned char c) { return c == ' ' ? 1 : 0; }

// RFC 4180 records; blank records are dropped. A quoted field may hold delimiters and line breaks.
CsvSink ParseRecords(std::string_view text, char delimiter, std::size_t maxRecords)
{
    CsvSink sink;
    sink.maxRecords = maxRecords;
    csv_parser parser;
    // On a failed init the sink comes back empty, which the caller reports as a file without a
    // table.
    if (csv_init(&parser, CSV_APPEND_NULL) != 0) return sink;
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, OnlyBlankIsSpace);
    // The parser grows its field buffer by this step at a time; its default of 128 bytes makes a
    // field of megabytes cost a quadratic number of copied bytes.
    csv_set_blk_size(&parser, 1 << 20);
    constexpr std::size_t Chunk = 1 << 16;
    // The text is fed in 64 KiB pieces, so parsing stops soon after the record limit is reached. A
    // short return from csv_parse means a parse error and ends the loop.
    for (std::size_t at = 0; at < text.size() && !sink.full; at += Chunk) {
        std::size_t n = std::min(Chunk, text.size() - at);
        if (csv_parse(&parser, text.data() + at, n, OnField, OnRecord, &sink) != n) break;
    }
    // csv_fini flushes a last record that has no line break. It is skipped once full, so no record
    // past the limit is added.
    if (!sink.full) csv_fini(&parser, OnField, OnRecord, &sink);
    csv_free(&parser);
    return sink;
}

// ---- amounts ----

struct Separators {
    char group;
    char decimal;
};

// Point, and any value not listed, gives comma grouping with a decimal point.
Separators SeparatorsOf(NumberFormat f)
{
    switch (f) {
    case NumberFormat::Comma: return {'.', ','};
    case NumberFormat::SpaceComma: return {' ', ','};
    case NumberFormat::Apostrophe: return {'\'', '.'};
    case NumberFormat::Point: break;
    }
    return {',', '.'};
}

// Wide and narrow no-break spaces, thin spaces, the minus sign and typographic apostrophes turned
// into their plain forms.
std::string PlainAmountText(std::string_view cell)
{
    // ASCII bytes are copied at once. At a non-ASCII byte the few recognized sequences are
    // replaced, and any other byte is copied alone, so other characters pass through unchanged.
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (static_cast<unsigned char>(cell[i]) < 0x80) { // most of every cell: kept as it is
            out += cell[i];
            continue;
        }
        auto rest = cell.substr(i);
        if (rest.substr(0, 2) == "\xC2\xA0") { out += ' '; ++i; }
        else if (rest.substr(0, 3) == "\xE2\x80\xAF" || rest.substr(0, 3) == "\xE2\x80\x89") { out += ' '; i += 2; }
        else if (rest.substr(0, 3) == "\xE2\x88\x92") { out += '-'; i += 2; }
        else if (rest.substr(0, 3) == "\xE2\x80\x99") { out += '\''; i += 2; }
        else out += cell[i];
    }
    return out;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Checks the text around the digits: currency signs and codes, signs and "CR"/"DR" only.
// Returns false for anything else ("%", words, dates).
bool ReadAffix(std::string_view affix, bool& negative, int& parens)
{
    // Letters gather into a word that endWord judges when a non-letter comes. DR flips the sign,
    // CR is accepted, a three-letter word all in capitals counts as a currency code, and the
    // listed signs count in any case. Example: "EUR" passes, while "eur" and "USD%" fail.
    std::string word;
    auto endWord = [&]() {
        if (word.empty()) return true;
        const std::string original = word;
        std::string upper = word;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        word.clear();
        if (upper == "DR") negative = !negative;
        if (upper == "DR" || upper == "CR") return true;
        // ISO currency codes ("EUR", "USD") and the few local signs written in letters.
        bool code = upper.size() == 3 && upper == original;
        for (const char* sign : {"FR", "KR", "RS", "R", "RM", "FT", "LEI", "ZL", "SFR"})
            if (upper == sign) code = true;
        return code;
    };
    for (std::size_t i = 0; i < affix.size(); ++i) {
        char c = affix[i];
        auto u = static_cast<unsigned char>(c);
        // Every byte at or above 0x80 takes the inner branch: it ends any word and is accepted, so
        // a multi-byte symbol passes whole.
        if (IsAsciiLetter(c) || u >= 0x80) {
            if (u >= 0x80 && !IsAsciiLetter(c)) {
                // Currency symbols (€ £ ¥ ₹ ...) and letters of other scripts stand alone.
                if (!endWord()) return false;
                continue;
            }
            word += c;
            continue;
        }
        if (!endWord()) return false;
        switch (c) {
        // Spaces, '$', '+', '.' and '*' are allowed anywhere around the digits. Each '-' flips the
        // sign, and each parenthesis is counted for the caller to check.
        case ' ': case '$': case '+': case '.': case '*': break;
        case '-': negative = !negative; break;
        case '(': case ')': ++parens; break;
        default: return false;
        }
    }
    return endWord();
}

} // namespace

const char* EncodingName(TextEncoding e)
{
    // Values from CodePageFirst on index SingleByteCodePages in order. Any value not otherwise
    // named reads as UTF-8.
    const int page = static_cast<int>(e) - static_cast<int>(TextEncoding::CodePageFirst);
    if (page >= 0 && page < static_cast<int>(SingleByteCodePages().size()))
        return SingleByteCodePages()[static_cast<std::size_t>(page)].name;
    switch (e) {
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Windows1252: return "Windows-1252";
    case TextEncoding::Utf8: break;
    default: break;
    }
    return "UTF-8";
}

std::vector<TextEncoding> AllEncodings()
{
    // The four fixed encodings come first, then one value per single-byte code page in table
    // order, the same numbering that EncodingName and DecodeImportText use.
    std::vector<TextEncoding> all = {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be,
                                     TextEncoding::Windows1252};
    for (std::size_t i = 0; i < SingleByteCodePages().size(); ++i)
        all.push_back(static_cast<TextEncoding>(static_cast<int>(TextEncoding::CodePageFirst) + static_cast<int>(i)));
    return all;
}

std::optional<TextEncoding> EncodingFromName(std::string_view name)
{
    std::string n = LowerAscii(name);
    // Case, hyphens and underscores are ignored. Example: "ISO_8859-1" becomes "iso88591" and
    // gives Windows-1252, and plain "UTF-16" means little-endian. Any other name goes unchanged to
    // CodePageFromName.
    n.erase(std::remove_if(n.begin(), n.end(), [](char c) { return c == '-' || c == '_'; }), n.end());
    if (n == "utf8") return TextEncoding::Utf8;
    if (n == "utf16le" || n == "utf16") return TextEncoding::Utf16Le;
    if (n == "utf16be") return TextEncoding::Utf16Be;
    if (n == "windows1252" || n == "cp1252" || n == "latin1" || n == "iso88591" || n == "ansi")
        return TextEncoding::Windows1252;
    if (auto page = CodePageFromName(name))
        return static_cast<TextEncoding>(static_cast<int>(TextEncoding::CodePageFirst) + *page);
    return std::nullopt;
}

const char* NumberFormatName(NumberFormat f)
{
    switch (f) {
    case NumberFormat::Comma: return "1.234,56";
    case NumberFormat::SpaceComma: return "1 234,56";
    case NumberFormat::Apostrophe: return "1'234.56";
    case NumberFormat::Point: break;
    }
    return "1,234.56";
}

std::optional<NumberFormat> NumberFormatFromName(std::string_view name)
{
    // Only the exact sample strings of NumberFormatName are recognized.
    for (NumberFormat f : {NumberFormat::Point, NumberFormat::Comma, NumberFormat::SpaceComma, NumberFormat::Apostrophe})
        if (name == NumberFormatName(f)) return f;
    return std::nullopt;
}

std::string DelimiterName(char d)
{
    switch (d) {
    case ',': return "comma";
    case ';': return "semicolon";
    case '\t': return "tab";
    case '|': return "pipe";
    default: return std::string(1, d);
    }
}

std::optional<char> DelimiterFromName(std::string_view name)
{
    std::string n = LowerAscii(name);
    // Accepts the word in any case or the character itself, and also the two characters backslash
    // and t.
    for (char d : Delimiters)
        if (n == DelimiterName(d) || (n.size() == 1 && n[0] == d)) return d;
    if (n == "\\t") return '\t';
    return std::nullopt;
}

TextEncoding GuessEncoding(std::string_view bytes)
{
    // Checks run in order: byte-order marks, the zero pattern of UTF-16 without a mark, then
    // uchardet on the first 1 MiB. The detector's answer only counts for UTF-16, and for a code
    // page when the bytes are not mostly UTF-8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
    if (bytes.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
    if (auto e = Utf16ByZeros(bytes)) return *e;

    std::string_view sample = bytes.substr(0, 1 << 20);
    std::string charset;
    if (uchardet_t detector = uchardet_new()) {
        // A failed hand-over leaves charset empty, which matches no code page and leaves the
        // choice to the UTF-8 count below.
        if (uchardet_handle_data(detector, sample.data(), sample.size()) == 0) {
            uchardet_data_end(detector);
            if (const char* name = uchardet_get_charset(detector)) charset = LowerAscii(name);
        }
        uchardet_delete(detector);
    }
    if (charset == "utf-16le") return TextEncoding::Utf16Le;
    if (charset == "utf-16be") return TextEncoding::Utf16Be;
    // A single-byte code page other than the Western ones is taken as the detector says when the
    // file is not well-formed UTF-8.
    std::optional<int> page = CodePageFromName(charset);
    if (charset == "iso-8859-15") page.reset(); // Western: read as Windows-1252, its superset in practice
    // Well-formed UTF-8 is UTF-8 whatever the detector thinks of a short sample; otherwise the
    // file is an 8-bit export, which the program reads as Windows-1252 (a superset of Latin-1).
    // A file mixing the two is read as UTF-8 line by line (DecodeImportText).
    std::size_t valid = 0, invalid = 0;
    // Counts well-formed multi-byte sequences against bytes that start no sequence; plain ASCII
    // counts for neither. Example: 50 valid and 10 bad give UTF-8, and DecodeImportText then
    // converts the bad lines one by one. 0 valid and 10 bad give the detector's code page, or
    // Windows-1252.
    for (std::size_t i = 0; i < sample.size();) {
        std::size_t len = Utf8SequenceLength(sample, i);
        if (len == 0) { ++invalid; ++i; }
        else { if (len > 1) ++valid; i += len; }
    }
    if (invalid == 0 || valid > invalid) return TextEncoding::Utf8;
    if (page) return static_cast<TextEncoding>(static_cast<int>(TextEncoding::CodePageFirst) + *page);
    return TextEncoding::Windows1252;
}

std::string DecodeImportText(std::string_view bytes, TextEncoding encoding, std::vector<int>* mixedLines)
{
    switch (encoding) {
    case TextEncoding::Utf16Le:
        // A byte-order mark is dropped only when it matches the chosen byte order.
        if (bytes.substr(0, 2) == "\xFF\xFE") bytes.remove_prefix(2);
        return DecodeUtf16(bytes, true);
    case TextEncoding::Utf16Be:
        if (bytes.substr(0, 2) == "\xFE\xFF") bytes.remove_prefix(2);
        return DecodeUtf16(bytes, false);
    case TextEncoding::Windows1252: return Utf8FromText8(bytes);
    case TextEncoding::Utf8: break;
    default: {
        const int page = static_cast<int>(encoding) - static_cast<int>(TextEncoding::CodePageFirst);
        if (page >= 0 && page < static_cast<int>(SingleByteCodePages().size()))
            return DecodeCodePage(bytes, SingleByteCodePages()[static_cast<std::size_t>(page)]);
        // An encoding value past the code-page table is read as Windows-1252.
        return Utf8FromText8(bytes);
    }
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Text that is valid UTF-8 as a whole is returned as it is, after the UTF-8 mark is dropped.
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    int number = 0;
    std::size_t start = 0;
    // Lines end at '\n' only, so a '\r' stays with its line and a file without '\n' is one line.
    // Numbering starts at 1, and each line that is not UTF-8 is converted alone and reported.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        ++number;
        if (IsUtf8(line)) {
            out += line;
        } else {
            out += Utf8FromText8(line);
            if (mixedLines) mixedLines->push_back(number);
        }
        if (end == bytes.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// Bounds come from the AccountAmount field rule, the same rule that decides which rows may become
// accounts.
bool AccountTakesAmount(double amount) { return ObeysRule(Field::AccountAmount, amount); }

std::string AmountRefusedNote()
{
    return "Left out: the amount must be between " + RangeBounds(Field::AccountAmount);
}

std::optional<double> ParseAssistantAmount(std::string_view rawCell, NumberFormat format)
{
    // Example with Comma: "(1.234,56 EUR)" has affixes "(" and " EUR)". These pass with two
    // parentheses, so the sign flips. The digits read 1, a group mark, 234, the decimal comma and
    // 56, giving "1234.56" and -1234.56.
    const std::string cell = PlainAmountText(Trim(rawCell));
    const Separators sep = SeparatorsOf(format);
    std::size_t first = cell.find_first_of("0123456789");
    if (first == std::string::npos) return std::nullopt;
    std::size_t last = cell.find_last_of("0123456789");
    // ".5" and "-.5": the decimal separator right before the first digit belongs to the number.
    if (first > 0 && cell[first - 1] == sep.decimal) --first;

    bool negative = false;
    int parens = 0;
    if (!ReadAffix(std::string_view(cell).substr(0, first), negative, parens)) return std::nullopt;
    if (!ReadAffix(std::string_view(cell).substr(last + 1), negative, parens)) return std::nullopt;
    // Exactly one pair of parentheses makes the amount negative; a single parenthesis or three are
    // refused.
    if (parens == 2) negative = !negative;
    else if (parens != 0) return std::nullopt;

    // The digits with their group and decimal separators; blanks also group digits.
    std::string digits;
    bool decimalSeen = false;
    int groupDigits = -1; // digits since the last group separator, -1 before any
    for (std::size_t i = first; i <= last; ++i) {
        char c = cell[i];
        if (IsDigitChar(c)) {
            digits += c;
            if (groupDigits >= 0 && !decimalSeen) ++groupDigits;
            continue;
        }
        if (c == sep.decimal && !decimalSeen) {
            if (groupDigits >= 0 && groupDigits != 3) return std::nullopt;
            decimalSeen = true;
            digits += '.';
            continue;
        }
        if ((c == sep.group || c == ' ') && !decimalSeen) {
            // A group mark must follow 1 to 3 leading digits or close a group of exactly 3, and
            // none may come after the decimal separator. Example with Point: "1,23" ends with
            // groupDigits 2 and is refused below, while "1,234.5" reads as 1234.5.
            if (digits.empty() || (groupDigits >= 0 && groupDigits != 3)) return std::nullopt;
            if (groupDigits < 0 && digits.size() > 3) return std::nullopt;
            groupDigits = 0;
            continue;
        }
        // Any other character between the first and last digit, a second decimal separator
        // included, refuses the cell.
        return std::nullopt;
    }
    if (!decimalSeen && groupDigits >= 0 && groupDigits != 3) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars must consume the whole digit string and give a finite value, so a value out of
    // range for a double is refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

int GuessAccountKind(std::string_view name, bool* liability)
{
    std::string text = LowerAscii(name);
    for (const char* mark : {"(k)", "(b)"}) {
        // "(k)" and "(b)" become their letter, so "401(k)" is the word "401k".
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, 3, 1, mark[1]);
    }
    std::vector<std::string> words;
    std::string word;
    // Words are runs of lowercase ASCII letters, digits and bytes at or above 0x80, and the
    // appended blank ends the last word. Matching is by whole word, so "card" does not match
    // "cards".
    for (char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || IsDigitChar(c) || static_cast<unsigned char>(c) >= 0x80) word += c;
        else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    auto has = [&](std::initializer_list<const char*> list) {
        for (const auto& w : words)
            for (const char* l : list)
                if (w == l) return true;
        return false;
    };
    if (liability) *liability = false;
    // The order of the tests decides: a liability word beats all others, and a tax-free word beats
    // a retirement one. Example: "Roth IRA" holds "roth" and gives KindTaxFree. "Car Loan" is a
    // liability, returned as KindAsset with *liability true.
    if (has({"mortgage", "loan", "card", "visa", "mastercard", "amex", "heloc", "overdraft", "debt", "lien",
             "kredit", "darlehen", "hypothek", "kreditkarte", "pr\xC3\xAAt", "emprunt", "hypoth\xC3\xA8que",
             "hypotheek", "lening", "\xC3\xBAv\xC4\x9Br", "\xC3\x9Av\xC4\x9Br", "hypot\xC3\xA9ka", "p\xC5\xAFj\xC4\x8Dka",
             "kredyt", "hitel", "hipot\xC3\xA9ka", "hipoteka"})) {
        if (liability) *liability = true;
        return KindAsset;
    }
    if (has({"roth", "hsa", "isa", "tfsa", "529"})) return KindTaxFree;
    if (has({"ira", "401k", "403b", "457b", "pension", "rrsp", "sep", "simple", "retirement", "superannuation"}))
        return KindRetirement;
    if (has({"house", "home", "property", "car", "vehicle", "residence", "condo", "land"})) return KindAsset;
    return KindInvestment;
}

namespace {

bool LooseEqual(std::string_view a, std::string_view b)
{
    // Blanks are ignored and letters folded to lower case: ASCII ones, and bytes 0xC0..0xDE other
    // than 0xD7, which move up by 0x20. Example: "Savings Account" equals "savingsaccount".
    auto fold = [](std::string_view s) {
        std::string out;
        for (char c : s) {
            auto u = static_cast<unsigned char>(c);
            if (c == ' ' || c == '\t') continue;
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) c = static_cast<char>(u + 0x20);
            out += c;
        }
        return out;
    };
    return fold(a) == fold(b);
}

// ---- guesses over the parsed table ----

NumberFormat GuessNumberFormat(const std::vector<std::vector<std::string>>& records)
{
    // Each vote index is cast back to NumberFormat at the end, so votes[i] must count the format
    // whose value is i: Point, Comma, SpaceComma, Apostrophe.
    std::array<int, 4> votes{};
    bool commaGrouped = false;
    for (const auto& record : records) {
        for (const auto& raw : record) {
            std::string cell = PlainAmountText(Trim(raw));
            std::size_t first = cell.find_first_of("0123456789");
            std::size_t last = cell.find_last_of("0123456789");
            if (first == std::string::npos) continue;
            std::string middle = cell.substr(first, last - first + 1);
            if (middle.find('\'') != std::string::npos) {
                if (ParseAssistantAmount(cell, NumberFormat::Apostrophe)) ++votes[3];
                continue;
            }
            std::size_t sepAt = middle.find_last_of(".,");
            if (sepAt == std::string::npos) continue;
            // The last '.' or ',' decides: with other than 3 digits after it, it is the decimal
            // separator. Example: "12,50" votes Comma, "1,234.56" votes Point and "1 234,56" votes
            // SpaceComma. A vote only counts when the cell parses in that format.
            std::size_t after = middle.size() - sepAt - 1;
            char s = middle[sepAt];
            if (after == 3) {
                // 1,234 or 1.234 alone say nothing; with the other separator before they do.
                if (middle.find(s == '.' ? ',' : '.') == std::string::npos) continue;
            }
            bool commaDecimal = (s == ',') == (after != 3);
            if (commaDecimal) {
                bool spaced = middle.find(' ') != std::string::npos;
                NumberFormat f = spaced ? NumberFormat::SpaceComma : NumberFormat::Comma;
                if (ParseAssistantAmount(cell, f)) ++votes[spaced ? 2 : 1];
            } else if (ParseAssistantAmount(cell, NumberFormat::Point)) {
                ++votes[0];
                if (middle.find(',') != std::string::npos) commaGrouped = true;
            }
        }
    }
    // 1'234.56 files hold plain 412.35 as well: the apostrophe form reads both, so any amount
    // grouped by apostrophes settles it unless commas group others.
    if (votes[3] > 0 && !commaGrouped && votes[1] + votes[2] <= votes[3]) return NumberFormat::Apostrophe;
    // Without a clear apostrophe case the most votes win. Ties, and a table without amounts, give
    // Point.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (votes[static_cast<std::size_t>(i)] > votes[static_cast<std::size_t>(best)]) best = i;
    return static_cast<NumberFormat>(best);
}

// A substring test, not whole words: "value" is found inside "market value".
bool HasWord(const std::string& lowerText, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (lowerText.find(w) != std::string::npos) return true;
    return false;
}

const char* const BalanceWords[] = {"balance", "market value", "current value", "value", "amount", "saldo",
                                    "kontostand", "solde", "montant", "betrag", "wert", "valeur", "importe", "total value"};

// Any word of the first list gives -40 whatever else the title holds. Otherwise the first balance
// word found scores 40 less its position. Example: "Total Value" finds "value" at position 3,
// before "total value", and scores 37.
int AmountHeaderScore(const std::string& title)
{
    std::string t = LowerAscii(title);
    if (HasWord(t, {"price", "quantity", "shares", "qty", "cost", "gain", "change", "%", "rate", "number",
                    "account no", "nummer", "iban", "date", "datum", "units", "prix", "kurs"}))
        return -40;
    int i = 0;
    for (const char* w : BalanceWords) {
        if (t.find(w) != std::string::npos) return 40 - i; // earlier words are more telling
        ++i;
    }
    return 0;
}

int NameHeaderScore(const std::string& title)
{
    std::string t = LowerAscii(title);
    // The excluding words are tested first, so "Account Type" scores -10 although it holds
    // "account".
    if (HasWord(t, {"number", "no.", "nummer", "iban", "id", "symbol", "currency", "währung", "devise", "type"}))
        return -10;
    if (HasWord(t, {"name", "account", "description", "konto", "bezeichnung", "compte", "libell", "holding", "cuenta"}))
        return 20;
    return 0;
}

int GuessAmountColumn(const std::vector<std::vector<std::string>>& data, const std::vector<std::string>& header,
                      int columns, NumberFormat format, bool hasHeader)
{
    // A column scores 100 times its share of readable filled cells, plus 10 times the share of
    // readable cells holding a decimal separator, plus the header score. Example: 8 readable of 10
    // filled, 4 with decimals, under "Balance": 80 + 5 + 40 = 125. Only a score above 0 is chosen,
    // so -1 means no amount column.
    int best = -1;
    double bestScore = 0;
    for (int c = 0; c < columns; ++c) {
        int readable = 0, filled = 0, fractional = 0;
        for (const auto& r : data) {
            if (static_cast<std::size_t>(c) >= r.size() || Trim(r[static_cast<std::size_t>(c)]).empty()) continue;
            ++filled;
            const std::string& cell = r[static_cast<std::size_t>(c)];
            if (auto v = ParseAssistantAmount(cell, format)) {
                ++readable;
                if (cell.find(SeparatorsOf(format).decimal) != std::string::npos) ++fractional;
            }
        }
        if (readable == 0) continue;
        double score = 100.0 * readable / std::max(filled, 1) + 10.0 * fractional / readable;
        if (hasHeader) score += AmountHeaderScore(header[static_cast<std::size_t>(c)]);
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

std::vector<int> GuessNameColumns(const std::vector<std::vector<std::string>>& data, const std::vector<std::string>& header,
                                  int columns, int amountColumn, NumberFormat format, bool hasHeader)
{
    // A text cell holds a letter and does not read as an amount. The score is 100 times the share
    // of text cells plus 20 times the share of distinct values, counted up to 64. Any column with
    // a text cell beats none, however low its score, and at most one column is returned.
    int best = -1;
    double bestScore = -1e9;
    for (int c = 0; c < columns; ++c) {
        if (c == amountColumn) continue;
        int texts = 0, filled = 0;
        std::vector<std::string> distinct;
        for (const auto& r : data) {
            if (static_cast<std::size_t>(c) >= r.size()) continue;
            std::string cell = Trim(r[static_cast<std::size_t>(c)]);
            if (cell.empty()) continue;
            ++filled;
            bool hasLetter = std::any_of(cell.begin(), cell.end(),
                                         [](char ch) { return IsAsciiLetter(ch) || static_cast<unsigned char>(ch) >= 0x80; });
            if (hasLetter && !ParseAssistantAmount(cell, format)) ++texts;
            if (distinct.size() < 64 && std::find(distinct.begin(), distinct.end(), cell) == distinct.end())
                distinct.push_back(cell);
        }
        if (texts == 0) continue;
        double score = 100.0 * texts / std::max(filled, 1) + 20.0 * static_cast<double>(distinct.size()) / std::max(filled, 1);
        if (hasHeader) score += NameHeaderScore(header[static_cast<std::size_t>(c)]);
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (best < 0) return {};
    return {best};
}

// Totals and subtotals begin or end with their word ("Total Investments", "Account Total",
// "Summe", "Gesamtsaldo"); a name with the word inside ("Total Stock Market Fund") is an account.
bool IsTotalName(const std::string& name)
{
    // Trailing colons and asterisks are dropped before matching. Example: "Account Total:" becomes
    // "account total", which ends with " total".
    std::string t = LowerAscii(CollapseBlanks(name));
    while (!t.empty() && (t.back() == ':' || t.back() == '*')) t.pop_back();
    if (t == "net worth" || t == "sum") return true;
    for (const char* head : {"total", "subtotal", "sub-total", "grand total", "summe", "gesamt", "totaal", "totale"})
        if (t.rfind(head, 0) == 0) return true;
    for (const char* tail : {" total", " totals", " subtotal", " summe", "gesamt"})
        if (t.size() >= std::strlen(tail) && t.compare(t.size() - std::strlen(tail), std::string::npos, tail) == 0) return true;
    return false;
}

std::string Signature(char delimiter, const std::vector<std::string>& header, bool hasHeader, int columns)
{
    // Joins the delimiter, the column count and, with a header, each title lower-cased with blanks
    // collapsed. Example: a comma file titled "Name" and "Balance" gives "comma:2|name|balance";
    // without a header only "comma:2".
    std::string sig = DelimiterName(delimiter) + ":" + std::to_string(columns);
    if (hasHeader)
        for (const auto& h : header) sig += "|" + LowerAscii(CollapseBlanks(h));
    return sig;
}

Message Failure(const std::string& text) { return {Caption, text}; }

// The OFX reader takes files: the bytes go to a private temporary file first.
AssistantAnalysis AnalyseOfxBytes(std::string_view bytes, const AssistantLayout& layout)
{
    std::string dir = (std::filesystem::temp_directory_path() / "tallyvale-ofx-XXXXXX").string();
    AssistantAnalysis a;
    // mkdtemp replaces the XXXXXX in place, so dir then holds the folder's real name. The folder
    // is made accessible to this user only.
    if (!mkdtemp(dir.data())) {
        a.failure = Failure("A temporary file for reading the OFX statement could not be made.");
        return a;
    }
    const std::filesystem::path file = std::filesystem::path(dir) / "statement.ofx";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) a.failure = Failure("A temporary file for reading the OFX statement could not be written.");
    }
    if (!a.failure) a = AnalyseOfxFile(file, layout);
    std::error_code ec;
    // Once the folder exists it is removed with its file on every path, and a failed removal is
    // ignored.
    std::filesystem::remove_all(dir, ec);
    return a;
}

// The lines above the table as a shape: digits dropped, so next month's dates and amounts leave
// it as it was.
std::string PreambleShape(const std::vector<std::string>& preamble)
{
    // Digits and . , ' - / are dropped, then blanks collapsed, the line lower-cased and cut to 40
    // bytes. Example: "Balance 1,234.56" becomes "balance".
    std::string shape;
    for (const auto& line : preamble) {
        std::string kept;
        for (char c : line)
            if (!IsDigitChar(c) && c != '.' && c != ',' && c != '\'' && c != '-' && c != '/') kept += c;
        shape += LowerAscii(CollapseBlanks(kept)).substr(0, 40) + "\n";
    }
    return shape;
}

struct TableSpan {
    int start = 0; // its header line
    int end = 0;   // one past its last line
    bool transactions = false;
};

std::vector<std::string> SplitCells(std::string_view line, char delimiter)
{
    // Quotes are removed, not kept, and quoting only shields the delimiter. Each cell is trimmed
    // of spaces and tabs.
    std::vector<std::string> cells;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') { quoted = !quoted; continue; }
        if (c == delimiter && !quoted) {
            cells.push_back(Trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    cells.push_back(Trim(cur));
    return cells;
}

// Tables: a line of column titles (every cell text) above lines of as many fields holding an
// amount; blank lines and lines of another width end them.
std::vector<TableSpan> FindTables(const std::vector<std::string_view>& lines, char delimiter)
{
    std::vector<TableSpan> spans;
    // Only the first 2000 lines can start a table, though a table may run past them.
    const std::size_t n = std::min<std::size_t>(lines.size(), 2000);
    for (std::size_t i = 0; i < n;) {
        const int width = FieldCount(lines[i], delimiter);
        std::vector<std::string> titles = SplitCells(lines[i], delimiter);
        // A header has at least 3 fields, none of them empty or readable as a Point or Comma
        // amount or as a date.
        bool header = width >= 3 && std::all_of(titles.begin(), titles.end(), [](const std::string& t) {
            return !t.empty() && !ParseAssistantAmount(t, NumberFormat::Point) && !ParseAssistantAmount(t, NumberFormat::Comma) &&
                   !ParseImportDate(t, true);
        });
        std::size_t j = i + 1;
        bool amounts = false;
        while (header && j < lines.size() && !Trim(lines[j]).empty() && FieldCount(lines[j], delimiter) == width) {
            for (const auto& cell : SplitCells(lines[j], delimiter))
                if (ParseAssistantAmount(cell, NumberFormat::Point) || ParseAssistantAmount(cell, NumberFormat::Comma))
                    amounts = true;
            ++j;
        }
        // A header with no amount below it moves the scan on by one line. A found table resumes
        // the scan after its last line, so tables never overlap.
        if (header && amounts) {
            spans.push_back({static_cast<int>(i), static_cast<int>(j), LooksLikeTransactionHeader(titles)});
            i = j;
        } else {
            ++i;
        }
    }
    return spans;
}

// The column naming the broker account of each holding ("Account Name", "Account Number",
// "Konto"): a titled column other than the name and amount columns whose values repeat.
int GuessAccountColumn(const std::vector<std::vector<std::string>>& data, const std::vector<std::string>& header,
                       int columns, const std::vector<int>& nameColumns, int amountColumn)
{
    // Only the exact titles listed count. The first such column whose values repeat wins: at least
    // 2 filled cells and fewer distinct values than cells. Example: "Account Name" over Brokerage,
    // Brokerage, IRA has 3 filled and 2 distinct.
    for (int c = 0; c < columns; ++c) {
        if (c == amountColumn || std::find(nameColumns.begin(), nameColumns.end(), c) != nameColumns.end()) continue;
        std::string t = LowerAscii(header[static_cast<std::size_t>(c)]);
        bool title = t == "account" || t == "account name" || t == "account number" || t == "account #" ||
                     t == "account no" || t == "account no." || t == "account type" || t == "konto" ||
                     t == "depot" || t == "compte" || t == "portfolio" || t == "account nickname";
        if (!title) continue;
        std::vector<std::string> distinct;
        int filled = 0;
        for (const auto& r : data) {
            if (static_cast<std::size_t>(c) >= r.size()) continue;
            std::string cell = CollapseBlanks(r[static_cast<std::size_t>(c)]);
            if (cell.empty()) continue;
            ++filled;
            if (std::find(distinct.begin(), distinct.end(), cell) == distinct.end()) distinct.push_back(cell);
        }
        if (filled >= 2 && static_cast<int>(distinct.size()) < filled) return c;
    }
    return -1;
}

// Holdings summed per broker account, when the user groups them so.
void GroupHoldings(AssistantAnalysis& a)
{
    // Excluded rows are kept as they are. Included rows with the same accountNumber are summed
    // into one row named after it, whose kind is guessed from that name. Example: holdings of 100
    // and 250.5 under "IRA" give one row "IRA" of "350.50", kind KindRetirement.
    if (a.grouping != HoldingGrouping::PerAccount) return;
    std::vector<AssistantRow> grouped;
    for (auto& row : a.rows) {
        const std::string& group = row.accountNumber;
        if (!row.include || group.empty()) {
            if (!row.include) grouped.push_back(row);
            continue;
        }
        auto it = std::find_if(grouped.begin(), grouped.end(),
                               [&](const AssistantRow& g) { return g.include && g.name == group; });
        if (it == grouped.end()) {
            AssistantRow g = row;
            g.name = group;
            g.kind = GuessAccountKind(group, &g.liability);
            g.amount = 0.0;
            g.note = "Sum of its holdings";
            grouped.push_back(g);
            it = grouped.end() - 1;
        }
        *it->amount += *row.amount;
        it->amountText = Format("%.2f", *it->amount);
    }
    int number = 0;
    for (auto& g : grouped) {
        // Rows are numbered again, from 1, in the order of the grouped list.
        g.row = ++number;
        // Holdings each within the rule may add up beyond it.
        if (g.include && g.amount && !AccountTakesAmount(*g.amount)) {
            g.include = false;
            g.note = AmountRefusedNote();
        }
    }
    a.rows = std::move(grouped);
}

std::string AccountNameOf(const TransactionBalance& t, const AssistantLayout& layout)
{
    if (!t.accountName.empty()) return CollapseBlanks(t.accountName);
    // Without a name from the statement, the file name is used with its extension dropped, '_' and
    // '-' made blanks and the first letter raised. Example: "my_bank-export.csv" gives "My bank
    // export", and an empty result gives "Account".
    std::string stem = layout.sourceName;
    std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    for (char& c : stem)
        if (c == '_' || c == '-') c = ' ';
    stem = CollapseBlanks(stem);
    if (!stem.empty() && stem[0] >= 'a' && stem[0] <= 'z') stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
    return stem.empty() ? "Account" : stem;
}

// A transaction list gives one account at its balance, or nothing with a message.
void ReadTransactions(AssistantAnalysis& a, const std::vector<std::vector<std::string>>& data, const AssistantLayout& layout)
{
    // Returns at once when the layout sets transactions to false. Further down, the file is taken
    // as transactions when FindTransactionBalance finds them or when the layout asks for it.
    if (layout.transactions == false) return;
    std::vector<std::vector<std::string>> preamble;
    for (const auto& line : a.preamble) {
        std::vector<std::string> cells = SplitCells(line, a.delimiter);
        // "Available Balance 6,666.66" unquoted in a comma file: the amount's pieces joined again.
        if (a.delimiter == ',')
            for (std::size_t k = 0; k + 1 < cells.size();) {
                const std::string& next = cells[k + 1];
                bool group = next.size() >= 3 && IsDigitChar(next[0]) && IsDigitChar(next[1]) && IsDigitChar(next[2]) &&
                             (next.size() == 3 || next[3] == '.' || next[3] == ' ');
                if (!cells[k].empty() && IsDigitChar(cells[k].back()) && group) {
                    cells[k] += "," + next;
                    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                } else {
                    ++k;
                }
            }
        int filled = static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); }));
        // Only lines of at most 3 filled cells are offered as the lines above the table.
        if (filled <= 3) preamble.push_back(std::move(cells));
    }
    TransactionBalance t = FindTransactionBalance(preamble, a.header, a.hasHeader, data, a.numberFormat);
    if (!t.transactions && layout.transactions != true) return;
    a.transactions = true;
    a.dateColumn = t.dateColumn;
    a.balanceColumn = t.balanceColumn;
    // From here the file's rows are replaced by a single row, or by none with a failure, and any
    // earlier failure is dropped.
    a.rows.clear();
    a.failure.reset();
    if (!t.balance) {
        a.failure = Failure("This file lists transactions, not balances. Export the balances of your accounts, or "
                            "a statement that shows the balance, and open that file.");
        return;
    }
    AssistantRow row;
    row.row = 1;
    row.name = AccountNameOf(t, layout);
    row.amountText = t.amountText;
    row.amount = *t.balance;
    row.kind = GuessAccountKind(row.name, &row.liability);
    row.accountNumber = t.accountNumber;
    // A USD balance is kept without a currency.
    row.currency = t.currency == "USD" ? "" : t.currency;
    row.include = AccountTakesAmount(*t.balance);
    a.balanceDate = IsoDate(t.date);
    row.note = "Balance";
    if (t.date) row.note += " of " + a.balanceDate;
    row.note += t.source == "above the table" ? std::string(", from the lines above the table")
                : t.source == "from the closing balance" ? ", from the closing balance"
                                                         : ", from " + t.source;
    if (!row.currency.empty()) row.note += "; in " + row.currency;
    // An amount outside the rule leaves the row unticked, with that note in place of the balance
    // note.
    if (!row.include) row.note = AmountRefusedNote();
    a.rows.push_back(std::move(row));
    a.notes.push_back(Format("This file lists transactions: it gives one account at its balance%s.",
                             a.balanceDate.empty() ? "" : (" of " + a.balanceDate).c_str()));
}

} // namespace

std::vector<std::string> SplitImportCells(std::string_view line, char delimiter)
{
    // The same split as the tables use, with each cell's blanks and control characters also
    // collapsed.
    std::vector<std::string> cells = SplitCells(line, delimiter);
    for (auto& c : cells) c = CollapseBlanks(c);
    return cells;
}

std::string ImportPreambleShape(const std::vector<std::string>& preamble) { return PreambleShape(preamble); }

std::vector<std::string_view> SplitImportLines(std::string_view text) { return SplitLines(text); }

AssistantAnalysis AnalyseImport(std::string_view bytes, const AssistantLayout& layout)
{
    AssistantAnalysis a;
    // The cut ends at the last line break within the limit, so no half line is read. With no break
    // at all, the whole limit is kept.
    if (bytes.size() > AssistantMaxBytes) {
        std::string_view head = bytes.substr(0, AssistantMaxBytes);
        std::size_t lastEnd = head.find_last_of('\n');
        if (lastEnd != std::string_view::npos) head = head.substr(0, lastEnd + 1);
        bytes = head;
        a.notes.push_back(Format("The file is larger than %zu MB; only its first %zu MB were read.",
                                 AssistantMaxBytes >> 20, AssistantMaxBytes >> 20));
    }
    std::size_t printable = 0;
    // Only the first 64 KiB are checked: a file holding nothing but blanks, line breaks and NUL
    // bytes there counts as empty.
    for (char c : bytes.substr(0, 65536))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') ++printable;
    if (bytes.empty() || printable == 0) {
        a.failure = Failure("The file is empty.");
        return a;
    }

    // OFX is recognized on the raw bytes before any encoding guess; QIF only after decoding.
    if (LooksLikeOfx(bytes)) return AnalyseOfxBytes(bytes, layout);

    // Each guess only when the choice is not made: value_or would make every guess regardless.
    a.encoding = layout.encoding ? *layout.encoding : GuessEncoding(bytes);
    std::vector<int> mixed;
    const std::string text = DecodeImportText(bytes, a.encoding, &mixed);
    if (LooksLikeQif(text)) {
        AssistantAnalysis q = AnalyseQif(text, layout);
        q.encoding = a.encoding;
        // The QIF analysis keeps this function's notes, the size note among them, ahead of its
        // own.
        q.notes.insert(q.notes.begin(), a.notes.begin(), a.notes.end());
        return q;
    }

    // Control characters other than tabs and line ends do not occur in text exports.
    std::size_t controls = 0, seen = 0;
    for (char c : std::string_view(text).substr(0, 65536)) {
        auto u = static_cast<unsigned char>(c);
        ++seen;
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F) ++controls;
    }
    // More than 1 percent control characters in the first 65536 decoded bytes, or any control
    // character among fewer than 100, marks binary data. Example: 656 among 65536 gives 65600 >
    // 65536.
    if (controls * 100 > seen || (controls > 0 && seen < 100)) {
        a.failure = Failure("This file does not look like a text export of accounts: it holds binary data.");
        return a;
    }
    if (!mixed.empty()) {
        std::string list;
        // At most 5 line numbers are listed, followed by ", ..." when there are more.
        for (std::size_t i = 0; i < mixed.size() && i < 5; ++i) list += (i ? ", " : "") + std::to_string(mixed[i]);
        if (mixed.size() > 5) list += ", ...";
        a.notes.push_back(Format("%zu line%s %s not UTF-8 and %s read as Windows-1252 (line %s).", mixed.size(),
                                 mixed.size() == 1 ? "" : "s", mixed.size() == 1 ? "is" : "are",
                                 mixed.size() == 1 ? "was" : "were", list.c_str()));
    }

    const std::vector<std::string_view> lines = SplitLines(text);
    // The delimiter is guessed over every decoded line, the lines above the table included.
    a.delimiter = layout.delimiter ? *layout.delimiter : GuessDelimiter(lines);
    // A file of several tables (balances above transactions, one table per account): the user
    // picks one, a table of balances first.
    const std::vector<TableSpan> spans = FindTables(lines, a.delimiter);
    std::size_t tableEnd = std::string::npos;
    std::optional<int> tableSkip;
    // With one table or none the list stays empty, and the skip guess below and the rest of the
    // text are used.
    if (spans.size() >= 2) {
        int chosen = -1;
        for (std::size_t t = 0; t < spans.size(); ++t) {
            a.tables.push_back(Format("Table %zu (lines %d to %d): ", t + 1, spans[t].start + 1, spans[t].end) +
                                CutUtf8(CollapseBlanks(std::string(lines[static_cast<std::size_t>(spans[t].start)])), 60));
            // The first table not headed like transactions is the default, else the first table. A
            // table number from the layout is clamped into range.
            if (chosen < 0 && !spans[t].transactions) chosen = static_cast<int>(t);
        }
        if (chosen < 0) chosen = 0;
        a.table = std::clamp(layout.table.value_or(chosen), 0, static_cast<int>(spans.size()) - 1);
        const TableSpan& span = spans[static_cast<std::size_t>(a.table)];
        // Reading starts at the table's header line and stops at the byte offset of its end line
        // within text.
        tableSkip = span.start;
        if (static_cast<std::size_t>(span.end) < lines.size())
            tableEnd = static_cast<std::size_t>(lines[static_cast<std::size_t>(span.end)].data() - text.data());
    }
    // The layout's skip comes first, then the chosen table's start, then GuessSkip, clamped to
    // 0..lines.size().
    a.skipLines = std::clamp(layout.skipLines ? *layout.skipLines : tableSkip ? *tableSkip : GuessSkip(lines, a.delimiter), 0,
                             static_cast<int>(lines.size()));
    std::size_t tableStart = 0;
    for (int i = 0; i < a.skipLines; ++i) {
        a.preamble.emplace_back(CutUtf8(lines[static_cast<std::size_t>(i)], 200));
        // tableStart moves past each skipped line and its break, "\r\n", "\r" or "\n", which works
        // because the views point into text. Preamble lines are kept cut to 200 bytes.
        tableStart = static_cast<std::size_t>(lines[static_cast<std::size_t>(i)].data() - text.data()) +
                     lines[static_cast<std::size_t>(i)].size();
        if (tableStart < text.size() && text[tableStart] == '\r') ++tableStart;
        if (tableStart < text.size() && text[tableStart] == '\n') ++tableStart;
    }

    // A skip that passes the table's end lets the table run to the end of the text.
    if (tableEnd != std::string::npos && tableEnd < tableStart) tableEnd = std::string::npos;
    std::string_view tableText = std::string_view(text).substr(tableStart);
    if (tableEnd != std::string::npos) tableText = tableText.substr(0, tableEnd - tableStart);
    // Asking for one record more than AssistantMaxRows lets full tell that rows were left out.
    CsvSink sink = ParseRecords(tableText, a.delimiter, AssistantMaxRows + 1);
    if (sink.full) a.notes.push_back(Format("The file has more than %d rows; only the first %d were read.",
                                            AssistantMaxRows, AssistantMaxRows));
    auto& records = sink.records;
    if (records.empty()) {
        a.failure = Failure("The file holds no table of accounts and amounts.");
        return a;
    }
    // The widest record sets the column count, and shorter rows are padded with empty cells below.
    for (const auto& r : records) a.columnCount = std::max(a.columnCount, static_cast<int>(r.size()));

    // The guess runs over all records, header included; a title holding no digit adds no vote.
    a.numberFormat = layout.numberFormat ? *layout.numberFormat : GuessNumberFormat(records);

    // A first row without any amount above rows with amounts holds the column titles.
    auto rowHasAmount = [&](const std::vector<std::string>& r) {
        return std::any_of(r.begin(), r.end(), [&](const std::string& c) {
            return ParseAssistantAmount(c, a.numberFormat).has_value();
        });
    };
    // Example: "Name;Balance" above "Checking;1.234,56" is a header, since its first row holds no
    // readable amount and a later row does. A single record never has a header.
    a.hasHeader = records.size() >= 2 && !rowHasAmount(records[0]) &&
                  std::any_of(records.begin() + 1, records.end(), rowHasAmount);
    for (int c = 0; c < a.columnCount; ++c) {
        std::string title;
        if (a.hasHeader && static_cast<std::size_t>(c) < records[0].size()) title = CollapseBlanks(records[0][static_cast<std::size_t>(c)]);
        a.header.push_back(title.empty() ? Format("Column %d", c + 1) : title);
    }
    std::vector<std::vector<std::string>> data(records.begin() + (a.hasHeader ? 1 : 0), records.end());
    std::vector<bool> cut(sink.recordCut.begin() + (a.hasHeader ? 1 : 0), sink.recordCut.end());

    auto validColumn = [&](int c) { return c >= 0 && c < a.columnCount; };
    // A column from the layout is used only when it lies within the table; otherwise it is
    // guessed.
    if (layout.amountColumn && validColumn(*layout.amountColumn)) a.amountColumn = *layout.amountColumn;
    else a.amountColumn = GuessAmountColumn(data, a.header, a.columnCount, a.numberFormat, a.hasHeader);
    for (int c : layout.nameColumns)
        if (validColumn(c) && std::find(a.nameColumns.begin(), a.nameColumns.end(), c) == a.nameColumns.end())
            a.nameColumns.push_back(c);
    if (a.nameColumns.empty())
        a.nameColumns = GuessNameColumns(data, a.header, a.columnCount, a.amountColumn, a.numberFormat, a.hasHeader);
    if (a.hasHeader)
        for (const auto& cell : records[0]) a.headerCells.push_back(CollapseBlanks(cell));
    a.preambleShape = PreambleShape(a.preamble);
    a.signature = Signature(a.delimiter, a.header, a.hasHeader, a.columnCount) + "#" + a.preambleShape;
    if (a.hasHeader) {
        // An account column named by the layout but out of range means none (-1) rather than a
        // guess. Without a header there is no account column.
        if (layout.accountColumn) a.accountColumn = validColumn(*layout.accountColumn) ? *layout.accountColumn : -1;
        else a.accountColumn = GuessAccountColumn(data, a.header, a.columnCount, a.nameColumns, a.amountColumn);
    }
    a.grouping = layout.grouping.value_or(HoldingGrouping::PerHolding);

    // The first name column's title, used to spot rows that repeat the column titles.
    const std::string headerName = a.hasHeader && !a.nameColumns.empty() ? a.header[static_cast<std::size_t>(a.nameColumns[0])] : "";
    // A currency column: kept with the row when it names another currency than the plan's dollars.
    int currencyColumn = -1;
    // The last column whose title holds a currency word wins.
    for (int c = 0; a.hasHeader && c < a.columnCount; ++c) {
        std::string t = LowerAscii(a.header[static_cast<std::size_t>(c)]);
        if (HasWord(t, {"currency", "w\xC3\xA4hrung", "devise", "moneda", "ccy", "m\xC4\x9Bna", "M\xC4\x9Bna", "p\xC3\xA9nznem"}))
            currencyColumn = c;
    }
    int number = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        AssistantRow row;
        row.row = ++number;
        row.cells = data[i];
        row.cells.resize(static_cast<std::size_t>(a.columnCount));
        std::string name;
        for (int c : a.nameColumns) {
            std::string part = CollapseBlanks(row.cells[static_cast<std::size_t>(c)]);
            if (part.empty()) continue;
            if (!name.empty()) name += ' ';
            name += part;
        }
        std::string group = validColumn(a.accountColumn) ? CollapseBlanks(row.cells[static_cast<std::size_t>(a.accountColumn)]) : "";
        row.name = name;
        if (!group.empty()) {
            // Example: account "IRA" with holding "Index Fund" is named "IRA - Index Fund" per
            // holding. Grouped per account, GroupHoldings renames it "IRA".
            row.accountNumber = group;
            if (!name.empty() && a.grouping == HoldingGrouping::PerHolding) row.name = group + " - " + name;
        }
        if (validColumn(a.amountColumn)) row.amountText = Trim(row.cells[static_cast<std::size_t>(a.amountColumn)]);
        row.amount = validColumn(a.amountColumn) ? ParseAssistantAmount(row.amountText, a.numberFormat) : std::nullopt;
        // The kind: from the holding's name, else from the broker account's ("ROTH IRA", "HSA").
        row.kind = GuessAccountKind(name, &row.liability);
        if (row.kind == KindInvestment && !row.liability && !group.empty()) row.kind = GuessAccountKind(group, &row.liability);
        // A liability's amount is made negative whatever sign the file gave it.
        if (row.amount && row.liability) row.amount = -std::fabs(*row.amount);

        if (validColumn(currencyColumn)) {
            std::string code = CollapseBlanks(row.cells[static_cast<std::size_t>(currencyColumn)]);
            // Only three capital ASCII letters other than USD are taken as a currency.
            if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }) &&
                code != "USD")
                row.currency = code;
        }
        // The first matching reason excludes the row, and only a row passing all of them is
        // included.
        if (std::any_of(row.cells.begin(), row.cells.end(), IsTotalName)) row.note = "Total line";
        else if (name.empty()) row.note = "No name";
        else if (a.hasHeader && CollapseBlanks(name) == headerName) row.note = "Column titles repeated";
        else if (row.amountText.empty()) row.note = "No amount";
        else if (!row.amount) row.note = "Amount not readable in the chosen number format";
        else if (!AccountTakesAmount(*row.amount)) row.note = AmountRefusedNote();
        else row.include = true;
        auto addNote = [&row](const char* note) { row.note += (row.note.empty() ? "" : "; ") + std::string(note); };
        if (cut[i]) addNote("A very long cell was cut");
        if (row.include && !row.currency.empty()) addNote(("In " + row.currency).c_str());
        // The note appears when transliteration brings in a "?" that the name did not hold.
        if (row.include && Text8Transliterated(row.name).find('?') != std::string::npos && row.name.find('?') == std::string::npos)
            addNote("Some characters become \"?\"");
        if (row.include && Text8Transliterated(row.name).size() > AccountNameMax) addNote("Name cut to 28 characters");
        a.rows.push_back(std::move(row));
    }

    // Grouping needs the column titles and an account column, which is also the only case where
    // GuessAccountColumn runs.
    if (a.hasHeader && validColumn(a.accountColumn)) GroupHoldings(a);
    if (validColumn(a.amountColumn) || a.hasHeader) ReadTransactions(a, data, layout);
    // A transaction file skips the balance-date scan and the column failures below.
    if (a.transactions) return a;
    // "Positions as of 12/31/2023" above a list of balances: the day of the balances.
    for (const auto& line : a.preamble) {
        std::string t = LowerAscii(line);
        // In a line holding a marker word, the first word that reads as a date sets balanceDate,
        // and no later line changes it once set.
        if (!HasWord(t, {"as of", "stand", "per ", "au ", "date", "datum", "balances", "positions"})) continue;
        std::string word;
        for (char c : line + " ") {
            if (c == ' ' || c == ';' || c == ',' || c == ':' || c == '"' || c == '\t') {
                if (auto d = ParseImportDate(word, a.numberFormat != NumberFormat::Point); d && a.balanceDate.empty())
                    a.balanceDate = IsoDate(*d);
                word.clear();
            } else {
                word += c;
            }
        }
    }

    // The failure is set, but the rows built above stay in the result.
    if (!validColumn(a.amountColumn)) {
        a.failure = Failure("No column of this file holds amounts that can be read. Choose the amount column "
                            "and the number format, or check that this is an export of balances.");
    } else if (a.nameColumns.empty()) {
        a.failure = Failure("No column of this file holds account names. Choose the name column.");
    }
    return a;
}

AssistantAnalysis AnalyseImportFile(const std::filesystem::path& file, const AssistantLayout& layout)
{
    // Opened without waiting on it; a folder, a device or a pipe is refused with the reason.
    // One byte more than is read tells the analysis that the file was longer.
    InputRead in = ReadInputFile(file, AssistantMaxBytes + 1);
    if (!in.file) {
        AssistantAnalysis a;
        a.failure = in.failure;
        return a;
    }
    std::string bytes = std::move(in.file->bytes);
    // OFX goes to its reader by path, not through a temporary copy of the bytes.
    if (LooksLikeOfx(bytes)) return AnalyseOfxFile(file, layout);
    AssistantLayout named = layout;
    // The file's name becomes the source name unless the layout gave one, so AccountNameOf can
    // name a transaction account from it.
    if (named.sourceName.empty()) named.sourceName = file.filename().string();
    return AnalyseImport(bytes, named);
}

int MatchAccountByName(const Scenario& s, std::string_view name8)
{
    // An exact match anywhere beats a loose one, and among several the lowest index wins.
    for (int i = 0; i < s.accountCount(); ++i)
        if (GetText(s.account(i).name) == name8) return i;
    for (int i = 0; i < s.accountCount(); ++i)
        if (LooseEqual(GetText(s.account(i).name), name8)) return i;
    return -1;
}

namespace {

// Transliterated to the 8-bit record text and cut to AccountNameMax.
std::string RecordName(const std::string& utf8) { return Text8Transliterated(utf8, AccountNameMax); }

// The account's note for a balance in another currency than the plan's: the amount is taken as
// written, so the note keeps what it is in.
std::string CurrencyNote(const AssistantRow& row)
{
    if (row.currency.empty()) return {};
    return Text8Transliterated("Balance in " + row.currency + " (not converted)", AccountNoteMax);
}

bool AddAccount(Scenario& s, const AssistantRow& row)
{
    // Stops at MaxAccounts; the caller lists the rows that did not fit.
    if (s.accountCount() >= MaxAccounts) return false;
    int index = s.accountCount();
    FillImportedAccount(s, index, RecordName(row.name), static_cast<float>(row.amount.value_or(0.0)));
    Account& a = s.account(index);
    // The kind is clamped into 0..AccountKindCount-1.
    a.kind = static_cast<std::uint16_t>(std::clamp(row.kind, 0, AccountKindCount - 1));
    if (row.liability) a.initialRate = a.rate = 0.0f; // a debt does not grow on its own
    if (a.slot < MaxAccounts) AccountNote(s, a) = CurrencyNote(row);
    ConfirmImportedAccount(s);
    return true;
}

void TellLeftOut(AssistantOutcome& out)
{
    if (out.leftOut.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < out.leftOut.size(); ++i) {
        // Up to ten names are listed. Example: 13 rows left out give ten names and " and 3 more".
        if (i == 10) {
            names += Format(" and %zu more", out.leftOut.size() - 10);
            break;
        }
        names += (i ? ", " : "") + out.leftOut[i];
    }
    out.message = Message{"Account Error", Format("A scenario holds at most %d accounts. %zu account%s left out: %s.",
                                                  MaxAccounts, out.leftOut.size(),
                                                  out.leftOut.size() == 1 ? " was" : "s were", names.c_str())};
}

// Checks the amount rule again, so a row ticked by hand with an amount outside it is never added.
bool Usable(const AssistantRow& row) { return row.include && row.amount && AccountTakesAmount(*row.amount) && !row.name.empty(); }

} // namespace

AssistantOutcome CreateAccountsFromRows(Scenario& s, const std::vector<AssistantRow>& rows)
{
    AssistantOutcome out;
    for (const auto& row : rows) {
        if (!Usable(row)) continue;
        if (AddAccount(s, row)) ++out.created;
        else out.leftOut.push_back(row.name);
    }
    // Totals are recomputed only when an account was added.
    if (out.created > 0) RecomputeInitialTotals(s);
    TellLeftOut(out);
    return out;
}

std::vector<UpdateChoice> MatchRows(const Scenario& s, const std::vector<AssistantRow>& rows)
{
    std::vector<UpdateChoice> choices;
    for (const auto& row : rows) {
        UpdateChoice c;
        c.account = row.name.empty() ? -1 : MatchAccountByName(s, RecordName(row.name));
        // A new account is proposed only for an included row that no account matches by name.
        c.addNew = c.account < 0 && row.include;
        choices.push_back(c);
    }
    return choices;
}

std::string ImportedRecordName(const std::string& utf8) { return RecordName(utf8); }

namespace {

std::string DigitsOf(std::string_view s)
{
    std::string d;
    for (char c : s)
        if (IsDigitChar(c)) d += c;
    return d;
}

// True when the digits appear in the text as a run of their own ("Checking 1234", "...1234").
bool HasDigitRun(std::string_view text, const std::string& digits)
{
    for (std::size_t at = text.find(digits); at != std::string_view::npos; at = text.find(digits, at + 1)) {
        bool before = at > 0 && IsDigitChar(text[at - 1]);
        bool after = at + digits.size() < text.size() && IsDigitChar(text[at + digits.size()]);
        if (!before && !after) return true;
    }
    return false;
}

} // namespace

std::vector<UpdateChoice> MatchUpdateRows(const Scenario& s, std::vector<AssistantRow>& rows)
{
    std::vector<UpdateChoice> choices(rows.size());
    auto note = [](AssistantRow& row, const std::string& text) { row.note += (row.note.empty() ? "" : "; ") + text; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        AssistantRow& row = rows[i];
        UpdateChoice& c = choices[i];
        if (row.name.empty()) continue;
        // By number: an account whose name holds the last four digits of the file's number.
        const std::string digits = DigitsOf(row.accountNumber);
        if (digits.size() >= 4) {
            const std::string last4 = digits.substr(digits.size() - 4);
            std::vector<int> byNumber;
            for (int a = 0; a < s.accountCount(); ++a)
                if (HasDigitRun(GetText(s.account(a).name), last4)) byNumber.push_back(a);
            if (byNumber.size() == 1) c.account = byNumber[0];
        }
        if (c.account < 0) {
            const std::string name8 = RecordName(row.name);
            std::vector<int> exact, loose;
            for (int a = 0; a < s.accountCount(); ++a) {
                if (GetText(s.account(a).name) == name8) exact.push_back(a);
                else if (LooseEqual(GetText(s.account(a).name), name8)) loose.push_back(a);
            }
            // Exact matches hide loose ones. Two or more matches become candidates for the user,
            // and the row is unticked.
            const std::vector<int>& named = exact.empty() ? loose : exact;
            if (named.size() == 1) c.account = named[0];
            else if (named.size() > 1) c.candidates = named;
        }
        if (!c.candidates.empty()) {
            if (row.include) note(row, Format("%zu accounts of the plan have this name: pick one", c.candidates.size()));
            row.include = false;
        } else if (c.account < 0 && row.include) {
            row.include = false;
            note(row, "No account of this name: tick to add it");
        }
    }
    // Two rows of the file for one account: neither is taken until the user settles it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (choices[i].account < 0 || !rows[i].include) continue;
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (choices[j].account != choices[i].account || !rows[j].include) continue;
            // Both rows are unticked and noted, and a row matched by several later rows gets one
            // note per pair.
            for (std::size_t k : {i, j}) {
                rows[k].include = false;
                rows[k].note += std::string(rows[k].note.empty() ? "" : "; ") +
                                Format("Rows %d and %d of the file both match this account: pick one", rows[i].row, rows[j].row);
            }
        }
    }
    return choices;
}

std::vector<int> AccountsMissingFromUpdate(const Scenario& s, const std::vector<AssistantRow>& rows,
                                           const std::vector<UpdateChoice>& choices)
{
    // Accounts that are a row's match or one of its candidates count as present; the rest are
    // returned in index order.
    std::vector<bool> seen(static_cast<std::size_t>(s.accountCount()), false);
    for (std::size_t i = 0; i < choices.size() && i < rows.size(); ++i) {
        if (choices[i].account >= 0 && choices[i].account < s.accountCount()) seen[static_cast<std::size_t>(choices[i].account)] = true;
        for (int c : choices[i].candidates)
            if (c >= 0 && c < s.accountCount()) seen[static_cast<std::size_t>(c)] = true;
    }
    std::vector<int> missing;
    for (int a = 0; a < s.accountCount(); ++a)
        if (!seen[static_cast<std::size_t>(a)]) missing.push_back(a);
    return missing;
}

std::optional<Message> UpdateConflict(const Scenario& s, const std::vector<AssistantRow>& rows,
                                      const std::vector<UpdateChoice>& choices)
{
    for (std::size_t i = 0; i < rows.size() && i < choices.size(); ++i) {
        if (!rows[i].include) continue;
        // Reports only the first problem found: an included row with neither an account nor
        // addNew, or two included rows on one account.
        if (choices[i].account < 0 && !choices[i].addNew)
            return Message{"Update Accounts Assistant",
                           Format("Row %d: choose the account it updates, or untick it.", rows[i].row)};
        if (choices[i].account < 0) continue;
        for (std::size_t j = i + 1; j < rows.size() && j < choices.size(); ++j)
            if (rows[j].include && choices[j].account == choices[i].account)
                return Message{"Update Accounts Assistant",
                               Format("Rows %d and %d both update the account %s. Untick one of them or choose "
                                      "another account for it.",
                                      rows[i].row, rows[j].row,
                                      Utf8FromText8(GetText(s.account(choices[i].account).name)).c_str())};
    }
    return std::nullopt;
}

AssistantOutcome ApplyUpdateRows(Scenario& s, const std::vector<AssistantRow>& rows, const std::vector<UpdateChoice>& choices)
{
    AssistantOutcome out;
    // Counted before any account is added, so a match can only point at an account that already
    // existed; new accounts come only from addNew.
    const int existing = s.accountCount();
    for (std::size_t i = 0; i < rows.size() && i < choices.size(); ++i) {
        if (!Usable(rows[i])) continue;
        const UpdateChoice& c = choices[i];
        if (c.account >= 0 && c.account < existing) {
            // Only the initial amount changes, while the name, kind and rates stay.
            s.account(c.account).initialAmount = static_cast<float>(*rows[i].amount);
            // A note the person wrote stays; an account without one learns the currency.
            std::string& note = AccountNote(s, s.account(c.account));
            if (note.empty()) note = CurrencyNote(rows[i]);
            ++out.updated;
        } else if (c.addNew) {
            if (AddAccount(s, rows[i])) ++out.created;
            else out.leftOut.push_back(rows[i].name);
        }
    }
    if (out.created + out.updated > 0) RecomputeInitialTotals(s);
    TellLeftOut(out);
    return out;
}

} // namespace tv
