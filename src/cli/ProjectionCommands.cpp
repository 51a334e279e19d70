// tallyvale-cli run and export: a projection of a scenario file (.RET or its JSON
// text form) without the desktop program.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/PrivateDir.h"

#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "model/Text8.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <system_error>

namespace tv::cli {

namespace {

// Runs a scenario's projection without the desktop program, for the run and export commands. Each
// command loads the scenario and opens a WorkDir, which is either the folder named with --workdir
// or a private temporary one. It then calls RunProjection and writes the outcome to -o or standard
// output only after the run has succeeded. Run makes the results file in a second private
// directory and reads it back whole. Export gathers its header and rows in a string stream. Both
// Fail overloads print with the tallyvale-cli prefix and return exit status 1.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

int Fail(const Message& m)
{
    // The message is shown as "caption: text".
    return Fail(m.caption + ": " + m.text);
}

// The directory a run writes its files into: the one asked for, or a private temporary one that
// is removed again.
struct WorkDir {
    // The folder the run writes into: the named one, or the temporary one's path.
    std::filesystem::path path;
    // Set only when no folder was named; its destructor removes the temporary directory when the
    // WorkDir goes away.
    std::optional<PrivateDir> temporary;

    // Returns a message on failure and nothing on success. A named folder is created together with
    // its parents, but an empty name always gets a fresh private directory.
    std::optional<std::string> open(const std::string& asked)
    {
        std::error_code ec;
        if (!asked.empty()) {
            path = asked;
            std::filesystem::create_directories(path, ec);
            // Errors from create_directories stay in ec and are not read; only the is_directory
            // check decides. An existing folder therefore passes, while a path that names a plain
            // file fails.
            if (!std::filesystem::is_directory(path)) return "cannot use the working directory " + asked;
            return std::nullopt;
        }
        temporary.emplace();
        if (!temporary->ok()) return "cannot create a temporary directory";
        path = temporary->path();
        return std::nullopt;
    }
};

std::optional<std::string> LoadScenario(const std::string& file, Scenario& s)
{
    // The scenario is reset first, so values from an earlier load cannot leak into this one.
    NewScenario(s);
    if (auto m = LoadScenarioAnyFormat(s, file)) return m->caption + ": " + m->text;
    return std::nullopt;
}

// Maps the command's flags onto RunOptions and the run context, runs the projection and writes the
// results journal.
int Run(const Parsed& p)
{
    const std::string& file = p.words[0];
    const std::string out = p.text("-o"), workdir = p.text("--workdir");
    const bool force = p.has("--force");
    RunOptions options;
    options.savingResults = true;
    // --detailed also turns on the yearly summary.
    if (p.has("--detailed")) {
        options.detailedResults = true;
        options.showSummary = true;
    }
    options.showAccounts = p.has("--accounts");
    options.alwaysSummary = p.has("--summary");
    options.randomAccountRates = p.has("--random-accounts");
    options.randomGroupRates = p.has("--random-groups");
    if (auto seed = p.number("--seed")) options.seed = static_cast<std::uint64_t>(*seed);

    // The refusal check applies only to a named output; standard output needs none.
    if (!out.empty())
        if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);

    // The results are made in a folder of this run's own (a working folder two runs share must
    // not hand one run's results to the other) and written to -o whole once complete.
    WorkDir journalDir;
    // An empty name always gives a private temporary directory, even when --workdir names a shared
    // one.
    if (auto error = journalDir.open({})) return Fail(*error);
    RunContext context;
    context.workDir = dir.path;
    context.mode = RunMode::ResultsFile;
    context.resultsPath = journalDir.path / "results.sch";
    context.random = RandomGenerator::FromClock();
    auto results = std::make_unique<RunResults>();
    // RunProjection succeeds only when it returns 1.
    if (RunProjection(s, options, context, *results) != 1)
        return Fail(results->failure.value_or(Message{"FILE ERROR", "the projection did not run"}));
    for (const Message& m : results->warnings) std::fprintf(stderr, "tallyvale-cli: %s: %s\n", m.caption.c_str(), m.text.c_str());
    // The run files of a working folder the user named are outputs too.
    if (!workdir.empty() && results->plotFailure) return Fail(*results->plotFailure);
    std::optional<std::string> journal = ReadMadeFile(context.resultsPath);
    // A missing or unreadable results file ends the command with status 1, and nothing is printed
    // at this point.
    if (!journal) return 1;
    // A results file named with -o keeps the 8-bit text the desktop program reads; the terminal
    // gets UTF-8.
    if (!out.empty()) return WriteOutput(out, *journal) ? 0 : 1;
    std::cout << Utf8FromText8(*journal);
    return 0;
}

// Writes a projection's yearly account balances to -o, comma-delimited with --csv and
// tab-delimited otherwise.
int Export(const Parsed& p)
{
    const std::string& file = p.words[0];
    const std::string out = p.text("-o"), workdir = p.text("--workdir");
    const bool force = p.has("--force");
    const ExportKind kind = p.has("--csv") ? ExportKind::Comma : ExportKind::Tab;
    // No empty-output test is made here, because the export form requires -o.
    if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);
    // The rows are gathered whole and written once the run is complete.
    std::ostringstream stream;
    // The header goes first; the projection then appends its rows through context.exportStream.
    stream << ExportHeader(s, kind);
    RunOptions options;
    options.exportKind = kind;
    RunContext context;
    context.workDir = dir.path;
    context.exportStream = &stream;
    context.random = RandomGenerator::FromClock();
    auto results = std::make_unique<RunResults>();
    if (RunProjection(s, options, context, *results) != 1)
        return Fail(results->failure.value_or(Message{"FILE ERROR", "the projection did not run"}));
    // Only a complete run reaches this write, so a failed projection leaves no partial output
    // file.
    return WriteOutput(out, stream.str()) ? 0 : 1;
}

} // namespace

const Command& RunCommand()
{
    // --random-accounts and --random-groups cannot be given together. With --workdir the run's
    // plot and journal files are kept.
    static const Command command{
        .name = "run",
        .summary = "project a scenario: its description, then the results",
        .forms = {{.words = {ScenarioWord()},
                   .options = {{.name = "--detailed", .help = "the detailed results, with the yearly summary"},
                               {.name = "--accounts", .help = "each account's balance every year"},
                               {.name = "--summary", .help = "the yearly summary in every year"},
                               {.name = "--random-accounts", .help = "draw each account's rate from its random range"},
                               {.name = "--random-groups", .help = "draw each group's rate from its random range"},
                               {.name = "--seed",
                                .value = Value::Number,
                                .placeholder = "N",
                                .rule = Field::RunSeed,
                                .help = "the seed of the random rates, for a run that can be repeated"},
                               OutputOption("OUT.SCH", "write the results file (standard output without)"),
                               ForceOption(),
                               {.name = "--workdir",
                                .value = Value::Text,
                                .placeholder = "DIR",
                                .help = "keep the run's plot and journal files in this folder"}},
                   .exclusive = {{"--random-accounts", "--random-groups"}}}},
        .run = Run};
    return command;
}

const Command& ExportCommand()
{
    // -o is required, and exactly one of --csv and --tab must be given.
    static const Command command{
        .name = "export",
        .summary = "the yearly account balances of a projection",
        .forms = {{.words = {ScenarioWord()},
                   .options = {{.name = "--csv", .help = "comma-delimited"},
                               {.name = "--tab", .help = "tab-delimited"},
                               OutputOption("OUT", "the file to write"),
                               ForceOption(),
                               {.name = "--workdir",
                                .value = Value::Text,
                                .placeholder = "DIR",
                                .help = "keep the run's plot file in this folder"}},
                   .required = {"-o"},
                   .oneOf = {"--csv", "--tab"}}},
        .run = Export};
    return command;
}

} // namespace tv::cli
