/*
 * Imports account names and balances from tab- or comma-delimited exports. LineReader decodes raw
 * bytes (UTF-8, UTF-16 with a byte-order mark, or 8-bit bytes passed through as they are) into
 * lines, NormaliseLine reduces each line to name, tab, amount, and the results are written to an
 * intermediate file in the work folder. CreateAccountsFromFile and UpdateAccountsFromFile read
 * that file back, clean each name and amount again and add or update account records, gathering
 * skipped lines in ImportNotes for one summary message. Both recompute the initial totals only
 * when the result reports a change.
 */
#include "model/DelimitedImport.h"

#include "model/AccountRules.h"
#include "model/FieldRules.h"
#include "model/FileReplace.h"
#include "model/Text.h"
#include "model/Text8.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

namespace tv {

namespace {

// Imported names are cut to this length; the update pass matches names cut to UpdateNameMax and
// cuts only the accounts it adds to ImportNameMax.
constexpr std::size_t ImportNameMax = 28;  // longest account name an import produces
constexpr std::size_t UpdateNameMax = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetterOrDigit(char c)
{
    auto u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above count as letters, so an accented 8-bit character at the end of a name
    // survives CleanAccountName's trimming.
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

// "Balance" anywhere except as the start of "Balanced".
bool HasBalanceWord(std::string_view line)
{
    // "Balanced Fund" has no Balance word, but "Balance Fund", "Balances" and "Balanced, Balance"
    // do, since each occurrence is checked.
    for (std::size_t at = line.find("Balance"); at != std::string_view::npos;
         at = line.find("Balance", at + 1)) {
        std::size_t next = at + 7;
        // A "Balance" at the very end of the line counts as the word.
        if (next >= line.size() || line[next] != 'd') return true;
    }
    return false;
}

bool Contains(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

// Names are 8-bit text by now, one byte per character, so a cut never splits a character.
void CutText(std::string& text, std::size_t n)
{
    if (text.size() > n) text.resize(n);
}

// True when the bytes are well-formed UTF-8: exports of modern programs, read character by
// character and stored in the records' 8-bit encoding. Anything else is taken as Windows-1252.
class Utf8Check {
public:
    void feed(std::string_view bytes)
    {
        for (char c : bytes) {
            auto b = static_cast<unsigned char>(c);
            // Once the bytes are found invalid, the rest are ignored.
            if (!valid_) return;
            if (pending_ > 0) {
                // Each continuation byte must be 10xxxxxx; the lead byte sets how many follow.
                if ((b & 0xC0) != 0x80) valid_ = false;
                --pending_;
                continue;
            }
            if (b < 0x80) continue;
            nonAscii_ = true;
            // Lead bytes C0, C1 and F5..FF never start valid UTF-8 and mark the input as not
            // UTF-8.
            if (b >= 0xC2 && b <= 0xDF) pending_ = 1;
            else if (b >= 0xE0 && b <= 0xEF) pending_ = 2;
            else if (b >= 0xF0 && b <= 0xF4) pending_ = 3;
            else valid_ = false;
        }
    }
    // Pure ASCII gives false because it needs no decoding, and a sequence left open at the end
    // also gives false.
    bool isUtf8() const { return valid_ && pending_ == 0 && nonAscii_; }

private:
    bool valid_ = true;
    bool nonAscii_ = false;
    int pending_ = 0;
};

// Turns the bytes of a file into input lines, chunk by chunk, so that a file of any size is read
// in constant memory.
class LineReader {
public:
    // utf8: the bytes (after any byte-order mark) are UTF-8 to be turned into 8-bit text.
    LineReader(std::function<void(std::string_view)> emit, bool utf8) : emit_(std::move(emit)), utf8_(utf8) {}

    void feed(std::string_view bytes)
    {
        // The first three bytes are gathered before any decoding, so a byte-order mark split
        // across feeds is still recognised.
        if (!started_) {
            head_.append(bytes);
            if (head_.size() < 3) return;
            start();
            return;
        }
        if (encoding_ == Encoding::Bytes && !utf8_) {
            for (char c : bytes) put(c);
        } else if (encoding_ == Encoding::Bytes) {
            decodeUtf8(bytes);
        } else {
            decodeUtf16(bytes);
        }
    }

    void finish()
    {
        // A file shorter than three bytes is started here, so its bytes are still emitted.
        if (!started_) start();
        // A dangling half unit or an unpaired high surrogate at the end is emitted as U+FFFD, so
        // the truncation shows in the line.
        if (encoding_ != Encoding::Bytes && (oddByte_ || highSurrogate_)) putCodePoint(0xFFFD);
        if (utf8Pending_ > 0) putCodePoint(0xFFFD);
        // A last line without a line ending is still emitted; an empty one is not.
        if (!line_.empty()) emit_(line_);
        line_.clear();
    }

private:
    enum class Encoding { Bytes, Utf16Le, Utf16Be };

    void start()
    {
        started_ = true;
        std::string head;
        head.swap(head_);
        std::string_view rest = head;
        // A UTF-8 mark turns on UTF-8 decoding even when Utf8Check found no UTF-8; a UTF-16 mark
        // switches to two-byte decoding.
        if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
            rest.remove_prefix(3);
            utf8_ = true;
        } else if (rest.substr(0, 2) == "\xFF\xFE") {
            encoding_ = Encoding::Utf16Le;
            rest.remove_prefix(2);
        } else if (rest.substr(0, 2) == "\xFE\xFF") {
            encoding_ = Encoding::Utf16Be;
            rest.remove_prefix(2);
        }
        // Re-enters feed with started_ set, so the rest of the head goes through the chosen
        // decoder.
        feed(rest);
    }

    void decodeUtf16(std::string_view bytes)
    {
        for (char c : bytes) {
            if (!oddByte_) {
                pending_ = static_cast<unsigned char>(c);
                oddByte_ = true;
                continue;
            }
            oddByte_ = false;
            auto second = static_cast<unsigned char>(c);
            // Little-endian puts the first byte low: FF FE then 41 00 gives 0x0041, 'A'.
            std::uint32_t unit = encoding_ == Encoding::Utf16Le ? (pending_ | (second << 8)) : ((pending_ << 8) | second);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A second high surrogate in a row turns the first into U+FFFD.
                if (highSurrogate_) putCodePoint(0xFFFD);
                highSurrogate_ = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (highSurrogate_) {
                    // High 0xD83D followed by low 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    putCodePoint(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
                    highSurrogate_ = 0;
                } else {
                    putCodePoint(0xFFFD);
                }
                continue;
            }
            if (highSurrogate_) {
                putCodePoint(0xFFFD);
                highSurrogate_ = 0;
            }
            putCodePoint(unit);
        }
    }

    // Malformed sequences become '?' like any character the 8-bit text cannot hold.
    void decodeUtf8(std::string_view bytes)
    {
        for (char c : bytes) {
            auto b = static_cast<unsigned char>(c);
            if (utf8Pending_ > 0) {
                if ((b & 0xC0) == 0x80) {
                    codePoint_ = (codePoint_ << 6) | (b & 0x3F);
                    if (--utf8Pending_ == 0) putCodePoint(codePoint_);
                    continue;
                }
                // A byte that is not a continuation ends the open sequence with U+FFFD and is then
                // read for itself.
                utf8Pending_ = 0;
                putCodePoint(0xFFFD);
            }
            if (b < 0x80) put(c);
            else if (b >= 0xC2 && b <= 0xDF) { codePoint_ = b & 0x1F; utf8Pending_ = 1; }
            else if (b >= 0xE0 && b <= 0xEF) { codePoint_ = b & 0x0F; utf8Pending_ = 2; }
            else if (b >= 0xF0 && b <= 0xF4) { codePoint_ = b & 0x07; utf8Pending_ = 3; }
            else putCodePoint(0xFFFD);
        }
    }

    void putCodePoint(char32_t cp)
    {
        unsigned char byte = Text8FromCodePoint(cp);
        // Text8FromCodePoint gives 0 for a character the 8-bit text lacks, and that becomes '?'; a
        // real NUL stays 0 and put then drops it.
        put(byte == 0 && cp != 0 ? '?' : static_cast<char>(byte));
    }

    void put(char c)
    {
        if (c == '\r' || c == '\n') {
            // CR, LF and CRLF each end one line, with the LF of a CRLF pair emitting nothing more;
            // an empty line is still emitted.
            bool crlf = c == '\n' && afterCr_;
            afterCr_ = c == '\r';
            // afterSplit_ swallows a line end that comes right after a forced split, so a line of
            // exactly DelimitedLineMax characters is emitted once, with no empty line after it.
            if (!crlf && !afterSplit_) emit_(line_);
            line_.clear();
            afterSplit_ = false;
            cutCounted_ = false;
            return;
        }
        afterCr_ = false;
        if (c == '\0') return;
        // Only a character after a split proves the line was longer, so the cut is counted then,
        // once per input line, and reported with the first piece.
        if (afterSplit_ && !cutCounted_) {
            ++linesCut_;
            cutCounted_ = true;
            if (onCut_) onCut_(lastPiece_);
        }
        afterSplit_ = false;
        line_ += c;
        // A line reaching DelimitedLineMax is emitted as a piece and reading goes on into a new
        // one.
        if (line_.size() == DelimitedLineMax) {
            emit_(line_);
            // Only the first piece of a long line is kept as its example.
            if (!cutCounted_) lastPiece_ = line_;
            line_.clear();
            afterSplit_ = true; // a line end right after a split ends the same line
        }
    }

public:
    // Input lines longer than DelimitedLineMax, split into pieces; onCut gets each one's first piece.
    int linesCut() const { return linesCut_; }
    void onCut(std::function<void(std::string_view)> f) { onCut_ = std::move(f); }

private:
    std::function<void(std::string_view)> emit_;
    bool utf8_ = false;
    int utf8Pending_ = 0;
    char32_t codePoint_ = 0;
    int linesCut_ = 0;
    bool cutCounted_ = false;
    std::string lastPiece_;
    std::function<void(std::string_view)> onCut_;
    bool started_ = false;
    std::string head_;
    Encoding encoding_ = Encoding::Bytes;
    bool oddByte_ = false;
    std::uint32_t pending_ = 0;
    std::uint32_t highSurrogate_ = 0;
    std::string line_;
    bool afterCr_ = false;
    bool afterSplit_ = false;
};

// The amount as a float, or nothing when it does not fit one (a run of digits too long for any
// real balance).
std::optional<float> ParseAmount(const std::string& text)
{
    double value = 0;
    // from_chars stops at the first character it cannot use, so "12.5x" reads as 12.5; it takes no
    // leading '+' or blanks.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::invalid_argument) return 0.0f; // "-" or "." alone read as zero
    // A value beyond float's largest (about 3.4e38), such as a run of 40 digits, gives nothing,
    // and callers note it as an unread amount.
    if (ec != std::errc() || !std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

struct NameAmount {
    std::string name;
    std::string amount;
};

// Splits an intermediate line at its last tab.
std::optional<NameAmount> SplitAtLastTab(std::string_view line)
{
    std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    // Splitting at the last tab leaves any tab inside the name with the name.
    return NameAmount{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
}

const char* Capitalised(char delimiter) { return delimiter == TabDelimiter ? "Tabout.tmp" : "Csvout.tmp"; }

const Message AccountLimit{"Account Error", "Number of accounts exceed limit."};

// Adds an account for a line, asking the account dialog; true when it was counted.
bool AddImportedAccount(Scenario& s, const std::string& name, float amount, const ImportCallbacks& cb)
{
    // The new account goes into the first unused record, at index accountCount, and is counted
    // only when ConfirmImportedAccount runs.
    int index = s.accountCount();
    FillImportedAccount(s, index, name, amount);
    // Without a review callback every account is accepted; Cancel leaves the filled record beyond
    // the count, so it is not used.
    ImportReview answer = cb.review ? cb.review(s, index) : ImportReview::Accept;
    if (answer == ImportReview::Cancel) return false;
    ConfirmImportedAccount(s);
    return true;
}

void NoteUnread(ImportNotes& notes, std::string_view line)
{
    // Every unreadable line is counted, but only MaxExamples of them are kept for the message.
    ++notes.amountsUnread;
    if (notes.unreadExamples.size() < ImportNotes::MaxExamples) notes.unreadExamples.emplace_back(line);
}

// False (with a note) for an amount no account can hold.
bool WithinLimit(ImportNotes& notes, float amount, std::string_view line)
{
    // This is the rule the account dialog applies to an amount, so no imported amount breaks it.
    if (ObeysRule(Field::AccountAmount, amount)) return true;
    ++notes.amountsTooLarge;
    if (notes.tooLargeExamples.size() < ImportNotes::MaxExamples) notes.tooLargeExamples.emplace_back(line);
    return false;
}

// One example line for a message: UTF-8, tabs shown as blanks, at most 60 characters.
std::string ExampleText(std::string_view text8)
{
    std::string shown(text8.substr(0, 60));
    for (char& c : shown)
        if (c == '\t') c = ' ';
    // The ellipsis marks a line longer than 60 characters.
    if (text8.size() > 60) shown += "...";
    return Utf8FromText8(shown);
}

// No ask callback counts as Yes; with no show callback the message is dropped.
bool Ask(const ImportCallbacks& cb, const Message& question) { return !cb.ask || cb.ask(question); }

void Show(const ImportCallbacks& cb, const Message& message)
{
    if (cb.show) cb.show(message);
}

// Removes the record at `index`; later records move up and the freed record at the end keeps
// the removed slot, so every slot stays owned by exactly one record.
void RemoveAccountRecord(Scenario& s, int index)
{
    int count = s.accountCount();
    std::uint16_t slot = s.account(index).slot;
    // Precondition: index is below the count; each later record moves up one place.
    for (int i = index; i + 1 < count; ++i) s.account(i) = s.account(i + 1);
    Account& last = s.account(count - 1);
    last = Account{};
    SetText(last.accessOrderText, " ");
    last.slot = slot;
    s.accounts.count = static_cast<std::int16_t>(count - 1);
}

} // namespace

// Puts an imported account into record `index`, keeping the record's slot.
void FillImportedAccount(Scenario& s, int index, const std::string& name, float amount)
{
    Account& a = s.account(index);
    // The slot is kept aside because assigning Account{} would reset it, and the slot ties the
    // record to its entries in the slot tables.
    std::uint16_t slot = a.slot;
    a = Account{};
    a.slot = slot;
    SetText(a.name, name);
    // The access order starts as the record's position in text, "3" for the fourth record.
    SetText(a.accessOrderText, std::to_string(index));
    a.initialAmount = amount;
    a.balance = amount;
    a.initialRate = 10.0f;
    a.rate = 10.0f;
    a.kind = KindInvestment;
    a.randomMinRate = 0.0f;
    a.randomMaxRate = 20.0f;
    a.penaltyFlag = 0;
    // The slot tables are indexed by slot, so they are cleared only for a slot below MaxAccounts.
    if (slot < MaxAccounts) {
        s.slots.assetAllocation[slot] = 0;
        s.slots.rmdAssignment[slot] = 0;
        s.marketMix[slot] = MarketMix{};
        s.accountNotes[slot].clear();
    }
}

// Gives the record at the end of the table a new id and counts it.
void ConfirmImportedAccount(Scenario& s)
{
    // Precondition: FillImportedAccount has filled record accountCount; the id goes there, and the
    // count then takes it in.
    s.account(s.accountCount()).id = AssignNewAccountId(s);
    ++s.accounts.count;
}

std::optional<Message> ImportNotesMessage(const ImportNotes& notes)
{
    if (notes.empty()) return std::nullopt;
    std::string text;
    if (notes.linesCut > 0) {
        // Each section agrees in number: 1 gives "1 line ... was", 2 gives "2 lines ... were".
        text += Format("%d line%s longer than %zu characters %s cut into pieces:\n", notes.linesCut,
                       notes.linesCut == 1 ? "" : "s", DelimitedLineMax, notes.linesCut == 1 ? "was" : "were");
        for (const auto& line : notes.cutExamples) text += "    " + ExampleText(line) + "\n";
    }
    if (notes.amountsUnread > 0) {
        if (!text.empty()) text += "\n";
        text += Format("%d line%s with an amount that could not be read %s left out:\n", notes.amountsUnread,
                       notes.amountsUnread == 1 ? "" : "s", notes.amountsUnread == 1 ? "was" : "were");
        for (const auto& line : notes.unreadExamples) text += "    " + ExampleText(line) + "\n";
    }
    if (notes.amountsTooLarge > 0) {
        if (!text.empty()) text += "\n";
        text += Format("%d line%s with an amount not between %s %s left out:\n", notes.amountsTooLarge,
                       notes.amountsTooLarge == 1 ? "" : "s", RangeBounds(Field::AccountAmount).c_str(),
                       notes.amountsTooLarge == 1 ? "was" : "were");
        for (const auto& line : notes.tooLargeExamples) text += "    " + ExampleText(line) + "\n";
    }
    if (notes.totalLines > 0) {
        if (!text.empty()) text += "\n";
        text += Format("%d line%s holding the word Total %s left out as totals:\n", notes.totalLines,
                       notes.totalLines == 1 ? "" : "s", notes.totalLines == 1 ? "was" : "were");
        for (const auto& line : notes.totalExamples) text += "    " + ExampleText(line) + "\n";
        // Total lines keep up to MaxTotalLines examples and say how many more were not listed.
        if (notes.totalLines > static_cast<int>(notes.totalExamples.size()))
            text += Format("    and %d more\n", notes.totalLines - static_cast<int>(notes.totalExamples.size()));
    }
    // Drops the newline after the last line of the message.
    text.pop_back();
    return Message{"Import Notes", text};
}

const char* IntermediateFileName(char delimiter) { return delimiter == TabDelimiter ? "tabout.tmp" : "csvout.tmp"; }

bool IsSkippedLine(std::string_view line)
{
    // Lines shorter than 7 characters are skipped, as are lines naming liabilities, net worth,
    // totals or the Balance word.
    if (line.size() < 7) return true;
    // The match is case-sensitive on these spellings: "Liabilities", "LIABILITIES" and "Total"
    // match, "total" does not.
    for (std::string_view word : {"LIABILI", "Liabili", "Net Wor", "Total", "TOTAL"})
        if (Contains(line, word)) return true;
    return HasBalanceWord(line);
}

bool IsTotalRuleLine(std::string_view line)
{
    // Used only for notes: a line dropped as a total is reported, while the caller leaves
    // liability and net-worth lines out of the notes.
    return line.size() >= 7 && (Contains(line, "Total") || Contains(line, "TOTAL"));
}

void DecimalCommaToPoint(std::string& amount)
{
    // European amounts become point form only when the comma is the one decimal separator with
    // exactly two decimals: "1.234,56" and "1 234,56" become "1234.56" and "12,50" becomes
    // "12.50", while "1,234" and "1,234,567" are left for CleanAmountText to drop the commas.
    std::size_t first = amount.find_first_of("0123456789");
    std::size_t last = amount.find_last_of("0123456789");
    if (first == std::string::npos) return;
    // core runs from the first digit to the last, so "EUR 1.234,56" gives core "1.234,56".
    std::string core = amount.substr(first, last - first + 1);
    std::size_t comma = core.find(',');
    if (comma == std::string::npos || core.find(',', comma + 1) != std::string::npos) return;
    if (core.size() - comma - 1 != 2 || core.find('.', comma) != std::string::npos) return;
    // Before the comma: digits, grouped by points or blanks in threes when grouped at all.
    std::string whole;
    int group = -1;
    for (std::size_t i = 0; i < comma; ++i) {
        char c = core[i];
        if (IsDigit(c)) {
            whole += c;
            if (group >= 0) ++group;
        } else if (c == '.' || c == ' ') {
            // A separator needs digits before it; the first group holds 1..3 digits and each later
            // group exactly 3: "12.345,67" passes, "1234.567,89" and "1.23,45" do not.
            if (whole.empty() || (group >= 0 && group != 3) || (group < 0 && whole.size() > 3)) return;
            group = 0;
        } else {
            return;
        }
    }
    if (whole.empty() || (group >= 0 && group != 3)) return;
    // Text around the number, such as a currency word, is kept; only the core is rewritten.
    amount = amount.substr(0, first) + whole + "." + core.substr(comma + 1) + amount.substr(last + 1);
}

bool IsSkippedIntermediateLine(std::string_view line)
{
    // Applied to normalised lines; only the upper-case TOTAL and LIABILI and the Balance word are
    // checked, with no length limit.
    return Contains(line, "LIABILI") || Contains(line, "TOTAL") || HasBalanceWord(line);
}

void CleanAccountName(std::string& text)
{
    // Enclosing quotes become blanks, then trailing non-letters and leading blanks go: "\" My
    // Savings:\"" becomes "My Savings".
    if (!text.empty() && text.front() == '"') text.front() = ' ';
    if (!text.empty() && text.back() == '"') text.back() = ' ';
    while (!text.empty() && !IsLetterOrDigit(text.back())) text.pop_back();
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    text.erase(0, lead);
}

void CleanAmountText(std::string& text)
{
    std::string kept;
    // A pair of parentheses marks a negative amount: "(1,234.50)" becomes "-1234.50"; any other
    // number of parentheses is simply dropped.
    int parentheses = 0;
    for (char c : text) {
        if (c == ',') continue;
        if (c == '(' || c == ')') {
            ++parentheses;
            continue;
        }
        kept += c;
    }
    if (parentheses == 2) kept.insert(kept.begin(), '-');
    std::size_t lead = 0;
    while (lead < kept.size() && kept[lead] == ' ') ++lead;
    kept.erase(0, lead);
    while (kept.size() >= 2 && !IsDigit(kept.back()) && kept.back() != '-') kept.pop_back();
    for (char c : kept) {
        if (!IsDigit(c) && c != '-' && c != ',' && c != '.') {
            kept.clear();
            break;
        }
    }
    text = std::move(kept);
}

std::vector<std::string> SplitDelimitedText(std::string_view content)
{
    std::vector<std::string> lines;
    Utf8Check check;
    check.feed(content);
    // Utf8Check scans all the content first because the decoder is chosen before the first line is
    // emitted.
    LineReader reader([&](std::string_view line) { lines.emplace_back(line); }, check.isUtf8());
    reader.feed(content);
    reader.finish();
    return lines;
}

std::optional<std::string> NormaliseLine(std::string_view line, char delimiter, bool* unreadAmount)
{
    if (IsSkippedLine(line)) return std::nullopt;

    // The amount is the last field; a quoted amount may hold the delimiter and commas.
    std::optional<std::size_t> amountStart;
    // Scanning back from the end, a quote met before any delimiter, point or comma marks a quoted
    // amount that starts after the matching opening quote; otherwise the amount is the text after
    // the last delimiter.
    for (std::size_t i = line.size(); i-- > 0;) {
        char c = line[i];
        if (c == '"') {
            // A lone quote with no opening quote before it leaves amountStart unset, so the last
            // delimiter decides.
            std::size_t open = i > 0 ? line.rfind('"', i - 1) : std::string_view::npos;
            if (open != std::string_view::npos) amountStart = open + 1;
            break;
        }
        if (c == delimiter || c == '.' || c == ',') break;
    }
    if (!amountStart) {
        std::size_t last = line.rfind(delimiter);
        if (last == std::string_view::npos) return std::nullopt;
        amountStart = last + 1;
    }

    // The name is the first field. A delimiter inside double quotes belongs to the name, as in
    // "Smith, John",100.00; without a closing quote the first delimiter ends it.
    std::size_t nameEnd = std::string_view::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == delimiter && !quoted) {
            nameEnd = i;
            break;
        }
    }
    if (nameEnd == std::string_view::npos) nameEnd = line.find(delimiter);
    if (nameEnd == std::string_view::npos) return std::nullopt;

    std::string name(line.substr(0, nameEnd));
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (name.size() < 2) return std::nullopt;
    CutText(name, ImportNameMax);

    std::string amount(line.substr(*amountStart));
    DecimalCommaToPoint(amount);
    // Whether the raw amount held a digit is taken before cleaning, so only lines that looked
    // numeric are noted as unread, and a heading line is dropped silently.
    const bool hasDigit = amount.find_first_of("0123456789") != std::string::npos;
    CleanAmountText(amount);
    // A one-character amount such as "5" is dropped.
    if (amount.size() < 2) {
        if (unreadAmount && hasDigit) *unreadAmount = true;
        return std::nullopt;
    }
    return name + '\t' + amount;
}

std::optional<Message> NormaliseDelimitedFile(const std::filesystem::path& input, char delimiter,
                                              const std::filesystem::path& workDir, ImportNotes* notes)
{
    // Opened without waiting on it: a folder, a device or a pipe is refused, and an input beyond
    // the largest export taken in is refused whole rather than read in part.
    InputRead read = ReadInputFile(input, MaxInputFileSize);
    if (!read.file) return read.failure;
    // cut means reading stopped at MaxInputFileSize; shifting by 20 gives the size in MB.
    if (read.file->cut)
        return Message{"File Open Error", Format("%s is larger than %d MB; exports up to that size are read.",
                                                 input.string().c_str(), static_cast<int>(MaxInputFileSize >> 20))};
    const std::string& bytes = read.file->bytes;
    Utf8Check check;
    check.feed(bytes);

    // Built in memory first so that an input that is itself the intermediate file survives.
    std::string out;
    // A dropped line is noted only when it looked like an amount or a total; liability and
    // net-worth lines go unnoted.
    LineReader reader([&](std::string_view line) {
        bool unread = false;
        if (auto normal = NormaliseLine(line, delimiter, &unread)) {
            out += *normal;
            out += '\n';
        } else if (unread && notes) {
            ++notes->amountsUnread;
            if (notes->unreadExamples.size() < ImportNotes::MaxExamples) notes->unreadExamples.emplace_back(line);
        } else if (notes && IsTotalRuleLine(line) && !Contains(line, "LIABILI") && !Contains(line, "Liabili") &&
                   !Contains(line, "Net Wor")) {
            ++notes->totalLines;
            if (notes->totalExamples.size() < ImportNotes::MaxTotalLines) notes->totalExamples.emplace_back(line);
        }
    }, check.isUtf8());
    if (notes) {
        reader.onCut([notes](std::string_view piece) {
            ++notes->linesCut;
            if (notes->cutExamples.size() < ImportNotes::MaxExamples) notes->cutExamples.emplace_back(piece);
        });
    }
    reader.feed(bytes);
    reader.finish();

    const char* name = IntermediateFileName(delimiter);
    // The intermediate file is written only after the whole input has been read; failing to write
    // it gives the same message as failing to open it.
    std::ofstream file(workDir / name, std::ios::binary | std::ios::trunc);
    if (!file) return Message{"File Open Error", Format("Cannot open %s", name)};
    file << out;
    file.close();
    if (!file) return Message{"File Open Error", Format("Cannot open %s", name)};
    return std::nullopt;
}

ImportResult CreateAccountsFromFile(Scenario& s, const std::filesystem::path& input, char delimiter,
                                    const std::filesystem::path& workDir, const ImportCallbacks& cb)
{
    ImportResult result;
    if (auto failure = NormaliseDelimitedFile(input, delimiter, workDir, &result.notes)) {
        result.stop = failure;
        return result;
    }
    std::ifstream in(workDir / IntermediateFileName(delimiter), std::ios::binary);
    if (!in) {
        result.stop = Message{"File Open Error", Format("Cannot open %s file.", Capitalised(delimiter))};
        return result;
    }

    // Creating starts the slot tables afresh, before any line is read and even when none gives an
    // account: mixes, notes, allocations, first-withdrawal ages, RMD assignments and spare tables
    // are cleared, and the RMD tables start at age 70 named "IRA 1", "IRA 2" and so on.
    s.marketMix.fill(MarketMix{});
    s.accountNotes.fill(std::string());
    for (int i = 0; i < MaxAccounts; ++i) {
        s.slots.assetAllocation[i] = 0;
        s.slots.firstWithdrawalAge[i] = 0;
        s.slots.rmdAssignment[i] = 0;
        for (auto& table : s.slots.spareTables) table[i] = 0;
    }
    s.slots.table1StartAge = 70;
    s.slots.table2StartAge = 70;
    s.slots.table3StartAge = 70;
    for (int t = 0; t < RmdTableCount; ++t) SetText(s.slots.tableDescription[t], "IRA " + std::to_string(t + 1));

    std::string line;
    while (std::getline(in, line)) {
        // The intermediate lines are filtered again, here by the upper-case words and the Balance
        // word only.
        if (IsSkippedIntermediateLine(line)) continue;
        auto parts = SplitAtLastTab(line);
        if (!parts || parts->name.size() < 2 || parts->amount.size() < 2) continue;
        CleanAccountName(parts->name);
        CleanAmountText(parts->amount);
        // Amounts need at least 3 characters after cleaning, so "12" adds no account here, though
        // the update pass takes it.
        if (parts->name.size() < 2 || parts->amount.size() < 3) continue;
        CutText(parts->name, ImportNameMax);
        auto amount = ParseAmount(parts->amount);
        if (!amount) {
            NoteUnread(result.notes, line);
            continue;
        }
        if (!WithinLimit(result.notes, *amount, line)) continue;
        // The limit is checked before asking about the account; reaching it ends the whole import
        // and sets limitReached.
        if (s.accountCount() >= MaxAccounts) {
            result.stop = AccountLimit;
            result.limitReached = true;
            break;
        }
        if (AddImportedAccount(s, parts->name, *amount, cb)) ++result.accountsAdded;
    }
    if (result.changed()) RecomputeInitialTotals(s);
    return result;
}

ImportResult UpdateAccountsFromFile(Scenario& s, const std::filesystem::path& input, char delimiter,
                                    const std::filesystem::path& workDir, const ImportCallbacks& cb)
{
    ImportResult result;
    if (auto failure = NormaliseDelimitedFile(input, delimiter, workDir, &result.notes)) {
        result.stop = failure;
        return result;
    }
    const auto intermediate = workDir / IntermediateFileName(delimiter);
    const Message openError{"File Open Error", Format("Cannot open the %s file.", Capitalised(delimiter))};
    std::ifstream in(intermediate, std::ios::binary);
    if (!in) {
        result.stop = openError;
        return result;
    }

    // Counts records carrying exactly this name, each duplicate counting again.
    auto countNamed = [&](const std::string& name) {
        int n = 0;
        for (int i = 0; i < s.accountCount(); ++i)
            if (GetText(s.account(i).name) == name) ++n;
        return n;
    };

    // A first pass counts matching records only to confirm the file type and fill in the question;
    // no record changes until the person agrees.
    int found = 0;
    std::string line;
    while (std::getline(in, line)) {
        auto parts = SplitAtLastTab(line);
        if (!parts) continue;
        CleanAccountName(parts->name);
        found += countNamed(parts->name);
    }
    in.close();
    // No line names an existing account: the file is taken as the wrong delimited type and nothing
    // changes.
    if (found == 0) {
        result.stop = Message{"Possible incorrect file type.",
                              Format("Found 0 accounts in the file %s.\nPlease make sure this is the "
                                     "correct delimited file type.",
                                     input.string().c_str())};
        return result;
    }
    // Duplicate names or repeated lines can push found past the count; it is held there, so 12
    // found out of 10 shows as 10 of 10.
    if (found > s.accountCount()) found = s.accountCount();
    if (!Ask(cb, {"Updating Accounts",
                  Format("Updating %d out of %d accounts.\nDo you wish to continue?", found, s.accountCount())})) {
        result.declined = true;
        return result;
    }

    // Reopening starts the second pass at the beginning; a successful open clears the end-of-file
    // state the first pass left.
    in.open(intermediate, std::ios::binary);
    if (!in) {
        result.stop = openError;
        return result;
    }
    while (std::getline(in, line)) {
        // The second pass applies IsSkippedLine again, dropping short lines and those naming
        // totals, liabilities or net worth.
        if (IsSkippedLine(line)) continue;
        auto parts = SplitAtLastTab(line);
        if (!parts) continue;
        CleanAccountName(parts->name);
        if (parts->name.size() < 2) continue;
        // Names are cut to UpdateNameMax before they are compared with existing names.
        CutText(parts->name, UpdateNameMax);
        CleanAmountText(parts->amount);
        if (parts->amount.size() < 2) continue;
        auto amount = ParseAmount(parts->amount);
        if (!amount) {
            NoteUnread(result.notes, line);
            continue;
        }
        if (!WithinLimit(result.notes, *amount, line)) continue;

        bool matched = false;
        // Every record with the name is updated, not only the first, and each one counts toward
        // accountsUpdated.
        for (int i = 0; i < s.accountCount(); ++i) {
            if (GetText(s.account(i).name) != parts->name) continue;
            // Only initialAmount changes; the balance stays as it was, unlike in a newly added
            // account.
            s.account(i).initialAmount = *amount;
            ++result.accountsUpdated;
            matched = true;
        }
        if (matched) continue;
        if (!Ask(cb, {"New Account Found", Format("Account %s is not an existing account.\nDo you wish to add it?",
                                                  Utf8FromText8(parts->name).c_str())}))
            continue;
        // At the limit the person is told and the line skipped, but the loop goes on, so later
        // lines still update existing accounts.
        if (s.accountCount() >= MaxAccounts) {
            Show(cb, AccountLimit);
            continue;
        }
        // A new account is cut to ImportNameMax, shorter than the UpdateNameMax used for matching.
        CutText(parts->name, ImportNameMax);
        if (AddImportedAccount(s, parts->name, *amount, cb)) ++result.accountsAdded;
    }

    // Only neighbouring records with equal names are merged, keeping the first; i stays put after
    // a removal, so a run of three collapses to one, while repeats apart from each other remain.
    for (int i = 0; i + 1 < s.accountCount();) {
        if (GetText(s.account(i).name) == GetText(s.account(i + 1).name)) {
            RemoveAccountRecord(s, i + 1);
            ++result.duplicatesRemoved;
        } else {
            ++i;
        }
    }
    if (result.changed()) RecomputeInitialTotals(s);
    return result;
}

} // namespace tv
