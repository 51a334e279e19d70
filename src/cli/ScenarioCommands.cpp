// tallyvale-cli dump / build: between scenario files and their text form.
#include "cli/Commands.h"
#include "cli/Output.h"

#include "model/FileReplace.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tv::cli {
namespace {

// Converts between scenario files and their JSON text form for the dump and build commands. Both
// commands first check the output path, then load the input with LoadScenarioAnyFormat, so either
// one accepts a scenario in any format. Dump writes ScenarioToJsonText to -o or to standard
// output. Build needs -o and writes a scenario file through WriteScenario. Every failure is
// reported and ends with FailureExit.
int Dump(const Parsed& p)
{
    const std::string& file = p.words[0];
    const std::string output = p.text("-o");
    // Dump checks the output only when -o is given; writing to standard output needs no check.
    if (!output.empty()) {
        if (auto refusal = OutputRefusal(file, output, p.has("--force"))) {
            std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
            return FailureExit;
        }
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, file)) {
        PrintMessage(*err);
        return FailureExit;
    }
    std::string text = ScenarioToJsonText(s);
    // A failed write gives FailureExit. The standard output write below has no status check and
    // always returns 0.
    if (!output.empty()) return WriteOutput(output, text) ? 0 : FailureExit;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int Build(const Parsed& p)
{
    const std::string& file = p.words[0];
    const std::string output = p.text("-o");
    // Build always checks, because its form requires -o.
    if (auto refusal = OutputRefusal(file, output, p.has("--force"))) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return FailureExit;
    }
    Scenario s;
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, file)) {
        PrintMessage(*err);
        return FailureExit;
    }
    // Any error WriteScenario reports is printed with its own caption and text.
    if (auto err = WriteScenario(s, output)) {
        PrintMessage(*err);
        return FailureExit;
    }
    return 0;
}

} // namespace

const Command& DumpCommand()
{
    static const Command command{
        .name = "dump",
        .summary = "write a scenario in its text form",
        .forms = {{.words = {ScenarioWord("FILE.RET")},
                   .options = {OutputOption("FILE.json", "write the text form to this file (standard output without)"),
                               ForceOption()}}},
        .run = Dump};
    return command;
}

const Command& BuildCommand()
{
    static const Command command{
        .name = "build",
        .summary = "write a scenario file from the text form (version 2, or the first form)",
        .forms = {{.words = {Word{.name = "FILE.json", .help = "the scenario's text form"}},
                   .options = {OutputOption("FILE.RET", "the scenario file to write"), ForceOption()},
                   .required = {"-o"}}},
        .run = Build};
    return command;
}

} // namespace tv::cli
