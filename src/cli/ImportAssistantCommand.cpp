// tallyvale-cli import --assistant: a new scenario from a bank, broker or budgeting export, every
// choice guessed from the data unless given, the guesses and the rows shown before anything is
// written.
#include "cli/ImportAssistantCommand.h"

#include "model/ImportAssistant.h"
#include "model/ScenarioFile.h"
#include "model/Text.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace tv::cli {
namespace {

const char* const Usage =
    "usage: tallyvale-cli import --assistant INPUT -o NEW.RET [--encoding E] [--delimiter D] [--skip N]\n"
    "         [--name-column N[,N...]] [--amount-column N]\n"
    "         [--number-format 1,234.56|1.234,56|1 234,56|1'234.56] [--yes] [--force]\n"
    "  E: utf-8, utf-16le, utf-16be, windows-1252 (latin1); D: comma, semicolon, tab, pipe;\n"
    "  N counts columns from 1. Options left out are guessed from the data.\n";

int Usage2()
{
    std::fputs(Usage, stderr);
    return 2;
}

std::optional<int> Number(const std::string& text, int min, int max)
{
    try {
        std::size_t used = 0;
        int v = std::stoi(text, &used);
        if (used != text.size() || v < min || v > max) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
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
    std::printf("Encoding:      %s%s\n", EncodingName(a.encoding), mark(given.encoding.has_value()));
    std::printf("Delimiter:     %s%s\n", DelimiterName(a.delimiter).c_str(), mark(given.delimiter.has_value()));
    std::printf("Skip lines:    %d%s\n", a.skipLines, mark(given.skipLines.has_value()));
    std::printf("Column titles: %s\n", a.hasHeader ? "yes" : "no");
    std::printf("Name column:   %s%s\n", ColumnList(a.nameColumns, a.header).c_str(), mark(!given.nameColumns.empty()));
    std::printf("Amount column: %s%s\n",
                a.amountColumn >= 0 ? ColumnList({a.amountColumn}, a.header).c_str() : "none",
                mark(given.amountColumn.has_value()));
    std::printf("Number format: %s%s\n", NumberFormatName(a.numberFormat), mark(given.numberFormat.has_value()));
    for (const auto& note : a.notes) std::printf("Note: %s\n", note.c_str());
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
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--assistant") continue;
        if (a == "--yes") { yes = true; continue; }
        if (a == "--force") { force = true; continue; }
        if (a == "-o") {
            auto v = value();
            if (!v || !output.empty()) return Usage2();
            output = *v;
        } else if (a == "--encoding") {
            auto v = value();
            if (!v || !(layout.encoding = EncodingFromName(*v))) return Usage2();
        } else if (a == "--delimiter") {
            auto v = value();
            if (!v || !(layout.delimiter = DelimiterFromName(*v))) return Usage2();
        } else if (a == "--skip") {
            auto v = value();
            if (!v || !(layout.skipLines = Number(*v, 0, 100000))) return Usage2();
        } else if (a == "--name-column") {
            auto v = value();
            if (!v) return Usage2();
            std::size_t start = 0;
            while (start <= v->size()) {
                std::size_t comma = v->find(',', start);
                if (comma == std::string::npos) comma = v->size();
                auto n = Number(v->substr(start, comma - start), 1, 64);
                if (!n) return Usage2();
                layout.nameColumns.push_back(*n - 1);
                start = comma + 1;
            }
        } else if (a == "--amount-column") {
            auto v = value();
            auto n = v ? Number(*v, 1, 64) : std::nullopt;
            if (!n) return Usage2();
            layout.amountColumn = *n - 1;
        } else if (a == "--number-format") {
            auto v = value();
            if (!v || !(layout.numberFormat = NumberFormatFromName(*v))) return Usage2();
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

    AssistantAnalysis analysis = AnalyseImportFile(input, layout);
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
    std::printf("Created %s with %d accounts.\n", output.c_str(), outcome.created);
    return 0;
}

} // namespace tv::cli
