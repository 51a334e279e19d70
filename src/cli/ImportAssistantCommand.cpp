// tallyvale-cli import --assistant: a new scenario from a bank, broker or budgeting export, every
// choice guessed from the data unless given, the guesses and the rows shown before anything is
// written.
#include "cli/ImportAssistantCommand.h"

#include "model/ImportAssistant.h"
#include "model/ImportProfiles.h"
#include "model/NumberText.h"
#include "model/ScenarioFile.h"
#include "model/Text.h"
#include "model/Text8.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace tv::cli {
namespace {

// Names a row's kind for the printed table. A liability shows as "Liability" whatever its kind,
// and any kind not listed here shows as "Investment".
const char* KindName(int kind, bool liability)
{
    if (liability) return "Liability";
    switch (kind) {
    case KindAsset: return "Asset";
    case KindEquity: return "Equity";
    case KindRetirement: return "Retirement";
    case KindTaxFree: return "Tax Free";
    default: return "Investment";
    }
}

// Joins column indices as numbers from 1 with their titles: {0, 2} with header {"Date", "Name",
// "Amount"} gives "1 (Date), 3 (Amount)", and an empty list gives "none". Every index must lie
// within header.
std::string ColumnList(const std::vector<int>& columns, const std::vector<std::string>& header)
{
    std::string out;
    for (int c : columns)
        out += (out.empty() ? "" : ", ") + Format("%d", c + 1) + " (" + header[static_cast<std::size_t>(c)] + ")";
    return out.empty() ? "none" : out;
}

// Prints the choices the analysis settled on, adding "(guessed)" to each one the command line did
// not give. A statement format, marked by a non-empty format, has none of the column choices, so
// that branch prints its own lines and returns early.
void PrintGuesses(const AssistantAnalysis& a, const AssistantLayout& given)
{
    auto mark = [](bool wasGiven) { return wasGiven ? "" : "  (guessed)"; };
    if (!a.format.empty()) {
        std::printf("Format:        %s statement\n", a.format.c_str());
        if (a.format == "OFX")
            std::printf("Grouping:      %s\n", a.grouping == HoldingGrouping::PerAccount ? "one account per investment account"
                                                                                          : "one account per position");
        if (!a.balanceDate.empty()) std::printf("Balance date:  %s\n", a.balanceDate.c_str());
        for (const auto& note : a.notes) std::printf("Note: %s\n", note.c_str());
        return;
    }
    for (std::size_t t = 0; t < a.tables.size(); ++t)
        std::printf("%s %s\n", static_cast<int>(t) == a.table ? "Table (used): " : "Table:        ", a.tables[t].c_str());
    std::printf("Encoding:      %s%s\n", EncodingName(a.encoding), mark(given.encoding.has_value()));
    std::printf("Delimiter:     %s%s\n", DelimiterName(a.delimiter).c_str(), mark(given.delimiter.has_value()));
    std::printf("Skip lines:    %d%s\n", a.skipLines, mark(given.skipLines.has_value()));
    std::printf("Column titles: %s\n", a.hasHeader ? "yes" : "no");
    std::printf("Name column:   %s%s\n", ColumnList(a.nameColumns, a.header).c_str(), mark(!given.nameColumns.empty()));
    // An amount column below 0 means none was found, so ColumnList never gets a negative index.
    std::printf("Amount column: %s%s\n",
                a.amountColumn >= 0 ? ColumnList({a.amountColumn}, a.header).c_str() : "none",
                mark(given.amountColumn.has_value()));
    std::printf("Number format: %s%s\n", NumberFormatName(a.numberFormat), mark(given.numberFormat.has_value()));
    if (a.accountColumn >= 0)
        std::printf("Accounts:      column %s, %s\n", ColumnList({a.accountColumn}, a.header).c_str(),
                    a.grouping == HoldingGrouping::PerAccount ? "one account per broker account"
                                                              : "one account per holding (\"Account - Holding\")");
    if (a.transactions) std::printf("Transactions:  yes, the account's balance is taken\n");
    if (!a.balanceDate.empty()) std::printf("Balance date:  %s\n", a.balanceDate.c_str());
    for (const auto& note : a.notes) std::printf("Note: %s\n", note.c_str());
}

// The choices of the layout given on the command line; false, with the reason printed, when a
// name the declaration cannot check is not one the assistant knows.
bool LayoutFrom(const Parsed& p, AssistantLayout& layout, std::filesystem::path& dataDir)
{
    // Prints the option with the text given for it and yields false, so each failing check can
    // return the call directly.
    auto refuse = [&](const std::string& option) {
        std::fprintf(stderr, "tallyvale-cli: %s '%s' is not one the assistant reads\n", option.c_str(),
                     p.text(option).c_str());
        return false;
    };
    // The assignment inside the condition stores the looked-up value and tests it at once; an
    // unknown name leaves the optional empty and is refused.
    if (p.has("--encoding") && !(layout.encoding = EncodingFromName(p.text("--encoding")))) return refuse("--encoding");
    if (p.has("--delimiter") && !(layout.delimiter = DelimiterFromName(p.text("--delimiter"))))
        return refuse("--delimiter");
    if (auto skip = p.number("--skip")) layout.skipLines = static_cast<int>(*skip);
    // Columns count from 1 on the command line and from 0 in the layout: --name-column 2,3 gives
    // {1, 2}.
    for (double column : p.numbers("--name-column")) layout.nameColumns.push_back(static_cast<int>(column) - 1);
    if (auto column = p.number("--amount-column")) layout.amountColumn = static_cast<int>(*column) - 1;
    // "none" is tested before the number because it is not one; it sets the column to -1 instead
    // of leaving it unset.
    if (p.text("--account-column") == "none") layout.accountColumn = -1;
    else if (auto column = p.number("--account-column")) layout.accountColumn = static_cast<int>(*column) - 1;
    if (p.has("--number-format")) layout.numberFormat = NumberFormatFromName(p.text("--number-format"));
    if (auto table = p.number("--table")) layout.table = static_cast<int>(*table) - 1;
    if (p.has("--group"))
        layout.grouping = p.text("--group") == "account" ? HoldingGrouping::PerAccount : HoldingGrouping::PerHolding;
    // --rows turns off reading the file as a transaction list taken to a balance.
    if (p.has("--rows")) layout.transactions = false;
    if (p.has("--data-dir")) dataDir = p.text("--data-dir");
    return true;
}

// The analysis with the layout remembered for this kind of file (when a data directory is given)
// under the choices given on the command line.
AssistantAnalysis Analyse(const std::string& input, const AssistantLayout& given, const std::filesystem::path& dataDir,
                          std::optional<ImportProfile>& profile)
{
    // The first analysis uses only the given choices; its result is what the remembered profiles
    // are matched against.
    AssistantAnalysis a = AnalyseImportFile(input, given);
    // Without a data directory no profile is looked up. The same holds for a file that yielded
    // nothing: a failure with no rows, no statement format and no transactions. In both cases the
    // first analysis stands.
    if (dataDir.empty() || (a.failure && a.rows.empty() && a.format.empty() && !a.transactions)) return a;
    profile = FindImportProfileForFile(ReadImportProfiles(dataDir / ImportProfilesFile), input, a);
    if (!profile) return a;
    AssistantLayout merged = profile->layout;
    // What is given on the command line wins over what was remembered.
    if (given.encoding) merged.encoding = given.encoding;
    if (given.delimiter) merged.delimiter = given.delimiter;
    if (given.skipLines) merged.skipLines = given.skipLines;
    if (!given.nameColumns.empty()) merged.nameColumns = given.nameColumns;
    if (given.amountColumn) merged.amountColumn = given.amountColumn;
    if (given.numberFormat) merged.numberFormat = given.numberFormat;
    if (given.transactions) merged.transactions = given.transactions;
    if (given.table) merged.table = given.table;
    if (given.accountColumn) merged.accountColumn = given.accountColumn;
    if (given.grouping) merged.grouping = given.grouping;
    // The file is analysed again under the merged layout, so the remembered choices shape the
    // rows. The note goes first so it prints before any other.
    a = AnalyseImportFile(input, merged);
    a.notes.insert(a.notes.begin(), "The choices made for this kind of file last time are used.");
    return a;
}

// Keeps the layout in force for this kind of file when a data directory is given. Both assistants
// call it only after the scenario was written, so a refused, declined or failed run leaves the
// remembered layouts as they were.
void Remember(const std::filesystem::path& dataDir, const AssistantAnalysis& a, const AssistantLayout& given,
              const std::optional<ImportProfile>& profile)
{
    if (dataDir.empty()) return;
    // Starts from the remembered layout, so fields not set below keep their remembered values.
    AssistantLayout layout = profile ? profile->layout : AssistantLayout{};
    // The choices in force, guessed or given, as the desktop assistant keeps them.
    layout.encoding = a.encoding;
    layout.delimiter = a.delimiter;
    layout.skipLines = a.skipLines;
    layout.nameColumns = a.nameColumns;
    // The amount column is kept only when one was found. The transactions setting and the account
    // column are kept only when given on the command line.
    if (a.amountColumn >= 0) layout.amountColumn = a.amountColumn;
    layout.numberFormat = a.numberFormat;
    layout.grouping = a.grouping;
    if (given.transactions) layout.transactions = given.transactions;
    if (!a.tables.empty()) layout.table = a.table;
    if (given.accountColumn) layout.accountColumn = given.accountColumn;
    std::error_code ec;
    // An error creating the folder is held in ec and not reported here; it surfaces when
    // RememberImportProfile cannot write. That only prints a warning and leaves the exit status
    // alone.
    std::filesystem::create_directories(dataDir, ec);
    if (!RememberImportProfile(dataDir / ImportProfilesFile, ProfileOf(a, layout, profile)))
        std::fprintf(stderr, "tallyvale-cli: the layout could not be remembered in %s\n",
                     (dataDir / ImportProfilesFile).string().c_str());
}

void PrintRows(const AssistantAnalysis& a)
{
    std::printf("\n%4s  %-4s %-30s %16s  %-10s %s\n", "Row", "Use", "Name", "Amount", "Kind", "Note");
    for (const auto& r : a.rows) {
        // A parsed amount prints with two decimals; otherwise the raw text is shown, so the user
        // sees what did not read as a number.
        std::string amount = r.amount ? Format("%.2f", *r.amount) : r.amountText;
        std::printf("%4d  %-4s %-30s %16s  %-10s %s\n", r.row, r.include ? "yes" : "no", r.name.c_str(),
                    amount.c_str(), KindName(r.kind, r.liability), r.note.c_str());
    }
}

// The question goes to standard error and is flushed before reading, so it shows even when
// standard output is redirected. Only "y", "Y", "yes" and "Yes" agree, and end of input counts as
// no.
bool AskYes(const std::string& question)
{
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

} // namespace

// Runs import --assistant: it reads the layout options, analyses the export, prints the guesses
// and rows, asks, creates the accounts and writes the new scenario. It remembers the layout last.
// Every path that creates nothing, declining included, exits with 1.
int ImportAssistant(const Parsed& p)
{
    AssistantLayout layout;
    const std::string& input = p.words[0];
    const std::string output = p.text("-o");
    const bool yes = p.has("--yes"), force = p.has("--force");
    std::filesystem::path dataDir;
    if (!LayoutFrom(p, layout, dataDir)) return UsageExit;
    // OutputRefusal is consulted before the file is analysed, so a refused output costs no
    // analysis.
    if (auto refusal = OutputRefusal(input, output, force)) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return 1;
    }

    std::optional<ImportProfile> profile;
    AssistantAnalysis analysis = Analyse(input, layout, dataDir, profile);
    // A failure without rows stops before anything is printed. A failure with rows prints the
    // guesses and rows first, so the user can see which choice to change, and then stops.
    if (analysis.failure && analysis.rows.empty()) {
        std::fprintf(stderr, "%s: %s\n", analysis.failure->caption.c_str(), analysis.failure->text.c_str());
        return 1;
    }
    PrintGuesses(analysis, layout);
    PrintRows(analysis);
    if (analysis.failure) {
        std::fprintf(stderr, "%s: %s\n", analysis.failure->caption.c_str(), analysis.failure->text.c_str());
        return 1;
    }
    int usable = 0;
    for (const auto& r : analysis.rows) usable += r.include ? 1 : 0;
    if (usable == 0) {
        std::fprintf(stderr, "Import Assistant: No row of %s gives an account.\n", input.c_str());
        return 1;
    }
    // --yes skips the question; the plural follows the count, "1 account" against "3 accounts".
    if (!yes && !AskYes(Format("Create %s with %d account%s?", output.c_str(), usable, usable == 1 ? "" : "s"))) {
        std::printf("Nothing was created.\n");
        return 1;
    }

    Scenario s;
    NewScenario(s);
    AssistantOutcome outcome = CreateAccountsFromRows(s, analysis.rows);
    // A message from creating the accounts is printed but does not stop the scenario being
    // written.
    if (outcome.message) std::fprintf(stderr, "%s: %s\n", outcome.message->caption.c_str(), outcome.message->text.c_str());
    if (auto err = WriteScenario(s, output)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return 1;
    }
    Remember(dataDir, analysis, layout, profile);
    // The count reported is what CreateAccountsFromRows created, not the count asked about.
    std::printf("Created %s with %d accounts.\n", output.c_str(), outcome.created);
    return 0;
}

// Runs update --assistant on an existing scenario. It reads the scenario, analyses the export and
// matches its rows to accounts. It then applies --add-new and the --account picks, prints the
// table and refuses conflicts. After asking, it applies the rows and writes the scenario back over
// the same file.
int UpdateAssistant(const Parsed& p)
{
    AssistantLayout layout;
    const std::string& scenario = p.words[0];
    const std::string& input = p.words[1];
    std::filesystem::path dataDir;
    const bool yes = p.has("--yes"), addNew = p.has("--add-new");
    if (!LayoutFrom(p, layout, dataDir)) return UsageExit;
    std::vector<std::pair<int, int>> picks; // row, account (from 1)
    for (const std::string& pick : p.all("--account")) {
        // Each --account value is split into its row and account numbers, both counting from 1.
        const std::vector<double> n = p.numbersOf(pick, "--account");
        picks.emplace_back(static_cast<int>(n[0]), static_cast<int>(n[1]));
    }

    Scenario s;
    NewScenario(s);
    ReadScenarioResult read = ReadScenario(s, scenario);
    if (!read.ok()) {
        if (read.message) std::fprintf(stderr, "%s: %s\n", read.message->caption.c_str(), read.message->text.c_str());
        else std::fprintf(stderr, "tallyvale-cli: cannot open %s\n", scenario.c_str());
        return 1;
    }
    // A scenario that was read can still carry a message; it is printed as a notice and the update
    // goes on.
    if (read.message) std::fprintf(stderr, "%s: %s\n", read.message->caption.c_str(), read.message->text.c_str());
    std::optional<ImportProfile> profile;
    AssistantAnalysis analysis = Analyse(input, layout, dataDir, profile);
    if (analysis.failure && analysis.rows.empty()) {
        std::fprintf(stderr, "%s: %s\n", analysis.failure->caption.c_str(), analysis.failure->text.c_str());
        return 1;
    }
    PrintGuesses(analysis, layout);
    if (auto older = OlderThanLastUpdate(analysis, profile)) std::printf("Warning: %s\n", older->c_str());

    // choices holds one entry per row in the rows' order, so the same index reaches a row and its
    // choice.
    std::vector<UpdateChoice> choices = MatchUpdateRows(s, analysis.rows);
    for (std::size_t i = 0; i < analysis.rows.size(); ++i) {
        // --add-new takes a row only when it matched no account and has no candidates. It also
        // needs a parsed amount, a name, and a note saying no account has this name. Such a row
        // becomes a new account and is included.
        if (addNew && choices[i].account < 0 && choices[i].candidates.empty() && analysis.rows[i].amount &&
            !analysis.rows[i].name.empty() && analysis.rows[i].note.find("No account of this name") != std::string::npos) {
            choices[i].addNew = true;
            analysis.rows[i].include = true;
        }
    }
    // Picks come after --add-new, so a pick replaces an add-new on the same row. Only the upper
    // bounds are checked here: --account 4=2 needs at least four rows and two accounts.
    for (auto [row, account] : picks) {
        if (row > static_cast<int>(analysis.rows.size()) || account > s.accountCount()) {
            std::fprintf(stderr, "tallyvale-cli: --account %d=%d: no such row or account\n", row, account);
            return UsageExit;
        }
        auto& r = analysis.rows[static_cast<std::size_t>(row - 1)];
        // Both numbers count from 1: --account 4=2 sets the choice of row index 3 to account index
        // 1, and clears any add-new and candidates.
        choices[static_cast<std::size_t>(row - 1)] = UpdateChoice{account - 1, false, {}};
        // A picked row is used only when its amount was read as a number.
        r.include = r.amount.has_value();
    }
    // Rows the user settled by hand are no longer in doubt; two for one account are refused below.
    std::printf("\n%4s  %-4s %-30s %16s  %-28s %16s  %s\n", "Row", "Use", "Name", "New Amount", "Account", "Old Amount", "Note");
    for (std::size_t i = 0; i < analysis.rows.size(); ++i) {
        const auto& r = analysis.rows[i];
        const auto& c = choices[i];
        // The account's name is kept in 8-bit text and converted to UTF-8 for the terminal;
        // unmatched rows show what stands in its place.
        std::string account = c.account >= 0 ? Utf8FromText8(GetText(s.account(c.account).name))
                              : c.addNew   ? "(new account)"
                              : !c.candidates.empty() ? Format("(%zu of this name)", c.candidates.size())
                                                      : "(none)";
        std::string old = c.account >= 0 ? Format("%.2f", s.account(c.account).initialAmount) : "";
        std::string amount = r.amount ? Format("%.2f", *r.amount) : r.amountText;
        std::printf("%4d  %-4s %-30s %16s  %-28s %16s  %s\n", r.row, r.include ? "yes" : "no", r.name.c_str(),
                    amount.c_str(), account.c_str(), old.c_str(), r.note.c_str());
    }
    // Accounts no row reaches are listed for information only; the update leaves them unchanged.
    std::vector<int> missing = AccountsMissingFromUpdate(s, analysis.rows, choices);
    if (!missing.empty()) {
        std::printf("\nAccounts of the scenario not in the file (left as they are):\n");
        for (int m : missing) std::printf("  %d  %s\n", m + 1, Utf8FromText8(GetText(s.account(m).name)).c_str());
    }
    // Conflicts are refused after the table is printed, so the user has seen the rows involved.
    if (auto conflict = UpdateConflict(s, analysis.rows, choices)) {
        std::fprintf(stderr, "%s: %s\n", conflict->caption.c_str(), conflict->text.c_str());
        return 1;
    }
    int used = 0;
    for (const auto& r : analysis.rows) used += r.include ? 1 : 0;
    // With no row included there is nothing to change; the command exits with 1 and does not touch
    // the file.
    if (used == 0) {
        std::printf("No row of %s updates an account; %s is unchanged.\n", input.c_str(), scenario.c_str());
        return 1;
    }
    if (!yes && !AskYes(Format("Update %s from %d row%s?", scenario.c_str(), used, used == 1 ? "" : "s"))) {
        std::printf("%s is unchanged.\n", scenario.c_str());
        return 1;
    }
    AssistantOutcome outcome = ApplyUpdateRows(s, analysis.rows, choices);
    if (outcome.message) std::fprintf(stderr, "%s: %s\n", outcome.message->caption.c_str(), outcome.message->text.c_str());
    // The update is written back over the scenario file it was read from.
    if (auto err = WriteScenario(s, scenario)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return 1;
    }
    Remember(dataDir, analysis, layout, profile);
    std::printf("Updated %d and added %d accounts in %s.\n", outcome.updated, outcome.created, scenario.c_str());
    return 0;
}

// Options both assistant forms take. The encoding and delimiter are free text that LayoutFrom
// checks, while the other choices are checked by the declaration.
std::vector<Option> LayoutOptions()
{
    return {
        {.name = "--encoding",
         .value = Value::Text,
         .placeholder = "E",
         .help = "the file's encoding: utf-8, utf-16le, utf-16be, windows-1252 (latin1), windows-1250, iso-8859-2 ..."},
        {.name = "--delimiter",
         .value = Value::Text,
         .placeholder = "D",
         .help = "the column delimiter: comma, semicolon, tab, pipe"},
        {.name = "--skip",
         .value = Value::Number,
         .placeholder = "N",
         .rule = Field::ImportSkipLines,
         .help = "the lines before the data"},
        {.name = "--name-column",
         .value = Value::List,
         .placeholder = "N[,N...]",
         .rule = Field::ImportColumn,
         .help = "the columns that make an account's name, counted from 1"},
        {.name = "--amount-column",
         .value = Value::Number,
         .placeholder = "N",
         .rule = Field::ImportColumn,
         .help = "the column of the amounts"},
        {.name = "--number-format",
         .value = Value::Choice,
         .choices = {"1,234.56", "1.234,56", "1 234,56", "1'234.56"},
         .help = "how the amounts are written"},
        {.name = "--table", .value = Value::Number, .placeholder = "N", .rule = Field::ImportTable, .help = "the table used"},
        {.name = "--group",
         .value = Value::Choice,
         .choices = {"holding", "account"},
         .help = "one account per holding, or per broker account"},
        {.name = "--account-column",
         .value = Value::Number,
         .placeholder = "N",
         .rule = Field::ImportColumn,
         .choices = {"none"},
         .help = "the column naming the broker account"},
        {.name = "--rows", .help = "read a transaction list row by row"},
        {.name = "--data-dir",
         .value = Value::Text,
         .placeholder = "DIR",
         .help = "use and keep the layouts remembered for kinds of file in this folder"},
    };
}

// The --assistant form of import; -o is required because a new scenario is created.
Form ImportAssistantForm()
{
    std::vector<Option> options = LayoutOptions();
    options.push_back(OutputOption("NEW.RET", "the scenario to create"));
    options.push_back(ForceOption());
    options.push_back({.name = "--yes", .help = "create it without asking"});
    return Form{.selector = "--assistant",
                .words = {Word{.name = "INPUT", .help = "a bank, broker or budgeting export"}},
                .options = std::move(options),
                .summary = "a new scenario from any export, every choice guessed from the data unless given",
                .required = {"-o"}};
}

// The --assistant form of update; it has no -o since the scenario is rewritten in place, and
// --account may be repeated, once per row.
Form UpdateAssistantForm()
{
    std::vector<Option> options = LayoutOptions();
    options.push_back({.name = "--add-new", .help = "add rows no account matches as new accounts"});
    options.push_back({.name = "--account",
                       .value = Value::Pair,
                       .placeholder = "ROW=N",
                       .rule = Field::ImportRow,
                       .help = "set account N from row ROW",
                       .secondRule = Field::AccountNumber,
                       .repeatable = true});
    options.push_back({.name = "--yes", .help = "update it without asking"});
    return Form{.selector = "--assistant",
                .words = {ScenarioWord("SCENARIO.RET"), Word{.name = "INPUT", .help = "a bank, broker or budgeting export"}},
                .options = std::move(options),
                .summary = "account amounts from any export, every choice guessed from the data unless given"};
}

} // namespace tv::cli
