/*
 * Turns the text of a QIF file into the import assistant's two-column analysis, with one row per
 * account giving a name and a balance. A first pass walks the lines, tracking the current section
 * header and any account name from an !Account list. It collects each finished record of a bank,
 * cash or liability section, together with every T amount, and those amounts decide the decimal
 * separator. A second pass names each section, groups records by that name into accounts, and
 * splits each account's first "Opening Balance" record from the transactions summed after it.
 * Accounts without an opening balance are left out and named in a note; if none remains, the
 * analysis carries a failure message instead of rows.
 */
#include "model/QifImport.h"

#include "model/ImportAssistant.h"
#include "model/ImportTransactions.h"
#include "model/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tv {

namespace {

// ASCII-only lowering: bytes outside A..Z, including those of UTF-8 sequences, pass unchanged,
// which is enough for the ASCII keywords and payees compared here.
std::string Lower(std::string_view v)
{
    std::string out(v);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips spaces, tabs and carriage returns from both ends, so lines with Windows line endings
// compare like the rest; newlines are not stripped.
std::string_view Trim(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

// None holds before the first !Type header and inside an !Account list; records found there, like
// those of Other sections, are never kept.
enum class Section { None, Account, Cash, Liability, Investment, Other };

// Maps a header case-insensitively and ignores blanks after the colon: "!Type: CCard" gives
// Liability, "!Type:Invst" gives Investment, and any header not starting with "!type:" gives
// Other.
Section SectionOf(std::string_view header)
{
    const std::string h = Lower(Trim(header));
    if (h.rfind("!type:", 0) != 0) return Section::Other;
    const std::string type = std::string(Trim(std::string_view(h).substr(6)));
    if (type == "bank" || type == "oth a") return Section::Account;
    if (type == "cash") return Section::Cash;
    if (type == "ccard" || type == "oth l") return Section::Liability;
    if (type == "invst") return Section::Investment;
    return Section::Other; // categories, classes, memorized transactions, prices, securities
}

// "1/31'24", " 1/ 5/2024", "31.01.2024" as yyyymmdd.
std::optional<int> QifDate(std::string_view v)
{
    // Spaces are dropped and the apostrophe of two-digit years becomes a slash, so "1/31'24"
    // reaches ParseImportDate as "1/31/24" and " 1/ 5/2024" as "1/5/2024"; a dot anywhere marks a
    // day-first date such as "31.01.2024".
    std::string text;
    for (char c : v)
        if (c != ' ') text += c == '\'' ? '/' : c;
    const bool dayFirst = text.find('.') != std::string::npos;
    return ParseImportDate(text, dayFirst);
}

// Running totals of one account while records are grouped: the first opening balance, kept as a
// number and as the file's own text for the note, its date (0 when it does not read), the sum and
// count of the other records, and the latest date over all of them.
struct QifAccount {
    std::string name;
    Section section = Section::Account;
    std::optional<double> opening;
    std::string openingText;
    int openingDate = 0;
    double after = 0; // the transactions' sum
    int transactions = 0;
    int latest = 0;
};

// The fields of one record that the import uses, as raw text; lines with other codes mark the
// record as non-empty but are not stored.
struct Record {
    std::string date, amount, payee, category;
};

// The number format of the file's amounts: a decimal comma when some amount ends in ",dd" and none
// in ".dd".
NumberFormat AmountFormat(const std::vector<std::string>& amounts)
{
    // Example: "1.234,56" sets only comma and gives Comma; a file with both "-12,50" and "3.00"
    // sets both and gives Point, as does a file whose amounts never end in two decimal digits.
    bool comma = false, point = false;
    for (const std::string& a : amounts) {
        const std::size_t n = a.size();
        if (n >= 3 && a[n - 3] == ',' && std::isdigit(static_cast<unsigned char>(a[n - 1]))) comma = true;
        if (n >= 3 && a[n - 3] == '.' && std::isdigit(static_cast<unsigned char>(a[n - 1]))) point = true;
    }
    return comma && !point ? NumberFormat::Comma : NumberFormat::Point;
}

// Account name used when no section names one: the source name without its last extension,
// underscores and hyphens as spaces, first letter capitalised, so "my_checking.qif" gives "My
// checking". A name whose only dot is its first character is kept whole, and an empty result gives
// "Account".
std::string FileStem(const AssistantLayout& layout)
{
    std::string stem = layout.sourceName;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    for (char& c : stem)
        if (c == '_' || c == '-') c = ' ';
    stem = std::string(Trim(stem));
    if (!stem.empty() && stem[0] >= 'a' && stem[0] <= 'z') stem[0] = static_cast<char>(stem[0] - 'a' + 'A');
    return stem.empty() ? "Account" : stem;
}

} // namespace

bool LooksLikeQif(std::string_view text)
{
    // A UTF-8 byte order mark and leading whitespace, newlines included, are skipped; only the
    // next nine characters are lowered and tested, which covers each of the three prefixes.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    const std::string head = Lower(text.substr(0, 9));
    return head.rfind("!type:", 0) == 0 || head.rfind("!account", 0) == 0 || head.rfind("!option:", 0) == 0;
}

AssistantAnalysis AnalyseQif(std::string_view text, const AssistantLayout& layout)
{
    // The fixed shape of every QIF analysis: a header of Name and Amount, the name in column 0 and
    // the amount in column 1.
    AssistantAnalysis a;
    a.format = "QIF";
    a.signature = "QIF";
    a.header = {"Name", "Amount"};
    a.columnCount = 2;
    a.nameColumns = {0};
    a.amountColumn = 1;
    a.hasHeader = true;

    // First pass: the records of every section, with the account each belongs to.
    struct Placed {
        Record record;
        Section section;
        std::string account; // from !Account, may be empty
        // Sections are counted from 1 as their headers appear, so each has its own slot in
        // sectionNames and no kept record carries 0.
        int sectionNumber;
    };
    std::vector<Placed> records;
    std::vector<std::string> amounts;
    Section section = Section::None;
    // While true, lines belong to an !Account list: N gives the listed name, and ^ makes it the
    // account of every following section until another list sets a new one.
    bool inAccountList = false;
    std::string accountName, listedName;
    int sectionNumber = 0;
    Record current;
    // Whether the current record has any field line yet, so a lone ^ adds nothing.
    bool any = false;
    int investmentRecords = 0;
    for (std::string_view raw : SplitImportLines(text)) {
        const std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '!') {
            // Header keywords match in any case; only !Account and !Type change state, and every
            // header drops a record not yet closed by ^.
            const std::string h = Lower(line);
            if (h.rfind("!account", 0) == 0) {
                inAccountList = true;
                section = Section::None;
            } else if (h.rfind("!type:", 0) == 0) {
                inAccountList = false;
                section = SectionOf(line);
                ++sectionNumber;
            }
            // !Option:AutoSwitch and !Clear:AutoSwitch only frame the list of accounts.
            current = Record{};
            any = false;
            continue;
        }
        const char code = line.front();
        const std::string_view value = Trim(line.substr(1));
        if (inAccountList) {
            if (code == 'N') listedName = std::string(value);
            if (code == '^') accountName = listedName;
            continue;
        }
        // ^ closes a record: investment records are only counted, bank, cash and liability records
        // are kept with the current account name, and the rest are dropped. A record with no
        // closing ^ before the end of the text is never kept.
        if (code == '^') {
            if (any && section == Section::Investment) ++investmentRecords;
            else if (any && section != Section::None && section != Section::Other)
                records.push_back({current, section, accountName, sectionNumber});
            current = Record{};
            any = false;
            continue;
        }
        any = true;
        switch (code) {
        case 'D': current.date = std::string(value); break;
        // U is a second amount field; whichever of T and U comes last in the record wins, and only
        // T amounts vote on the number format.
        case 'T':
        case 'U':
            current.amount = std::string(value);
            if (code == 'T') amounts.push_back(current.amount);
            break;
        case 'P': current.payee = std::string(value); break;
        case 'L': current.category = std::string(value); break;
        default: break;
        }
    }
    // The format is chosen once for the whole file, before any amount is parsed.
    const NumberFormat format = AmountFormat(amounts);
    a.numberFormat = format;

    // Second pass: the accounts, each from its sections' records. A section without an account
    // name from !Account takes the one its opening balance names ("L[Checking]").
    std::vector<QifAccount> accounts;
    // One name per section, with index 0 unused. A name from !Account wins; otherwise an Opening
    // Balance record whose category is a bracketed transfer gives the name inside, so "[Checking]"
    // gives "Checking" while "[]" gives nothing.
    std::vector<std::string> sectionNames(static_cast<std::size_t>(sectionNumber + 1));
    for (const Placed& p : records) {
        if (!p.account.empty()) sectionNames[static_cast<std::size_t>(p.sectionNumber)] = p.account;
        else if (sectionNames[static_cast<std::size_t>(p.sectionNumber)].empty() &&
                 Lower(Trim(p.record.payee)) == "opening balance") {
            std::string_view c = Trim(p.record.category);
            if (c.size() > 2 && c.front() == '[' && c.back() == ']')
                sectionNames[static_cast<std::size_t>(p.sectionNumber)] = std::string(Trim(c.substr(1, c.size() - 2)));
        }
    }
    // Sections that resolve to the same name share one account, so several unnamed sections all
    // merge into the file-stem account; the account keeps the section of its first record. The
    // returned reference points into accounts and is used only before the next push_back.
    auto accountFor = [&](const Placed& p) -> QifAccount& {
        std::string name = sectionNames[static_cast<std::size_t>(p.sectionNumber)];
        if (name.empty()) name = FileStem(layout);
        for (QifAccount& acc : accounts)
            if (acc.name == name) return acc;
        accounts.push_back(QifAccount{name, p.section, {}, {}, 0, 0, 0, 0});
        return accounts.back();
    };
    int unreadable = 0;
    for (const Placed& p : records) {
        QifAccount& acc = accountFor(p);
        const std::optional<double> amount = ParseAssistantAmount(p.record.amount, format);
        const std::optional<int> date = QifDate(p.record.date);
        // A record whose amount does not parse is counted and skipped, even an opening balance; a
        // record whose date does not read still counts, just without a date.
        if (!amount || !std::isfinite(*amount)) {
            ++unreadable;
            continue;
        }
        // Only the first Opening Balance of an account sets its opening; a later one, for example
        // from a second section merged under the same name, is added as a transaction.
        if (Lower(Trim(p.record.payee)) == "opening balance" && !acc.opening) {
            acc.opening = *amount;
            acc.openingText = p.record.amount;
            acc.openingDate = date.value_or(0);
        } else {
            acc.after += *amount;
            ++acc.transactions;
        }
        if (date) acc.latest = std::max(acc.latest, *date);
    }

    int latest = 0;
    std::vector<std::string> withoutOpening;
    for (const QifAccount& acc : accounts) {
        // Accounts without an opening balance give no row, since their transactions alone give no
        // balance.
        if (!acc.opening) {
            withoutOpening.push_back(acc.name);
            continue;
        }
        AssistantRow r;
        // Rows are numbered from 1 in the order accounts were first met.
        r.row = static_cast<int>(a.rows.size()) + 1;
        r.name = acc.name;
        const double balance = *acc.opening + acc.after;
        // Sums within half a cent of zero become exactly 0, so a leftover such as -0.004 does not
        // show as "-0.00".
        r.amount = std::fabs(balance) < 0.005 ? 0.0 : balance;
        r.amountText = Format("%.2f", *r.amount);
        r.cells = {r.name, r.amountText};
        // GuessAccountKind may set liability from the name; a CCard or Oth L section forces it on
        // regardless of the name.
        r.kind = GuessAccountKind(r.name, &r.liability);
        if (acc.section == Section::Liability) r.liability = true;
        r.include = AccountTakesAmount(*r.amount);
        // Otherwise the note quotes the opening amount as written in the file and adds dates only
        // where they read: an opening of "1,000.00" plus three transactions summing -250 gives a
        // row of 750 and a note "Opening balance 1,000.00 ... plus 3 transactions ...".
        if (!r.include) r.note = AmountRefusedNote();
        else if (acc.transactions == 0)
            r.note = "Opening balance" + (acc.openingDate ? " of " + IsoDate(acc.openingDate) : std::string());
        else
            r.note = Format("Opening balance %s%s plus %d transaction%s%s", acc.openingText.c_str(),
                            acc.openingDate ? (" of " + IsoDate(acc.openingDate)).c_str() : "", acc.transactions,
                            acc.transactions == 1 ? "" : "s",
                            acc.latest ? (" to " + IsoDate(acc.latest)).c_str() : "");
        // The balance date is the latest date over the accounts that give a row, not over those
        // left out.
        latest = std::max(latest, acc.latest);
        a.rows.push_back(std::move(r));
    }
    a.balanceDate = IsoDate(latest);
    if (a.rows.empty()) {
        // The investment wording is chosen only when investment records were seen and no bank,
        // cash or liability record was kept.
        a.failure = Message{"Import Assistant",
                            investmentRecords > 0 && records.empty()
                                ? "This QIF file holds investment transactions only, which give no market values. "
                                  "Export the positions of the account instead, and open that file."
                                : "This file lists transactions, not balances: the QIF file has no opening balance to "
                                  "start from. Export the balances of your accounts, or a QIF file with its opening "
                                  "balance, and open that file."};
        return a;
    }
    a.notes.push_back(Format("A QIF file: each account is read at its opening balance plus the transactions after it%s.",
                             a.balanceDate.empty() ? "" : (", to " + a.balanceDate).c_str()));
    if (!withoutOpening.empty()) {
        std::string names;
        // The names of the skipped accounts are joined with commas into a single note.
        for (const auto& n : withoutOpening) names += (names.empty() ? "" : ", ") + n;
        a.notes.push_back("Listed with transactions only, so left out (no opening balance): " + names + ".");
    }
    if (investmentRecords > 0)
        a.notes.push_back("Investment transactions give no market values and were left out.");
    if (unreadable > 0) a.notes.push_back(Format("%d record%s without a readable amount left out.", unreadable, unreadable == 1 ? "" : "s"));
    return a;
}

} // namespace tv
