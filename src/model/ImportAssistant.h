// The import assistant: accounts from the balance and position exports of banks, brokers and
// budgeting programs as they really are — any text encoding, comma/semicolon/tab/pipe delimited
// with RFC 4180 quoting, a preamble above the table, amounts in local number formats with
// currency signs, totals in between. Everything is guessed from the data, every guess can be
// changed, and nothing is created until the caller applies the rows.
//
// Texts inside the analysis (cells, names, notes) are UTF-8; names become the records' 8-bit text
// only when accounts are created or matched.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The four below, then one value per single-byte code page (SingleByteCodePages() in
// ImportEncoding.h) from CodePageFirst on: Windows1250 is the first of them.
enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252, CodePageFirst = 16, Windows1250 = CodePageFirst };
enum class NumberFormat {
    Point,      // 1,234.56
    Comma,      // 1.234,56
    SpaceComma, // 1 234,56
    Apostrophe, // 1'234.56
};

const char* EncodingName(TextEncoding e);          // "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252", "ISO-8859-2" ...
std::vector<TextEncoding> AllEncodings();          // every encoding the assistant reads, for choosers
const char* NumberFormatName(NumberFormat f);      // "1,234.56", "1.234,56", "1 234,56", "1'234.56"
std::optional<TextEncoding> EncodingFromName(std::string_view name);     // also "latin1", "utf16" ...
std::optional<NumberFormat> NumberFormatFromName(std::string_view name); // the four names above
std::string DelimiterName(char delimiter);         // "comma", "semicolon", "tab", "pipe"
std::optional<char> DelimiterFromName(std::string_view name); // a name above or the character

// Holdings of several broker accounts: one account per holding, named "Account - Holding", or one
// per broker account holding the sum of its holdings.
enum class HoldingGrouping { PerHolding, PerAccount };

// What the user fixed; everything left empty is guessed from the data. Columns count from 0.
struct AssistantLayout {
    std::optional<TextEncoding> encoding;
    std::optional<char> delimiter;
    std::optional<int> skipLines;        // lines above the table (the header row is not counted)
    std::vector<int> nameColumns;        // joined with a blank when more than one
    std::optional<int> amountColumn;
    std::optional<NumberFormat> numberFormat;
    std::optional<bool> transactions;        // false: a dated list is read row by row all the same
    std::optional<int> table;                // the table of a file holding several (from 0)
    std::optional<int> accountColumn;        // the broker-account column of holdings, -1 for none
    std::optional<HoldingGrouping> grouping;
    std::string sourceName;                  // the file's name, UTF-8, for an account named after it (not remembered)
};

// One data row of the table with what the assistant made of it. All of it may be edited before
// the rows are applied.
struct AssistantRow {
    int row = 0;                    // 1 for the first data row
    std::vector<std::string> cells; // as read, UTF-8
    std::string name;               // UTF-8; cut to the account name's length on the way in
    std::string amountText;         // the amount cell as read
    std::optional<double> amount;   // already negative for a liability
    int kind = 2;                   // account kind (KindInvestment ...)
    bool liability = false;         // a debt: kept as a negative amount
    bool include = false;
    std::string note;               // why the row is left out, or what was noticed
    std::string accountNumber;      // the account's number as the file gives it, for updates
    std::string currency;           // ISO code when the file names one other than the plan's dollars
};

struct AssistantAnalysis {
    std::optional<Message> failure; // the file cannot be used at all; nothing else is set
    TextEncoding encoding = TextEncoding::Utf8;
    char delimiter = ',';
    int skipLines = 0;
    bool hasHeader = false;
    std::vector<std::string> header; // column titles (or "Column 1" ...)
    int columnCount = 0;
    std::vector<int> nameColumns;
    int amountColumn = -1;
    NumberFormat numberFormat = NumberFormat::Point;
    std::vector<std::string> preamble; // the skipped lines, for the preview
    std::vector<AssistantRow> rows;
    std::vector<std::string> notes;    // about the file as a whole
    std::string signature;             // identifies the layout for remembered choices
    std::string format;                // "OFX" for OFX and QFX statements, "" for delimited text
    bool transactions = false;         // the table lists transactions; rows hold the balance found
    int dateColumn = -1;               // of a transaction list
    int balanceColumn = -1;            // its running balance, -1 for none
    std::string balanceDate;           // "2023-11-30" when the file says the day of its balances
    std::vector<std::string> tables;   // a file with several tables: each described, to choose from
    int table = 0;
    int accountColumn = -1;            // broker accounts of a holdings export, -1 for none
    HoldingGrouping grouping = HoldingGrouping::PerHolding;
    std::vector<std::string> headerCells; // the column titles as written, for remembered layouts
    std::string preambleShape;            // the lines above the table without their numbers
};

// Limits that keep a damaged or enormous file from taking the program down.
inline constexpr std::size_t AssistantMaxBytes = 16u << 20; // read at most this much of a file
inline constexpr int AssistantMaxRows = 5000;               // data rows kept
inline constexpr std::size_t AssistantMaxCell = 256;        // bytes kept of one cell

AssistantAnalysis AnalyseImport(std::string_view bytes, const AssistantLayout& layout);

// The cells of one line (double quotes around a cell dropped, blanks trimmed).
std::vector<std::string> SplitImportCells(std::string_view line, char delimiter);
// The lines above a table with their digits and number signs dropped: the same for next month's file.
std::string ImportPreambleShape(const std::vector<std::string>& preamble);
// Lines of decoded text, split at LF, CRLF or CR.
std::vector<std::string_view> SplitImportLines(std::string_view text);
AssistantAnalysis AnalyseImportFile(const std::filesystem::path& file, const AssistantLayout& layout);

// The text of the whole file in UTF-8 as the chosen encoding reads it. Lines of a UTF-8 file that
// are not UTF-8 are read as Windows-1252; their numbers (from 1) go to mixedLines when given.
std::string DecodeImportText(std::string_view bytes, TextEncoding encoding, std::vector<int>* mixedLines = nullptr);
TextEncoding GuessEncoding(std::string_view bytes);

// An amount cell in the given number format: blanks, currency signs and codes go, and negatives
// are read in every common form: -1, (1), 1-, -$1, $-1, 1 DR ("CR" marks a credit, positive).
std::optional<double> ParseAssistantAmount(std::string_view cell, NumberFormat format);

// Whether an account takes the amount, by the account dialog's rule; and the note of a row left
// out because it does not ("Left out: the amount must be between -$100,000,000.00 and ...").
bool AccountTakesAmount(double amount);
std::string AmountRefusedNote();

// The account kind a name suggests, and whether it names a debt (mortgage, loan, card ...).
int GuessAccountKind(std::string_view name, bool* liability = nullptr);

// The account a name matches: exactly, then ignoring case and blanks; -1 when none does.
int MatchAccountByName(const Scenario& s, std::string_view name8);

struct AssistantOutcome {
    int created = 0;
    int updated = 0;
    std::vector<std::string> leftOut;   // UTF-8 names that did not fit in the 50 accounts
    std::optional<Message> message;     // tells about leftOut
};

// Adds the included rows as accounts after the scenario's existing ones, as many as fit.
AssistantOutcome CreateAccountsFromRows(Scenario& s, const std::vector<AssistantRow>& rows);

// An update row: the account it sets (an index, -1 for none) or, when addNew, a new account.
struct UpdateChoice {
    int account = -1;
    bool addNew = false;
    std::vector<int> candidates; // several accounts of the row's name: the user picks one
};
// For each row the account MatchAccountByName finds, or a new account for unmatched included rows.
std::vector<UpdateChoice> MatchRows(const Scenario& s, const std::vector<AssistantRow>& rows);

// Matches an update: by account number when the row has one (the last four digits in the
// account's name), then by name. Rows whose name several accounts share, and rows that would set
// the same account as another row, are unticked with a note until the user picks. Rows no
// account matches are unticked too: adding them is the user's choice.
std::vector<UpdateChoice> MatchUpdateRows(const Scenario& s, std::vector<AssistantRow>& rows);

// The scenario's accounts (indexes) that no row sets.
std::vector<int> AccountsMissingFromUpdate(const Scenario& s, const std::vector<AssistantRow>& rows,
                                           const std::vector<UpdateChoice>& choices);

// Why the ticked rows cannot be applied as chosen (two rows setting one account), or nothing.
std::optional<Message> UpdateConflict(const Scenario& s, const std::vector<AssistantRow>& rows,
                                      const std::vector<UpdateChoice>& choices);

// The 8-bit record name an imported name becomes (close letters for those 8-bit text lacks).
std::string ImportedRecordName(const std::string& utf8);
// Sets the initial amounts of matched accounts and adds the new ones of included rows.
AssistantOutcome ApplyUpdateRows(Scenario& s, const std::vector<AssistantRow>& rows,
                                 const std::vector<UpdateChoice>& choices);

} // namespace tv
