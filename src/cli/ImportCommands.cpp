// tallyvale-cli import / update: accounts from tab- or comma-delimited exports.
#include "cli/Commands.h"
#include "cli/PrivateDir.h"
#include "cli/ImportAssistantCommand.h"

#include "model/DelimitedImport.h"
#include "model/ScenarioFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

namespace tv::cli {
namespace {

// Any parse without --tab reads as comma-delimited, so --csv needs no check of its own here.
char DelimiterOption(const Parsed& p) { return p.has("--tab") ? TabDelimiter : CommaDelimiter; }

// Asks on the terminal; anything but y/yes, and the end of input, is No.
bool AskOnTerminal(const Message& question)
{
    // The prompt is flushed so it is on screen before getline blocks, and it goes to stderr so it
    // does not mix into piped standard output.
    std::fprintf(stderr, "%s: %s [y/N] ", question.caption.c_str(), question.text.c_str());
    std::fflush(stderr);
    std::string answer;
    // End of input or a read error leaves the prompt line open; the newline closes it before the
    // answer No. Standard input from an empty file therefore declines every question.
    if (!std::getline(std::cin, answer)) {
        std::fprintf(stderr, "\n");
        return false;
    }
    // Only ASCII letters are lowercased, so "Y", "YES" and "Yes" count as yes; nothing is trimmed,
    // so " y" or "yes " is No.
    for (char& c : answer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return answer == "y" || answer == "yes";
}

Message FoundNoAccounts(const std::string& input)
{
    return {"Possible incorrect file type.",
            "Found 0 accounts in the file " + input + ".\nPlease make sure this is the correct delimited file type."};
}

// The classic form builds a fresh scenario from the input and writes it to -o; the assistant form
// is handed off whole before any option is read.
int Import(const Parsed& p)
{
    if (p.form->selector == "--assistant") return ImportAssistant(p);
    const char delimiter = DelimiterOption(p);
    const bool force = p.has("--force");
    const std::string& input = p.words[0];
    const std::string output = p.text("-o");
    // The output is checked before the input is read, so a refused -o ends the run without any
    // work or temporary directory.
    if (auto refusal = OutputRefusal(input, output, force)) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return 1;
    }

    PrivateDir work;
    if (!work.ok()) {
        std::fprintf(stderr, "tallyvale-cli: cannot create a temporary directory\n");
        return 1;
    }
    Scenario s;
    NewScenario(s);
    ImportResult result = CreateAccountsFromFile(s, input, delimiter, work.path(), {});
    if (auto notes = ImportNotesMessage(result.notes)) PrintMessage(*notes);
    // A stop caused by reaching the limit is not fatal: the accounts made so far are kept and the
    // stop is shown later as a warning. Any other stop ends the run with nothing written.
    if (result.stop && !result.limitReached) {
        PrintMessage(*result.stop);
        return 1;
    }
    // This check comes before the limit warning is shown, so a limit stop with 0 accounts still
    // reports the wrong-file-type message and fails.
    if (result.accountsAdded == 0) {
        PrintMessage(FoundNoAccounts(input));
        return 1;
    }
    if (result.stop) PrintMessage(*result.stop);
    if (auto err = WriteScenario(s, output)) {
        PrintMessage(*err);
        return 1;
    }
    std::printf("Created %s with %d accounts.\n", output.c_str(), result.accountsAdded);
    return 0;
}

// Reads SCENARIO.RET, applies the input's amounts to it and writes the result back over the same
// file, but only when something changed.
int Update(const Parsed& p)
{
    if (p.form->selector == "--assistant") return UpdateAssistant(p);
    const char delimiter = DelimiterOption(p);
    const bool yes = p.has("--yes");
    const std::string& scenario = p.words[0];
    const std::string& input = p.words[1];

    Scenario s;
    NewScenario(s);
    ReadScenarioResult read = ReadScenario(s, scenario);
    // When ReadScenario fails without a message, a generic cannot-open line is printed instead.
    if (!read.ok()) {
        if (read.message) PrintMessage(*read.message);
        else std::fprintf(stderr, "tallyvale-cli: cannot open %s\n", scenario.c_str());
        return 1;
    }
    if (read.message) PrintMessage(*read.message); // what was mended in an optional block

    PrivateDir work;
    if (!work.ok()) {
        std::fprintf(stderr, "tallyvale-cli: cannot create a temporary directory\n");
        return 1;
    }
    ImportCallbacks cb;
    // Without --yes each question is asked on the terminal; with --yes the ask callback stays
    // unset.
    if (!yes) cb.ask = AskOnTerminal;
    cb.show = PrintMessage;
    ImportResult result = UpdateAccountsFromFile(s, input, delimiter, work.path(), cb);
    if (auto notes = ImportNotesMessage(result.notes)) PrintMessage(*notes);
    // Unlike Import, any stop here, whether from a limit or not, fails before writing, so the
    // scenario file keeps its old contents.
    if (result.stop) {
        PrintMessage(*result.stop);
        return 1;
    }
    // An unchanged scenario is not rewritten and still counts as success.
    if (!result.changed()) {
        std::printf("%s is unchanged.\n", scenario.c_str());
        return 0;
    }
    if (auto err = WriteScenario(s, scenario)) {
        PrintMessage(*err);
        return 1;
    }
    std::printf("Updated %d, added %d and removed %d duplicate accounts in %s.\n", result.accountsUpdated,
                result.accountsAdded, result.duplicatesRemoved, scenario.c_str());
    return 0;
}

// The delimiter flags take no value; only their presence is tested.
Option DelimitedFlag(const char* name, const char* help) { return Option{.name = name, .help = help}; }

} // namespace

const Command& ImportCommand()
{
    // Built once on first call and kept for the program's life. The classic form requires -o and
    // one of --tab and --csv; the assistant form follows it, and Import tells the two apart by the
    // form's selector.
    static const Command command{
        .name = "import",
        .summary = "a new scenario with the accounts of a delimited file or any export",
        .forms = {{.words = {Word{.name = "INPUT", .help = "the delimited file"}},
                   .options = {DelimitedFlag("--tab", "a tab-delimited file"),
                               DelimitedFlag("--csv", "a comma-delimited file"),
                               OutputOption("NEW.RET", "the scenario to create"),
                               ForceOption()},
                   .summary = "a new scenario with the accounts of a delimited file",
                   .required = {"-o"},
                   .oneOf = {"--tab", "--csv"}},
                  ImportAssistantForm()},
        .run = Import};
    return command;
}

const Command& UpdateCommand()
{
    static const Command command{
        .name = "update",
        .summary = "set account amounts from a delimited file or any export",
        .forms = {{.words = {ScenarioWord("SCENARIO.RET"), Word{.name = "INPUT", .help = "the delimited file"}},
                   .options = {DelimitedFlag("--tab", "a tab-delimited file"),
                               DelimitedFlag("--csv", "a comma-delimited file"),
                               {.name = "--yes", .help = "answer every question yes"}},
                   .summary = "set account amounts from a delimited file",
                   .oneOf = {"--tab", "--csv"}},
                  UpdateAssistantForm()},
        .run = Update};
    return command;
}

} // namespace tv::cli
