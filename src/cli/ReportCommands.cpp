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

int Report(const Parsed& p)
{
    const ReportInfo* info = FindReportByName(p.words[0]);
    const std::string output = p.text("-o");
    const bool print = p.has("--print");
    const PageVariant variant = print ? PageVariant::Print : PageVariant::Screen;
    // A report is read by a person: no end marks. The schedule keeps them between its pages.
    return ProjectAndShow(p.words[1], output, p.has("--force"), RunMode::List, true,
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

int Schedule(const Parsed& p)
{
    return ProjectAndShow(p.words[0], p.text("-o"), p.has("--force"), RunMode::PrintFile, false,
                          [](const Scenario&, const RunResults&, const std::filesystem::path& dir,
                             std::string& prefix, int& count) {
                              const PageBuild b = BuildSchedulePages(dir, false);
                              if (!ReportPages(b)) return false;
                              prefix = "page";
                              count = b.pages;
                              return true;
                          });
}

} // namespace

std::vector<std::string> ReportNames()
{
    std::vector<std::string> names;
    for (const ReportInfo& r : ReportTable()) names.push_back(r.cliName);
    return names;
}

const Command& ReportCommand()
{
    static const Command command{
        .name = "report",
        .summary = "a report's screen page (or print pages) of a scenario",
        .forms = {{.words = {Word{.name = "KIND", .help = "the report", .choices = ReportNames()}, ScenarioWord()},
                   .options = {{.name = "--print", .help = "the pages as they are printed"},
                               OutputOption("OUT", "write the pages to this file (standard output without)"),
                               ForceOption()}}},
        .run = Report};
    return command;
}

const Command& ScheduleCommand()
{
    static const Command command{
        .name = "schedule",
        .summary = "the printed results schedule of a scenario, page by page",
        .forms = {{.words = {ScenarioWord()},
                   .options = {OutputOption("OUT", "write the pages to this file (standard output without)"),
                               ForceOption()}}},
        .run = Schedule};
    return command;
}

} // namespace tv::cli
