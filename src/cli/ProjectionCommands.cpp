// tallyvale-cli run and export: a projection of a scenario file (.RET or its JSON
// text form) without the desktop program.
#include "cli/Commands.h"

#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "model/Text8.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    bool temporary = false;

    std::optional<std::string> open(const std::string& asked)
    {
        std::error_code ec;
        if (!asked.empty()) {
            path = asked;
            std::filesystem::create_directories(path, ec);
            if (!std::filesystem::is_directory(path)) return "cannot use the working directory " + asked;
            return std::nullopt;
        }
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tallyvale-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return "cannot create a temporary directory";
        path = pattern;
        temporary = true;
        return std::nullopt;
    }
    ~WorkDir()
    {
        std::error_code ec;
        if (temporary) std::filesystem::remove_all(path, ec);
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
                        "[--random-accounts | --random-groups] [--seed N] [-o OUT.SCH] [--workdir DIR]";
    std::string file, out, workdir;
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

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);

    // The journal on its way to the terminal sits in a folder of this run's own: a working
    // folder two runs share must not hand one run's results to the other.
    WorkDir journalDir;
    if (out.empty())
        if (auto error = journalDir.open({})) return Fail(*error);
    RunContext context;
    context.workDir = dir.path;
    context.mode = RunMode::ResultsFile;
    context.resultsPath = out.empty() ? journalDir.path / "results.sch" : std::filesystem::path(out);
    context.random = RandomGenerator::FromClock();
    auto results = std::make_unique<RunResults>();
    if (RunProjection(s, options, context, *results) != 1)
        return Fail(results->failure.value_or(Message{"FILE ERROR", "the projection did not run"}));
    for (const Message& m : results->warnings) std::fprintf(stderr, "tallyvale-cli: %s: %s\n", m.caption.c_str(), m.text.c_str());
    if (out.empty()) {
        // The journal holds names in the records' 8-bit text; the terminal gets UTF-8. A results
        // file named with -o keeps the 8-bit text the desktop program reads.
        std::ifstream in(context.resultsPath, std::ios::binary);
        std::ostringstream journal;
        journal << in.rdbuf();
        std::cout << Utf8FromText8(journal.str());
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the results");
    }
    return 0;
}

int RunExport(const Args& args)
{
    const char* usage = "usage: tallyvale-cli export FILE (--csv | --tab) -o OUT [--workdir DIR]";
    std::string file, out, workdir;
    ExportKind kind = ExportKind::None;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--csv" && kind == ExportKind::None) kind = ExportKind::Comma;
        else if (a == "--tab" && kind == ExportKind::None) kind = ExportKind::Tab;
        else if (a == "-o" && i + 1 < args.size()) out = args[++i];
        else if (a == "--workdir" && i + 1 < args.size()) workdir = args[++i];
        else if (!a.empty() && a[0] != '-' && file.empty()) file = a;
        else return Fail(usage);
    }
    if (file.empty() || out.empty() || kind == ExportKind::None) return Fail(usage);

    Scenario s;
    if (auto error = LoadScenario(file, s)) return Fail(*error);
    WorkDir dir;
    if (auto error = dir.open(workdir)) return Fail(*error);
    std::ofstream stream;
    std::optional<Message> failure;
    // The output was named on the command line: replacing it is what was asked for.
    if (OpenExportFile(out, s, kind, [](const Message&) { return true; }, stream, failure) != ExportOpen::Opened)
        return Fail(failure.value_or(Message{"FILE ERROR", "Cannot open export file"}));
    RunOptions options;
    options.exportKind = kind;
    RunContext context;
    context.workDir = dir.path;
    context.exportStream = &stream;
    context.random = RandomGenerator::FromClock();
    auto results = std::make_unique<RunResults>();
    if (RunProjection(s, options, context, *results) != 1)
        return Fail(results->failure.value_or(Message{"FILE ERROR", "the projection did not run"}));
    stream.close();
    if (!stream) return Fail(Message{"FILE ERROR", "Cannot open export file"});
    return 0;
}

} // namespace tv::cli
