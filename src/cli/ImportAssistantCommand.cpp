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

const char* const Usage =
    "usage: tallyvale-cli import --assistant INPUT -o NEW.RET [choices] [--yes] [--force]\n"
    "       tallyvale-cli update --assistant SCENARIO.RET INPUT [choices] [--add-new]\n"
    "         [--account ROW=N ...] [--yes]\n"
    "  choices: [--encoding E] [--delimiter D] [--skip N] [--name-column N[,N...]] [--amount-column N]\n"
    "         [--number-format 1,234.56|1.234,56|1 234,56|1'234.56] [--table N] [--group holding|account]\n"
    "         [--account-column N|none] [--rows] [--data-dir DIR]\n"
    "  E: utf-8, utf-16le, utf-16be, windows-1252 (latin1), windows-1250, iso-8859-2 ...;\n"
    "  D: comma, semicolon, tab, pipe; N counts columns, tables, rows and accounts from 1.\n"
    "  --rows reads a transaction list row by row; --data-dir uses and keeps remembered layouts;\n"
    "  --add-new adds rows no account matches; --account ROW=N sets account N from row ROW.\n"
    "  Options left out are guessed from the data.\n";

int Usage2()
{
    std::fputs(Usage, stderr);
    return 2;
}

std::optional<int> Number(const std::string& text, int min, int max)
{
    const std::optional<double> v = ReadNumberText(text, NumberForm::Whole);
    if (!v || *v < min || *v > max) return std::nullopt;
    return static_cast<int>(*v);
}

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

std::string ColumnList(const std::vector<int>& columns, const std::vector<std::string>& header)
{
    std::string out;
    for (int c : columns)
        out += (out.empty() ? "" : ", ") + Format("%d", c + 1) + " (" + header[static_cast<std::size_t>(c)] + ")";
    return out.empty() ? "none" : out;
}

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

// One choice of the layout; false when the word is not one, -1 in `status` when its value is wrong.
bool LayoutOption(const Args& args, std::size_t& i, AssistantLayout& layout, std::filesystem::path& dataDir, int& status)
{
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    auto bad = [&]() { status = -1; return true; };
    if (a == "--encoding") {
        auto v = value();
        if (!v || !(layout.encoding = EncodingFromName(*v))) return bad();
    } else if (a == "--delimiter") {
        auto v = value();
        if (!v || !(layout.delimiter = DelimiterFromName(*v))) return bad();
    } else if (a == "--skip") {
        auto v = value();
        if (!v || !(layout.skipLines = Number(*v, 0, 100000))) return bad();
    } else if (a == "--name-column") {
        auto v = value();
        if (!v) return bad();
        std::size_t start = 0;
        while (start <= v->size()) {
            std::size_t comma = v->find(',', start);
            if (comma == std::string::npos) comma = v->size();
            auto n = Number(v->substr(start, comma - start), 1, 64);
            if (!n) return bad();
            layout.nameColumns.push_back(*n - 1);
            start = comma + 1;
        }
    } else if (a == "--amount-column") {
        auto v = value();
        auto n = v ? Number(*v, 1, 64) : std::nullopt;
        if (!n) return bad();
        layout.amountColumn = *n - 1;
    } else if (a == "--account-column") {
        auto v = value();
        if (v && *v == "none") layout.accountColumn = -1;
        else if (auto n = v ? Number(*v, 1, 64) : std::nullopt) layout.accountColumn = *n - 1;
        else return bad();
    } else if (a == "--number-format") {
        auto v = value();
        if (!v || !(layout.numberFormat = NumberFormatFromName(*v))) return bad();
    } else if (a == "--table") {
        auto v = value();
        auto n = v ? Number(*v, 1, 1000) : std::nullopt;
        if (!n) return bad();
        layout.table = *n - 1;
    } else if (a == "--group") {
        auto v = value();
        if (v && *v == "account") layout.grouping = HoldingGrouping::PerAccount;
        else if (v && *v == "holding") layout.grouping = HoldingGrouping::PerHolding;
        else return bad();
    } else if (a == "--rows") {
        layout.transactions = false;
    } else if (a == "--data-dir") {
        auto v = value();
        if (!v) return bad();
        dataDir = *v;
    } else {
        return false;
    }
    return true;
}

// The analysis with the layout remembered for this kind of file (when a data directory is given)
// under the choices given on the command line.
AssistantAnalysis Analyse(const std::string& input, const AssistantLayout& given, const std::filesystem::path& dataDir,
                          std::optional<ImportProfile>& profile)
{
    AssistantAnalysis a = AnalyseImportFile(input, given);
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
    a = AnalyseImportFile(input, merged);
    a.notes.insert(a.notes.begin(), "The choices made for this kind of file last time are used.");
    return a;
}

void Remember(const std::filesystem::path& dataDir, const AssistantAnalysis& a, const AssistantLayout& given,
              const std::optional<ImportProfile>& profile)
{
    if (dataDir.empty()) return;
    AssistantLayout layout = profile ? profile->layout : AssistantLayout{};
    // The choices in force, guessed or given, as the desktop assistant keeps them.
    layout.encoding = a.encoding;
    layout.delimiter = a.delimiter;
    layout.skipLines = a.skipLines;
    layout.nameColumns = a.nameColumns;
    if (a.amountColumn >= 0) layout.amountColumn = a.amountColumn;
    layout.numberFormat = a.numberFormat;
    layout.grouping = a.grouping;
    if (given.transactions) layout.transactions = given.transactions;
    if (!a.tables.empty()) layout.table = a.table;
    if (given.accountColumn) layout.accountColumn = given.accountColumn;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!RememberImportProfile(dataDir / ImportProfilesFile, ProfileOf(a, layout, profile)))
        std::fprintf(stderr, "tallyvale-cli: the layout could not be remembered in %s\n",
                     (dataDir / ImportProfilesFile).string().c_str());
}

void PrintRows(const AssistantAnalysis& a)
{
    std::printf("\n%4s  %-4s %-30s %16s  %-10s %s\n", "Row", "Use", "Name", "Amount", "Kind", "Note");
    for (const auto& r : a.rows) {
        std::string amount = r.amount ? Format("%.2f", *r.amount) : r.amountText;
        std::printf("%4d  %-4s %-30s %16s  %-10s %s\n", r.row, r.include ? "yes" : "no", r.name.c_str(),
                    amount.c_str(), KindName(r.kind, r.liability), r.note.c_str());
    }
}

bool AskYes(const std::string& question)
{
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

} // namespace

int RunImportAssistant(const Args& args)
{
    AssistantLayout layout;
    std::string input, output;
    bool yes = false, force = false;
    std::filesystem::path dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        int status = 0;
        if (a == "--assistant") continue;
        if (a == "--yes") { yes = true; continue; }
        if (a == "--force") { force = true; continue; }
        if (a == "-o") {
            if (i + 1 >= args.size() || !output.empty()) return Usage2();
            output = args[++i];
        } else if (LayoutOption(args, i, layout, dataDir, status)) {
            if (status < 0) return Usage2();
        } else if (input.empty() && !a.empty() && a[0] != '-') {
            input = a;
        } else {
            return Usage2();
        }
    }
    if (input.empty() || output.empty()) return Usage2();
    if (auto refusal = OutputRefusal(input, output, force)) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return 1;
    }

    std::optional<ImportProfile> profile;
    AssistantAnalysis analysis = Analyse(input, layout, dataDir, profile);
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
    if (!yes && !AskYes(Format("Create %s with %d account%s?", output.c_str(), usable, usable == 1 ? "" : "s"))) {
        std::printf("Nothing was created.\n");
        return 1;
    }

    Scenario s;
    NewScenario(s);
    AssistantOutcome outcome = CreateAccountsFromRows(s, analysis.rows);
    if (outcome.message) std::fprintf(stderr, "%s: %s\n", outcome.message->caption.c_str(), outcome.message->text.c_str());
    if (auto err = WriteScenario(s, output)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return 1;
    }
    Remember(dataDir, analysis, layout, profile);
    std::printf("Created %s with %d accounts.\n", output.c_str(), outcome.created);
    return 0;
}

int RunUpdateAssistant(const Args& args)
{
    AssistantLayout layout;
    std::string scenario, input;
    std::filesystem::path dataDir;
    bool yes = false, addNew = false;
    std::vector<std::pair<int, int>> picks; // row, account (from 1)
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        int status = 0;
        if (a == "--assistant") continue;
        if (a == "--yes") { yes = true; continue; }
        if (a == "--add-new") { addNew = true; continue; }
        if (a == "--account") {
            if (i + 1 >= args.size()) return Usage2();
            const std::string& v = args[++i];
            std::size_t eq = v.find('=');
            auto row = eq == std::string::npos ? std::nullopt : Number(v.substr(0, eq), 1, AssistantMaxRows);
            auto acc = eq == std::string::npos ? std::nullopt : Number(v.substr(eq + 1), 1, MaxAccounts);
            if (!row || !acc) return Usage2();
            picks.emplace_back(*row, *acc);
        } else if (LayoutOption(args, i, layout, dataDir, status)) {
            if (status < 0) return Usage2();
        } else if (scenario.empty() && !a.empty() && a[0] != '-') {
            scenario = a;
        } else if (input.empty() && !a.empty() && a[0] != '-') {
            input = a;
        } else {
            return Usage2();
        }
    }
    if (scenario.empty() || input.empty()) return Usage2();

    Scenario s;
    NewScenario(s);
    ReadScenarioResult read = ReadScenario(s, scenario);
    if (!read.ok()) {
        if (read.message) std::fprintf(stderr, "%s: %s\n", read.message->caption.c_str(), read.message->text.c_str());
        else std::fprintf(stderr, "tallyvale-cli: cannot open %s\n", scenario.c_str());
        return 1;
    }
    if (read.message) std::fprintf(stderr, "%s: %s\n", read.message->caption.c_str(), read.message->text.c_str());
    std::optional<ImportProfile> profile;
    AssistantAnalysis analysis = Analyse(input, layout, dataDir, profile);
    if (analysis.failure && analysis.rows.empty()) {
        std::fprintf(stderr, "%s: %s\n", analysis.failure->caption.c_str(), analysis.failure->text.c_str());
        return 1;
    }
    PrintGuesses(analysis, layout);
    if (auto older = OlderThanLastUpdate(analysis, profile)) std::printf("Warning: %s\n", older->c_str());

    std::vector<UpdateChoice> choices = MatchUpdateRows(s, analysis.rows);
    for (std::size_t i = 0; i < analysis.rows.size(); ++i) {
        if (addNew && choices[i].account < 0 && choices[i].candidates.empty() && analysis.rows[i].amount &&
            !analysis.rows[i].name.empty() && analysis.rows[i].note.find("No account of this name") != std::string::npos) {
            choices[i].addNew = true;
            analysis.rows[i].include = true;
        }
    }
    for (auto [row, account] : picks) {
        if (row > static_cast<int>(analysis.rows.size()) || account > s.accountCount()) {
            std::fprintf(stderr, "tallyvale-cli: --account %d=%d: no such row or account\n", row, account);
            return 2;
        }
        auto& r = analysis.rows[static_cast<std::size_t>(row - 1)];
        choices[static_cast<std::size_t>(row - 1)] = UpdateChoice{account - 1, false, {}};
        r.include = r.amount.has_value();
    }
    // Rows the user settled by hand are no longer in doubt; two for one account are refused below.
    std::printf("\n%4s  %-4s %-30s %16s  %-28s %16s  %s\n", "Row", "Use", "Name", "New Amount", "Account", "Old Amount", "Note");
    for (std::size_t i = 0; i < analysis.rows.size(); ++i) {
        const auto& r = analysis.rows[i];
        const auto& c = choices[i];
        std::string account = c.account >= 0 ? Utf8FromText8(GetText(s.account(c.account).name))
                              : c.addNew   ? "(new account)"
                              : !c.candidates.empty() ? Format("(%zu of this name)", c.candidates.size())
                                                      : "(none)";
        std::string old = c.account >= 0 ? Format("%.2f", s.account(c.account).initialAmount) : "";
        std::string amount = r.amount ? Format("%.2f", *r.amount) : r.amountText;
        std::printf("%4d  %-4s %-30s %16s  %-28s %16s  %s\n", r.row, r.include ? "yes" : "no", r.name.c_str(),
                    amount.c_str(), account.c_str(), old.c_str(), r.note.c_str());
    }
    std::vector<int> missing = AccountsMissingFromUpdate(s, analysis.rows, choices);
    if (!missing.empty()) {
        std::printf("\nAccounts of the scenario not in the file (left as they are):\n");
        for (int m : missing) std::printf("  %d  %s\n", m + 1, Utf8FromText8(GetText(s.account(m).name)).c_str());
    }
    if (auto conflict = UpdateConflict(s, analysis.rows, choices)) {
        std::fprintf(stderr, "%s: %s\n", conflict->caption.c_str(), conflict->text.c_str());
        return 1;
    }
    int used = 0;
    for (const auto& r : analysis.rows) used += r.include ? 1 : 0;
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
    if (auto err = WriteScenario(s, scenario)) {
        std::fprintf(stderr, "%s: %s\n", err->caption.c_str(), err->text.c_str());
        return 1;
    }
    Remember(dataDir, analysis, layout, profile);
    std::printf("Updated %d and added %d accounts in %s.\n", outcome.updated, outcome.created, scenario.c_str());
    return 0;
}

} // namespace tv::cli
