/*
 * Reads a bank statement table that has already been split into cells, decides whether it lists
 * dated transactions, and finds the account's balance and its date. FindTransactionBalance first
 * picks the date column and settles day-first or month-first from the cells. It then looks for the
 * balance in three places in turn: a labelled amount in the lines above the table, a
 * closing-balance row among the data, and the running-balance column at the latest date. Each
 * later source is tried only while no balance has been found. The scan of the lines above also
 * gathers an account name and number, and dates travel as yyyymmdd integers so that comparing them
 * compares days.
 */
#include "model/ImportTransactions.h"

#include "model/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

namespace tv {

namespace {

// Only ASCII capitals are lowered; bytes of multibyte UTF-8 letters pass unchanged, so non-ASCII
// words in the lists below match only as they are written there.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips spaces, tabs and double quotes from both ends, so a quoted cell such as " "30.11.2023" "
// yields 30.11.2023.
std::string Trimmed(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '"')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '"')) --b;
    return std::string(s.substr(a, b - a));
}

// A substring test, not a word test: "begin" also matches inside "beginning", and the input is
// expected to be lowercased already.
bool Has(const std::string& lower, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns 1 to 12 when the word begins with one of its month's prefixes, else 0; trailing dots and
// commas go first, so "Feb." and "Feb," both give 2, and anything shorter than three characters
// gives 0.
int Month(std::string_view word)
{
    // Each row holds three prefixes for one month; the row index plus one is the month number.
    static const char* const names[][3] = {
        {"jan", "jan", "janv"}, {"feb", "feb", "f\xC3\xA9v"}, {"mar", "m\xC3\xA4r", "mrz"},
        {"apr", "apr", "avr"},  {"may", "mai", "mai"},        {"jun", "jun", "juin"},
        {"jul", "jul", "juil"}, {"aug", "aug", "ao\xC3\xBB"}, {"sep", "sep", "sept"},
        {"oct", "okt", "oct"},  {"nov", "nov", "nov"},        {"dec", "dez", "d\xC3\xA9" "c"},
    };
    std::string w = Lower(word);
    while (!w.empty() && (w.back() == '.' || w.back() == ',')) w.pop_back();
    if (w.size() < 3) return 0;
    for (int m = 0; m < 12; ++m)
        for (const char* n : names[m])
            if (StartsWith(w, n)) return m + 1;
    return 0;
}

// Only one to four plain digits count; a sign, a space or a fifth digit gives nothing, which also
// keeps v far inside int range.
std::optional<int> Number(std::string_view s)
{
    if (s.empty() || s.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Two-digit years become 20yy, so 24 gives 2024; the result packs as yyyymmdd, e.g. (2024, 2, 1)
// gives 20240201. The day need only lie in 1..31, whatever the month.
std::optional<int> Make(int y, int m, int d)
{
    if (y < 100) y += 2000;
    if (y < 1900 || y > 2199 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return y * 10000 + m * 100 + d;
}

std::optional<int> ParseWhole(std::string_view text, bool dayFirst)
{
    std::string t = Trimmed(text);
    // Eight bare digits are read as yyyymmdd: "20240201" gives Make(2024, 2, 1).
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), IsDigit))
        return Make(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
    // Numbers and words apart, the separators remembered.
    std::vector<std::string> parts;
    std::string seps;
    std::string cur;
    for (char c : t) {
        // Spaces, dots and commas may repeat or come first ("Feb 1, 2024" has ", "), but a slash
        // or dash with no part before it, as in "-5/1/2024" or "1//2", rejects the whole text.
        if (c == '.' || c == '/' || c == '-' || c == ' ' || c == ',') {
            if (!cur.empty()) parts.push_back(cur);
            else if (c != ' ' && c != '.' && c != ',') return std::nullopt;
            // Only separators that end a part are recorded, so seps[0] is the one written right
            // after the first part.
            if (!cur.empty()) seps += c;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    if (parts.size() != 3) return std::nullopt;
    auto a = Number(parts[0]), b = Number(parts[1]), c = Number(parts[2]);
    if (a && b && c) {
        // The middle part may have one or two digits and the last two or four, so "2024-02-1" and
        // "1.2.202" are refused.
        if (parts[1].size() > 2 || parts[2].size() == 3 || parts[2].size() == 1) return std::nullopt;
        // A four-digit first part is the year: "2024-02-01" gives 20240201.
        if (parts[0].size() == 4) return Make(*a, *b, *c);
        if (parts[0].size() > 2) return std::nullopt;
        // A dot after the first part forces day first; after that a first number above 12 forces
        // day first, and otherwise a second number above 12 forces month first, so "01/13/2024"
        // and "13/01/2024" both give 20240113.
        bool df = dayFirst;
        if (!seps.empty() && seps[0] == '.') df = true;
        if (*a > 12) df = true;
        else if (*b > 12) df = false;
        return df ? Make(*c, *b, *a) : Make(*c, *a, *b);
    }
    // 1-Feb-2024, 1 Feb 2024, Feb 1, 2024
    if (a && !b && c && Month(parts[1])) return Make(*c, Month(parts[1]), *a);
    if (!a && b && c && Month(parts[0])) return Make(*c, Month(parts[0]), *b);
    return std::nullopt;
}

// ---- the words of statements ----

bool IsBalanceLabel(const std::string& lower)
{
    // Matches anywhere in the lowercased text, so "available balance" and "closing balance" are
    // balance labels too.
    return Has(lower, {"balance", "saldo", "kontostand", "solde", "guthaben", "z\xC5\xAFstatek", "egyenleg", "balans",
                       "stan konta", "stav \xC3\xBA\xC4\x8Dtu"});
}

bool IsOpeningLabel(const std::string& lower)
{
    // Marks words for an earlier balance; "alter " keeps its trailing space so that it matches
    // only as a whole word before another.
    return Has(lower, {"opening", "previous", "beginning", "start", "anfang", "alter ", "alt:", "vorher", "initial",
                       "ouverture", "pr\xC3\xA9" "c\xC3\xA9" "dent", "inicial", "anterior", "po\xC4\x8D\xC3\xA1te\xC4\x8Dn",
                       "nyit\xC3\xB3", "begin", "oud", "old", "last statement"});
}

// How strongly a label names the balance at the end of the statement.
int BalanceLabelRank(const std::string& lower)
{
    // The opening check wins, so "Previous balance" ranks 0. Because a later label must rank
    // strictly higher, a plain "Balance" after "Available balance" replaces it, but not the other
    // way round.
    if (!IsBalanceLabel(lower) || IsOpeningLabel(lower)) return 0;
    if (Has(lower, {"available", "verf\xC3\xBCgbar", "disponible", "beschikbaar"})) return 2;
    return 3;
}

bool IsClosingText(const std::string& lower)
{
    // A prefix test on the lowercased cell: "closing balance 31.12." matches, "the closing
    // balance" does not.
    for (const char* head : {"closing balance", "ending balance", "end balance", "final balance", "new balance",
                             "endsaldo", "schlusssaldo", "neuer saldo", "saldo neu", "kontostand", "solde final",
                             "nouveau solde", "solde au", "eindsaldo", "nieuw saldo", "saldo final", "saldo final",
                             "kone\xC4\x8Dn\xC3\xBD z\xC5\xAFstatek", "z\xC3\xA1r\xC3\xB3 egyenleg"})
        if (StartsWith(lower, head)) return true;
    // A bare "saldo", "balance" or "solde" counts only when it is the whole cell.
    return lower == "saldo" || lower == "balance" || lower == "solde";
}

bool IsPositionHeader(const std::string& lower)
{
    // Such titles mark a table of holdings; FindTransactionBalance gives up on it at once.
    return Has(lower, {"quantity", "shares", "symbol", "units", "qty", "cost basis", "st\xC3\xBC" "ck", "anzahl", "ticker",
                       "isin", "holding"});
}

std::string Last4Digits(std::string_view s)
{
    // Keeps every digit and then the last four: "DE12 3456 7890" gives "1234567890" and then
    // "7890"; fewer than four digits are returned as they are.
    std::string digits;
    for (char c : s)
        if (IsDigit(c)) digits += c;
    return digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
}

// An amount in any of the number formats, the table's own first; another format counts only
// when every other format that reads the text agrees on the value.
std::optional<double> FlexibleAmount(std::string_view text, NumberFormat format)
{
    // The table's own format is tried first. Otherwise, a text that two formats read as different
    // values yields nothing rather than a guess.
    if (auto v = ParseAssistantAmount(text, format)) return v;
    std::optional<double> found;
    for (NumberFormat f : {NumberFormat::Point, NumberFormat::Comma, NumberFormat::SpaceComma, NumberFormat::Apostrophe}) {
        auto v = ParseAssistantAmount(text, f);
        if (!v) continue;
        if (found && *found != *v) return std::nullopt;
        found = v;
    }
    return found;
}

// Where an amount was found in a label cell; date stays 0 when the cell holds no date.
struct FoundAmount {
    double value = 0;
    std::string text;
    int date = 0;
};

// The amount (and a date) written in a label cell after its words: "Saldo 17'173.76 CHF",
// "Available Balance 6,666.66", "Kontostand vom 30.11.2023: 1.234,56".
std::optional<FoundAmount> AmountInLabel(const std::string& cell, NumberFormat format, bool dayFirst)
{
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : cell) {
        // Splits on spaces, colons, tabs and equals signs; runs of them give no empty tokens.
        if (c == ' ' || c == ':' || c == '\t' || c == '=') {
            if (!cur.empty()) tokens.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tokens.push_back(cur);
    FoundAmount out;
    std::vector<std::string> rest; // tokens after the last word
    // A date token records the date and any plain word clears what came before, so only the tokens
    // after the last word or date remain. "Kontostand vom 30.11.2023: 1.234,56" gives the date
    // 20231130 and the amount tokens ["1.234,56"].
    for (const auto& t : tokens) {
        if (auto d = ParseWhole(t, dayFirst)) {
            out.date = *d;
            rest.clear();
            continue;
        }
        bool digit = std::any_of(t.begin(), t.end(), IsDigit);
        bool code = t.size() == 3 && std::all_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        // Kept are tokens with a digit, three capitals (a currency code), a lone sign, "$", or a
        // token that starts with a non-ASCII byte such as a currency symbol.
        if (!digit && !code && t != "-" && t != "+" && static_cast<unsigned char>(t[0]) < 0x80 && t != "$") {
            rest.clear();
            continue;
        }
        rest.push_back(t);
    }
    if (rest.empty()) return std::nullopt;
    std::string joined;
    // Rejoined with single spaces so that "CHF 17'173.76" or a space-grouped number reaches the
    // amount parser whole.
    for (const auto& t : rest) joined += (joined.empty() ? "" : " ") + t;
    if (auto v = FlexibleAmount(joined, format)) {
        out.value = *v;
        out.text = joined;
        return out;
    }
    return std::nullopt;
}

// A date anywhere in a text: "Kontostand vom 30.11.2023:".
int DateInText(const std::string& text, bool dayFirst)
{
    // The whole text is tried first, then each piece between spaces, colons, semicolons and
    // parentheses; the appended space flushes the last piece. Gives 0 when nothing reads as a
    // date.
    if (auto d = ParseImportDate(text, dayFirst)) return *d;
    std::string cur;
    for (char c : text + " ") {
        if (c == ' ' || c == ':' || c == ';' || c == '(' || c == ')') {
            if (auto d = ParseImportDate(cur, dayFirst)) return *d;
            cur.clear();
        } else {
            cur += c;
        }
    }
    return 0;
}

std::string ValueAfterLabel(const std::vector<std::string>& cells, std::size_t i)
{
    // The value after a colon in the same cell ("IBAN: DE12...") wins; otherwise the next
    // non-empty cell ("IBAN" | "DE12..."); "" when neither exists. i must be a valid index into
    // cells.
    std::string cell = cells[i];
    std::size_t colon = cell.find(':');
    if (colon != std::string::npos && !Trimmed(cell.substr(colon + 1)).empty()) return Trimmed(cell.substr(colon + 1));
    for (std::size_t j = i + 1; j < cells.size(); ++j)
        if (!Trimmed(cells[j]).empty()) return Trimmed(cells[j]);
    return {};
}

} // namespace

std::optional<int> ParseImportDate(std::string_view cell, bool dayFirst)
{
    std::string t = Trimmed(cell);
    // Empty text or text over 40 characters is refused before any parsing.
    if (t.empty() || t.size() > 40) return std::nullopt;
    if (auto d = ParseWhole(t, dayFirst)) return d;
    // A time after the date: "2023-11-30 14:05:00", "30.11.2023 14:05".
    std::size_t space = t.find_first_of(" T");
    // The tail after the first space or 'T' is dropped only when a colon follows, so
    // "2023-11-30T14:05" reads as 2023-11-30.
    if (space != std::string::npos && t.find(':', space) != std::string::npos) return ParseWhole(t.substr(0, space), dayFirst);
    return std::nullopt;
}

std::string IsoDate(int d)
{
    // 20231130 splits into 2023, 11 and 30 and prints as "2023-11-30"; zero or a negative value
    // gives "".
    if (d <= 0) return {};
    return Format("%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
}

bool LooksLikeTransactionHeader(const std::vector<std::string>& cells)
{
    bool date = false, other = false;
    // Both flags may come from one cell: "Transaction date" alone satisfies both.
    for (const auto& c : cells) {
        std::string t = Lower(c);
        if (Has(t, {"date", "datum", "fecha", "buchungstag", "valutadatum", "wertstellung", "booking", "posted"})) date = true;
        if (Has(t, {"payee", "memo", "debit", "credit", "withdrawal", "deposit", "verwendungszweck", "buchungstext",
                    "empf\xC3\xA4nger", "auftraggeber", "beg\xC3\xBCnstigter", "soll", "haben", "libell", "omschrijving",
                    "tegenrekening", "concepto", "narrative", "transaction", "umsatz", "merchant", "outflow", "inflow",
                    "payer", "counterparty", "protistrana", "zpr\xC3\xA1va", "k\xC3\xB6zlem\xC3\xA9ny"}))
            other = true;
    }
    return date && other;
}

std::string CurrencyOfAmount(std::string_view text)
{
    std::string t(text);
    std::string word;
    // The first run of exactly three ASCII capitals is taken, and the appended space ends the last
    // run: "CHF 17'173.76" gives "CHF", while "EURO" is skipped. Symbols are checked only when no
    // such run exists.
    for (char c : t + " ") {
        if (c >= 'A' && c <= 'Z') {
            word += c;
            continue;
        }
        if (word.size() == 3) return word;
        word.clear();
    }
    if (t.find("\xE2\x82\xAC") != std::string::npos) return "EUR";
    if (t.find("\xC2\xA3") != std::string::npos) return "GBP";
    if (t.find("\xC2\xA5") != std::string::npos) return "JPY";
    if (t.find("K\xC4\x8D") != std::string::npos) return "CZK";
    if (t.find("z\xC5\x82") != std::string::npos) return "PLN";
    if (t.find("Fr.") != std::string::npos) return "CHF";
    return {};
}

TransactionBalance FindTransactionBalance(const std::vector<std::vector<std::string>>& preamble,
                                          const std::vector<std::string>& header, bool hasHeader,
                                          const std::vector<std::vector<std::string>>& data, NumberFormat format)
{
    TransactionBalance out;
    const int columns = static_cast<int>(header.size());
    // Reads "" for a column past the end of a short row, so ragged rows count as empty cells.
    auto cellAt = [](const std::vector<std::string>& r, int c) -> std::string {
        return c >= 0 && static_cast<std::size_t>(c) < r.size() ? r[static_cast<std::size_t>(c)] : std::string();
    };
    // A holdings table returns the default result: transactions false, no balance.
    if (hasHeader)
        for (const auto& h : header)
            if (IsPositionHeader(Lower(h))) return out;

    // The date column: most cells read as dates; a title that says so wins a tie.
    int best = -1, bestDates = 0;
    // A column qualifies when at least 60% of its non-empty cells read as dates. Its score is
    // dates * 4, plus 1 for a date-like title. A title therefore breaks only ties between equal
    // date counts, and on a full tie the leftmost column stays, because > is strict: 8 of 10 dates
    // score 32, or 33 with "Datum".
    for (int c = 0; c < columns; ++c) {
        int dates = 0, filled = 0;
        for (const auto& r : data) {
            std::string cell = Trimmed(cellAt(r, c));
            if (cell.empty()) continue;
            ++filled;
            if (ParseImportDate(cell, true)) ++dates;
        }
        if (dates == 0 || dates * 10 < filled * 6) continue;
        int score = dates * 4 + (hasHeader && Has(Lower(header[static_cast<std::size_t>(c)]), {"date", "datum", "buchung", "fecha"}) ? 1 : 0);
        if (score > bestDates) {
            best = c;
            bestDates = score;
        }
    }
    if (best < 0) return out;
    out.dateColumn = best;
    // The Point format starts month first and every other format day first. The first slash or
    // dash date that settles the order decides: a first number above 31 means year first and keeps
    // the default, one above 12 means day first, and a second above 12 means month first.
    bool dayFirst = format != NumberFormat::Point;
    for (const auto& r : data) {
        std::string cell = Trimmed(cellAt(r, best));
        int a = 0, b = 0;
        if (std::sscanf(cell.c_str(), "%d/%d/", &a, &b) == 2 || std::sscanf(cell.c_str(), "%d-%d-", &a, &b) == 2) {
            if (a > 31) break; // year first
            if (a > 12) { dayFirst = true; break; }
            if (b > 12) { dayFirst = false; break; }
        }
    }
    // One repeated day is not taken as a transaction list unless the header says it is; in that
    // case dateColumn stays set but transactions stays false.
    std::set<int> distinct;
    for (const auto& r : data)
        if (auto d = ParseImportDate(cellAt(r, best), dayFirst)) distinct.insert(*d);
    if (distinct.size() < 2 && !(hasHeader && LooksLikeTransactionHeader(header))) return out;
    out.transactions = true;

    // The account and its balance above the table.
    int bestRank = 0;
    // Within each line the first cell with a balance label, or else the first account key, decides
    // the line; every branch below ends with break.
    for (const auto& cells : preamble) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string label = Lower(Trimmed(cells[i]));
            if (label.empty()) continue;
            int rank = BalanceLabelRank(label);
            if (rank > bestRank) {
                // The amount may stand in the label cell or in a later cell; dates and empty cells
                // are skipped, and the first cell that is neither a date nor an amount stops the
                // search.
                std::optional<FoundAmount> found = AmountInLabel(cells[i], format, dayFirst);
                for (std::size_t j = i + 1; !found && j < cells.size(); ++j) {
                    std::string cell = Trimmed(cells[j]);
                    if (cell.empty()) continue;
                    if (auto d = ParseImportDate(cell, dayFirst)) continue;
                    if (auto v = FlexibleAmount(cell, format)) found = FoundAmount{*v, cell, 0};
                    else break;
                }
                if (found) {
                    // A label without its own date takes the first date found in any cell of the
                    // same line.
                    if (found->date == 0)
                        for (std::size_t j = 0; j < cells.size() && found->date == 0; ++j)
                            found->date = DateInText(cells[j], dayFirst);
                    bestRank = rank;
                    out.balance = found->value;
                    out.amountText = found->text;
                    out.date = found->date;
                    out.currency = CurrencyOfAmount(found->text);
                    out.source = "above the table";
                }
                break;
            }
            // A balance label that does not beat the rank already found ends the line and yields
            // no account data.
            if (rank > 0) break;
            // Trailing colons and dots are dropped and any text after an inner colon, so "IBAN:
            // DE12..." gives the key "iban".
            std::string key = label;
            while (!key.empty() && (key.back() == ':' || key.back() == '.')) key.pop_back();
            if (key.find(':') != std::string::npos) key = key.substr(0, key.find(':'));
            const bool nameKey = key == "account name" || key == "kontoname" || key == "bezeichnung" ||
                                 key == "nom du compte" || key == "nickname" || key == "account nickname";
            const bool numberKey = key == "iban" || key == "account number" || key == "account" || key == "konto" ||
                                   key == "kontonummer" || key == "compte" || key == "cuenta" || key == "rekening" ||
                                   key == "account no" || key == "\xC4\x8D\xC3\xADslo \xC3\xBA\xC4\x8Dtu" ||
                                   key == "\xC3\xBA\xC4\x8D" "et" || key == "sz\xC3\xA1mlasz\xC3\xA1m" || key == "konto-nr";
            if (!nameKey && !numberKey) break;
            std::string value = ValueAfterLabel(cells, i);
            if (value.empty()) break;
            int digits = static_cast<int>(std::count_if(value.begin(), value.end(), IsDigit));
            // A value with six or more digits is the account number. Its text before the first
            // digit, if longer than three characters, also names the account: "Girokonto DE12
            // 3456" gives "Girokonto DE". The first number and the first name found are kept.
            if (digits >= 6) {
                if (out.accountNumber.empty()) out.accountNumber = value;
                // "Girokonto DE12 ..." names the account too.
                std::string words;
                for (char c : value) {
                    if (IsDigit(c)) break;
                    words += c;
                }
                words = Trimmed(words);
                if (words.size() > 3 && out.accountName.empty()) out.accountName = words;
            } else if (out.accountName.empty()) {
                out.accountName = value;
            }
            break;
        }
    }

    // A closing-balance line in or below the table.
    if (!out.balance) {
        // A row counts as closing when any cell starts like a closing line and is not an opening
        // label. Its amount is then the rightmost non-empty cell outside the date column that is
        // not a date but reads as an amount.
        for (const auto& r : data) {
            bool closing = false;
            for (int c = 0; c < static_cast<int>(r.size()); ++c) {
                std::string t = Lower(Trimmed(r[static_cast<std::size_t>(c)]));
                if (!t.empty() && IsClosingText(t) && !IsOpeningLabel(t)) closing = true;
            }
            if (!closing) continue;
            for (int c = static_cast<int>(r.size()) - 1; c >= 0; --c) {
                if (c == best) continue;
                std::string cell = Trimmed(r[static_cast<std::size_t>(c)]);
                if (cell.empty() || ParseImportDate(cell, dayFirst)) continue;
                if (auto v = FlexibleAmount(cell, format)) {
                    out.balance = v;
                    out.amountText = cell;
                    out.currency = CurrencyOfAmount(cell);
                    out.source = "from the closing balance";
                    if (auto d = ParseImportDate(cellAt(r, best), dayFirst)) out.date = *d;
                    else if (!distinct.empty()) out.date = *distinct.rbegin();
                    break;
                }
            }
            if (out.balance) break;
        }
    }

    // The latest running balance by date; on the day itself the last booking of the day, which is
    // the first row of the day in a list that runs newest first.
    int currencyColumn = -1;
    // The last currency-titled column is used. The balance column is the first one with a balance
    // title that is not an opening title and whose non-empty cells read as amounts at least half
    // the time: 5 of 9 passes, since 10 >= 9.
    if (hasHeader) {
        for (int c = 0; c < columns; ++c) {
            std::string t = Lower(header[static_cast<std::size_t>(c)]);
            if (c == best) continue;
            if (Has(t, {"currency", "w\xC3\xA4hrung", "devise", "moneda", "ccy", "m\xC4\x9Bna", "p\xC3\xA9nznem", "munt"}))
                currencyColumn = c;
            if (out.balanceColumn < 0 && IsBalanceLabel(t) && !IsOpeningLabel(t)) {
                int read = 0, filled = 0;
                for (const auto& r : data) {
                    std::string cell = Trimmed(cellAt(r, c));
                    if (cell.empty()) continue;
                    ++filled;
                    if (FlexibleAmount(cell, format)) ++read;
                }
                if (read > 0 && read * 2 >= filled) out.balanceColumn = c;
            }
        }
    }
    int balanceRow = -1;
    if (!out.balance && out.balanceColumn >= 0) {
        int firstDate = 0, lastDate = 0;
        for (const auto& r : data)
            if (auto d = ParseImportDate(cellAt(r, best), dayFirst)) {
                if (!firstDate) firstDate = *d;
                lastDate = *d;
            }
        // Compares the first and last dated rows; equal dates count as oldest first.
        const bool newestFirst = firstDate > lastDate;
        int latest = 0;
        for (int i = 0; i < static_cast<int>(data.size()); ++i) {
            const auto& r = data[static_cast<std::size_t>(i)];
            auto d = ParseImportDate(cellAt(r, best), dayFirst);
            auto v = FlexibleAmount(Trimmed(cellAt(r, out.balanceColumn)), format);
            if (!d || !v) continue;
            // A later date always replaces the balance, and latest starts at 0, so any valid date
            // beats it. On an equal date a later row replaces it only in oldest-first lists. Rows
            // "30.11 A, 30.11 B" therefore give B, and a newest-first list "30.11 B, 30.11 A"
            // keeps B as well.
            if (*d > latest || (*d == latest && !newestFirst)) {
                latest = *d;
                out.balance = v;
                out.amountText = Trimmed(cellAt(r, out.balanceColumn));
                out.date = *d;
                balanceRow = i;
            }
        }
        if (out.balance) {
            out.source = "the latest running balance";
            out.currency = CurrencyOfAmount(out.amountText);
        }
    }
    if (out.currency.empty() && currencyColumn >= 0) {
        std::map<std::string, int> counts;
        // The million weight lets the balance row's code win whenever it has three characters.
        // Otherwise the most common three-character value wins, and a tie goes to the
        // alphabetically first, because the map is ordered and > is strict.
        if (balanceRow >= 0) counts[Trimmed(cellAt(data[static_cast<std::size_t>(balanceRow)], currencyColumn))] += 1000000;
        for (const auto& r : data) ++counts[Trimmed(cellAt(r, currencyColumn))];
        int most = 0;
        for (const auto& [code, n] : counts)
            if (code.size() == 3 && n > most) {
                most = n;
                out.currency = code;
            }
    }
    // A number without a name gives a name from its last four digits, e.g. "Account 7890".
    if (out.accountName.empty() && !out.accountNumber.empty()) out.accountName = "Account " + Last4Digits(out.accountNumber);
    return out;
}

} // namespace tv
