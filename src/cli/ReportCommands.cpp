// tallyvale-cli report / schedule: a scenario's reports and printed schedule as page text.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/PrivateDir.h"

#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "model/Text8.h"
#include "reports/Reports.h"
#include "reports/SchedulePages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tv::cli {
namespace {

// Loads the scenario and runs the projection into `dir`. Prints why not and returns false.
bool LoadAndRun(const std::string& file, RunMode mode, const std::filesystem::path& dir,
                Scenario& s, RunResults& results)
{
    NewScenario(s);
    if (auto err = LoadScenarioAnyFormat(s, file)) {
        PrintMessage(*err);
        return false;
    }
    RunOptions options;
    RunContext context;
    context.workDir = dir;
    context.mode = mode;
    if (RunProjection(s, options, context, results) != 1) {
        PrintMessage(results.failure.value_or(Message{"FILE ERROR", "The projection did not run."}));
        return false;
    }
    for (const Message& m : results.warnings) PrintMessage(m);
    return true;
}

// The text of page files "<prefix>1" .. "<prefix>count", each ended by a newline.
// With `dropEndMarks`, each page's closing marker line is left out.
std::string CollectPages(const std::filesystem::path& dir, const std::string& prefix, int count, bool dropEndMarks)
{
    std::string all;
    for (int p = 1; p <= count; ++p) {
        std::ifstream in(dir / (prefix + std::to_string(p)), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string page = text.str();
        // The page files end with a marker line for the page reader ("Dooooone", "Dooone"); a
        // person reading the output gets the page without it.
        for (const char* marker : {"Dooooone", "Dooone"}) {
            if (!dropEndMarks) break;
            const std::size_t at = page.rfind(marker);
            if (at != std::string::npos && (at == 0 || page[at - 1] == '\n') &&
                page.find_first_not_of("\r\n", at + std::char_traits<char>::length(marker)) == std::string::npos) {
                page.erase(at);
                break;
            }
        }
        if (!page.empty() && page.back() != '\n') page += '\n';
        all += page;
    }
    return all;
}

// Written once the working directory is gone, so that a reader that stops early (a closed pipe)
// cannot leave it behind. Pages hold names in the records' 8-bit text; a terminal or a file named
// with -o gets UTF-8.
int Emit(const std::string& text8, const std::string& output)
{
    const std::string text = Utf8FromText8(text8);
    if (!output.empty()) return WriteOutput(output, text) ? 0 : 1;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return StandardOutputWritten() ? 0 : 1;
}

// "-o OUT" and "--force" taken out of the arguments; false when -o has no file.
bool TakeOutput(Args& args, std::string& output, bool& force)
{
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size() || !output.empty()) return false;
            output = args[++i];
        } else if (args[i] == "--force") {
            force = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    args = rest;
    return true;
}

bool ReportPages(const PageBuild& b)
{
    if (b.failure) {
        PrintMessage(*b.failure);
        return false;
    }
    for (const std::string& note : b.notes) std::fputs(note.c_str(), stderr);
    return true;
}

// Loads and projects the scenario in a private working directory, builds pages there with
// `build` (which returns the page files' prefix and how many to show) and writes their text out.
template <class Build>
int ProjectAndShow(const std::string& file, const std::string& output, bool force, RunMode mode, bool dropEndMarks,
                   Build build)
{
    if (!output.empty()) {
        if (auto refusal = OutputRefusal(file, output, force)) {
            std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
            return 1;
        }
    }
    std::string text;
    {
        PrivateDir dir;
        if (!dir.ok()) {
            std::fprintf(stderr, "Cannot create a working directory\n");
            return 1;
        }
        auto s = std::make_unique<Scenario>();
        auto results = std::make_unique<RunResults>();
        if (!LoadAndRun(file, mode, dir.path(), *s, *results)) return 1;
        std::string prefix;
        int count = 0;
        // The run's copy of the plan: its accounts in the order of the run's tables.
        if (!build(results->scenario, *results, dir.path(), prefix, count)) return 1;
        text = CollectPages(dir.path(), prefix, count, dropEndMarks);
    }
    return Emit(text, output);
}

} // namespace

int RunReport(const Args& given)
{
    Args args = given;
    std::string output;
    bool force = false;
    const bool outputOk = TakeOutput(args, output, force);
    const bool print = args.size() == 3 && args[2] == "--print";
    const ReportInfo* info = args.size() >= 2 ? FindReportByName(args[0]) : nullptr;
    if (!outputOk || !info || (args.size() != 2 && !print)) {
        std::fprintf(stderr, "usage: tallyvale-cli report KIND FILE [--print] [-o OUT [--force]]\n  KIND:");
        for (const ReportInfo& r : ReportTable()) std::fprintf(stderr, " %s", r.cliName);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const PageVariant variant = print ? PageVariant::Print : PageVariant::Screen;
    // A report is read by a person: no end marks. The schedule keeps them between its pages.
    return ProjectAndShow(args[1], output, force, RunMode::List, true,
                          [&](const Scenario& s, const RunResults& results,
                              const std::filesystem::path& dir, std::string& prefix, int& count) {
                              const PageBuild b = BuildReport(info->kind, s, results, variant, dir);
                              if (!ReportPages(b)) return false;
                              prefix = ReportPagePrefix(variant);
                              // A report without rows has only its end mark: show that page.
                              count = print ? std::max(b.pages, 1) : 1;
                              return true;
                          });
}

int RunSchedule(const Args& given)
{
    Args args = given;
    std::string output;
    bool force = false;
    if (!TakeOutput(args, output, force) || args.size() != 1) {
        std::fprintf(stderr, "usage: tallyvale-cli schedule FILE [-o OUT [--force]]\n");
        return 2;
    }
    return ProjectAndShow(args[0], output, force, RunMode::PrintFile, false,
                          [](const Scenario&, const RunResults&, const std::filesystem::path& dir,
                             std::string& prefix, int& count) {
                              const PageBuild b = BuildSchedulePages(dir, false);
                              if (!ReportPages(b)) return false;
                              prefix = "page";
                              count = b.pages;
                              return true;
                          });
}

} // namespace tv::cli
