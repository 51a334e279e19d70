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

} // namespace

namespace {

std::optional<char> DelimiterOption(const std::string& word)
{
    if (word == "--tab") return TabDelimiter;
    if (word == "--csv") return CommaDelimiter;
    return std::nullopt;
}

// Asks on the terminal; anything but y/yes, and the end of input, is No.
bool AskOnTerminal(const Message& question)
{
    std::fprintf(stderr, "%s: %s [y/N] ", question.caption.c_str(), question.text.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::fprintf(stderr, "\n");
        return false;
    }
    for (char& c : answer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return answer == "y" || answer == "yes";
}

Message FoundNoAccounts(const std::string& input)
{
    return {"Possible incorrect file type.",
            "Found 0 accounts in the file " + input + ".\nPlease make sure this is the correct delimited file type."};
}

} // namespace

int RunImport(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--assistant") != args.end()) return RunImportAssistant(args);
    const char* usage = "usage: tallyvale-cli import (--tab | --csv) INPUT -o NEW.RET [--force]\n"
                        "       tallyvale-cli import --assistant INPUT -o NEW.RET [options] (--help for them)\n";
    std::optional<char> delimiter;
    bool force = false;
    std::string input, output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (auto d = DelimiterOption(args[i]); d && !delimiter) delimiter = d;
        else if (args[i] == "-o" && i + 1 < args.size() && output.empty()) output = args[++i];
        else if (args[i] == "--force" && !force) force = true;
        else if (input.empty() && !args[i].empty() && args[i][0] != '-') input = args[i];
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (!delimiter || input.empty() || output.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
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
    ImportResult result = CreateAccountsFromFile(s, input, *delimiter, work.path(), {});
    if (auto notes = ImportNotesMessage(result.notes)) PrintMessage(*notes);
    if (result.stop && !result.limitReached) {
        PrintMessage(*result.stop);
        return 1;
    }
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

int RunUpdate(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--assistant") != args.end()) return RunUpdateAssistant(args);
    const char* usage = "usage: tallyvale-cli update SCENARIO.RET (--tab | --csv) INPUT [--yes]\n"
                        "       tallyvale-cli update --assistant SCENARIO.RET INPUT [options] (--help for them)\n";
    std::optional<char> delimiter;
    bool yes = false;
    std::string scenario, input;
    for (const auto& word : args) {
        if (auto d = DelimiterOption(word); d && !delimiter) delimiter = d;
        else if (word == "--yes" && !yes) yes = true;
        else if (scenario.empty() && !word.empty() && word[0] != '-') scenario = word;
        else if (input.empty() && !word.empty() && word[0] != '-') input = word;
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (!delimiter || scenario.empty() || input.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }

    Scenario s;
    NewScenario(s);
    ReadScenarioResult read = ReadScenario(s, scenario);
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
    if (!yes) cb.ask = AskOnTerminal;
    cb.show = PrintMessage;
    ImportResult result = UpdateAccountsFromFile(s, input, *delimiter, work.path(), cb);
    if (auto notes = ImportNotesMessage(result.notes)) PrintMessage(*notes);
    if (result.stop) {
        PrintMessage(*result.stop);
        return 1;
    }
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

} // namespace tv::cli
