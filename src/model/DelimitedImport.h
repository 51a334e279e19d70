// Accounts from delimited text files: bank statements, portfolio or net-worth reports saved as
// tab- or comma-delimited text. The input is first normalised into an intermediate file of
// "name<TAB>amount" lines in the working directory; creating and updating read only that file.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr char TabDelimiter = '\t';
inline constexpr char CommaDelimiter = ',';

// Input lines are taken in pieces of at most this many characters; a longer line is split.
inline constexpr std::size_t DelimitedLineMax = 119;

// "tabout.tmp" for tab-delimited input, "csvout.tmp" for comma-delimited input.
const char* IntermediateFileName(char delimiter);

// True when a line never yields an account: shorter than 7 characters, or holding "LIABILI",
// "Liabili", "Net Wor", "Total", "TOTAL", or "Balance" not followed by "d".
bool IsSkippedLine(std::string_view line);

// The smaller set the creating routine checks again on intermediate lines: "LIABILI", "TOTAL",
// and "Balance" not followed by "d".
bool IsSkippedIntermediateLine(std::string_view line);

// Lines an import could not use as written: cut because they were too long, or with an amount
// that holds digits but could not be read ("$12.00", "1.234,56 EUR", a number too large).
// Amounts beyond what an account takes (the dialogs' limit) are refused, and every line the
// "Total" rule drops is listed, so that a holding named "... Total Stock Market" is seen to go.
struct ImportNotes {
    static constexpr std::size_t MaxExamples = 5;
    static constexpr std::size_t MaxTotalLines = 50;
    int linesCut = 0;
    int amountsUnread = 0;
    int amountsTooLarge = 0;
    int totalLines = 0;
    std::vector<std::string> cutExamples;      // 8-bit text, the first few
    std::vector<std::string> unreadExamples;   // 8-bit text, the first few
    std::vector<std::string> tooLargeExamples; // 8-bit text, the first few
    std::vector<std::string> totalExamples;    // 8-bit text, up to MaxTotalLines
    bool empty() const { return linesCut == 0 && amountsUnread == 0 && amountsTooLarge == 0 && totalLines == 0; }
};

// True when the line is dropped by the "Total"/"TOTAL" words of the skip rules.
bool IsTotalRuleLine(std::string_view line);

// An amount written with a decimal comma ("1234,56", "1.234,56 EUR", "(1 234,56)") rewritten with
// a decimal point, so that cleaning does not read it as 123456; other texts are left as they are.
void DecimalCommaToPoint(std::string& amount);

// The notes as a message for the user (caption "Import Notes"; names shown as UTF-8), or nothing
// when every line was read as written.
std::optional<Message> ImportNotesMessage(const ImportNotes& notes);

// A leading or trailing double quote becomes a blank, trailing characters up to the last letter
// or digit go, then leading blanks. A name with no letter or digit becomes empty. Bytes of 128
// and above count as letters (they belong to non-ASCII letters in UTF-8 and Latin-1 text).
void CleanAccountName(std::string& text);

// Commas go; "(...)" makes the amount negative; leading blanks and trailing non-digits go; a text
// holding anything but digits, "-", "," and "." becomes empty. "(1,234.50)" gives "-1234.50",
// "$12.00" gives "".
void CleanAmountText(std::string& text);

// Splits raw file content into input lines as the importer sees them, in the records' 8-bit text
// (Windows-1252): UTF-16 with its byte-order mark, and UTF-8 (with a byte-order mark, or when the
// whole file is well-formed UTF-8) are converted, characters the 8-bit text cannot hold becoming
// "?"; any other bytes are taken as Windows-1252 already. LF, CRLF and lone CR all end a line, NUL
// bytes are dropped, and lines longer than DelimitedLineMax are split.
std::vector<std::string> SplitDelimitedText(std::string_view content);

// The intermediate line ("name\tamount", without newline) for one input line, or nothing when
// the line is skipped or dropped. `unreadAmount` is set when the line was dropped because an
// amount holding digits could not be read.
std::optional<std::string> NormaliseLine(std::string_view line, char delimiter, bool* unreadAmount = nullptr);

// Writes IntermediateFileName(delimiter) into workDir from the input file. On failure returns
// "Cannot open %s." (the input) or "Cannot open tabout.tmp" / "Cannot open csvout.tmp". Lines cut or
// dropped for an unreadable amount are added to `notes` when given.
std::optional<Message> NormaliseDelimitedFile(const std::filesystem::path& input, char delimiter,
                                              const std::filesystem::path& workDir, ImportNotes* notes = nullptr);

// What the account dialog, opened in import mode on a freshly filled record, answered.
enum class ImportReview {
    Accept,        // OK with the record as read
    AcceptChanged, // OK after the user corrected the record (the changes are already in place)
    Cancel,        // the record is not counted; the next line reuses it
};

// Opens the account dialog in import mode on account record `index` of the scenario (and its
// slot data). Changes the user makes are written into the scenario before returning.
using ReviewImportedAccount = std::function<ImportReview(Scenario& s, int index)>;

// Everything an import or update asks or tells the user. Empty callbacks mean: every question
// answered Yes, messages dropped, every account accepted as read.
struct ImportCallbacks {
    AskYesNo ask;
    ShowMessage show;            // messages after which the command goes on
    ReviewImportedAccount review;
};

struct ImportResult {
    std::optional<Message> stop; // the message that ended the command early, if any
    bool declined = false;       // the user answered No to "Updating %d out of %d accounts."
    bool limitReached = false;   // creating stopped at the 50th account (stop holds the message)
    int accountsAdded = 0;
    int accountsUpdated = 0;     // account records whose initial amount was set (update)
    int duplicatesRemoved = 0;   // neighbouring records with identical names removed (update)
    ImportNotes notes;           // lines cut or not read; shown after the command
    bool changed() const { return accountsAdded + accountsUpdated + duplicatesRemoved > 0; }
};

// Puts an imported account into record `index` with the defaults of an import (Investment
// Savings, rate 10, random range 0..20, access order = its position), keeping the record's slot.
// `name` is 8-bit text of at most 28 characters.
void FillImportedAccount(Scenario& s, int index, const std::string& name, float amount);

// Gives the record just after the counted accounts a new id and counts it.
void ConfirmImportedAccount(Scenario& s);

// Fills the accounts of a new scenario from the input file, one account dialog per usable line.
ImportResult CreateAccountsFromFile(Scenario& s, const std::filesystem::path& input, char delimiter,
                                    const std::filesystem::path& workDir, const ImportCallbacks& cb);

// Sets the initial amounts of the accounts named in the input file, offers to add the names it
// does not know, then removes neighbouring records with identical names.
ImportResult UpdateAccountsFromFile(Scenario& s, const std::filesystem::path& input, char delimiter,
                                    const std::filesystem::path& workDir, const ImportCallbacks& cb);

} // namespace tv
