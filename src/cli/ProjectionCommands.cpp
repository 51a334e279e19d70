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

int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

int Fail(const Message& m)
{
    return Fail(m.caption + ": " + m.text);
}

// The directory a run writes its files into: the one asked for, or a private temporary one that
// is removed again.
struct WorkDir {
    std::filesystem::path path;
    std::optional<PrivateDir> temporary;

    std::optional<std::string> open(const std::string& asked)
    {
        std::error_code ec;
        if (!asked.empty()) {
            path = asked;
            std::filesystem::create_directories(path, ec);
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
    NewScenario(s);
    if (auto m = LoadScenarioAnyFormat(s, file)) return m->caption + ": " + m->text;
    return std::nullopt;
}

} // namespace

int RunRun(const Args& args)
{
    const char* usage = "usage: tallyvale-cli run FILE [--detailed] [--accounts] [--summary] "
                        "[--random-accounts | --random-groups] [--seed N] [-o OUT.SCH [--force]] [--workdir DIR]";
    std::string file, out, workdir;
    bool force = false;
    RunOptions options;
    options.savingResults = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--detailed") {
            options.detailedResults = true;
            options.showSummary = true;
        } else if (a == "--accounts") {
            options.showAccounts = true;
        } else if (a == "--summary") {
            options.alwaysSummary = true;
        } else if (a == "--random-accounts") {
            options.randomAccountRates = true;
        } else if (a == "--random-groups") {
            options.randomGroupRates = true;
        } else if (a == "--seed") {
            auto v = value();
            char* end = nullptr;
            if (!v || v->empty()) return Fail(usage);
            const unsigned long long seed = std::strtoull(v->c_str(), &end, 10);
            if (*end != '\0') return Fail("--seed needs a whole number");
            options.seed = seed;
        } else if (a == "-o") {
            auto v = value();
            if (!v) return Fail(usage);
            out = *v;
        } else if (a == "--workdir") {
            auto v = value();
            if (!v) return Fail(usage);
            workdir = *v;
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] == '-') {
            return Fail(usage);
        } else if (file.empty()) {
            file = a;
        } else {
            return Fail(usage);
        }
    }
    if (file.empty()) return Fail(usage);
    if (options.randomAccountRates && options.randomGroupRates)
        return Fail("--random-accounts and --random-groups cannot be used together");

    if (!out.empty())
        if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);

    // The results are made in a folder of this run's own (a working folder two runs share must
    // not hand one run's results to the other) and written to -o whole once complete.
    WorkDir journalDir;
    if (auto error = journalDir.open({})) return Fail(*error);
    RunContext context;
    context.workDir = dir.path;
    context.mode = RunMode::ResultsFile;
    context.resultsPath = journalDir.path / "results.sch";
    context.random = RandomGenerator::FromClock();
    auto results = std::make_unique<RunResults>();
    if (RunProjection(s, options, context, *results) != 1)
        return Fail(results->failure.value_or(Message{"FILE ERROR", "the projection did not run"}));
    for (const Message& m : results->warnings) std::fprintf(stderr, "tallyvale-cli: %s: %s\n", m.caption.c_str(), m.text.c_str());
    // The run files of a working folder the user named are outputs too.
    if (!workdir.empty() && results->plotFailure) return Fail(*results->plotFailure);
    std::optional<std::string> journal = ReadMadeFile(context.resultsPath);
    if (!journal) return 1;
    // A results file named with -o keeps the 8-bit text the desktop program reads; the terminal
    // gets UTF-8.
    if (!out.empty()) return WriteOutput(out, *journal) ? 0 : 1;
    std::cout << Utf8FromText8(*journal);
    return 0;
}

int RunExport(const Args& args)
{
    const char* usage = "usage: tallyvale-cli export FILE (--csv | --tab) -o OUT [--force] [--workdir DIR]";
    std::string file, out, workdir;
    bool force = false;
    ExportKind kind = ExportKind::None;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--csv" && kind == ExportKind::None) kind = ExportKind::Comma;
        else if (a == "--tab" && kind == ExportKind::None) kind = ExportKind::Tab;
        else if (a == "-o" && i + 1 < args.size()) out = args[++i];
        else if (a == "--workdir" && i + 1 < args.size()) workdir = args[++i];
        else if (a == "--force" && !force) force = true;
        else if (!a.empty() && a[0] != '-' && file.empty()) file = a;
        else return Fail(usage);
    }
    if (file.empty() || out.empty() || kind == ExportKind::None) return Fail(usage);
    if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);
    // The rows are gathered whole and written once the run is complete.
    std::ostringstream stream;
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
    return WriteOutput(out, stream.str()) ? 0 : 1;
}

} // namespace tv::cli
