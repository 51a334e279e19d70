// tallyvale-cli report / schedule: a scenario's reports and printed schedule as page text.
#include "cli/Commands.h"

#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "reports/Reports.h"
#include "reports/SchedulePages.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tv::cli {
namespace {

void PrintMessage(const Message& m)
{
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
}

// A private directory for the run files and page files, removed when done.
class WorkDir {
public:
    WorkDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyvale-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~WorkDir()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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
std::string CollectPages(const std::filesystem::path& dir, const std::string& prefix, int count)
{
    std::string all;
    for (int p = 1; p <= count; ++p) {
        std::ifstream in(dir / (prefix + std::to_string(p)), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string page = text.str();
        if (page.empty() || page.back() != '\n') page += '\n';
        all += page;
    }
    return all;
}

// Written once the working directory is gone, so that a reader that stops early (a closed pipe)
// cannot leave it behind.
int Emit(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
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

} // namespace

int RunReport(const Args& args)
{
    const bool print = args.size() == 3 && args[2] == "--print";
    const ReportInfo* info = args.size() >= 2 ? FindReportByName(args[0]) : nullptr;
    if (!info || (args.size() != 2 && !print)) {
        std::fprintf(stderr, "usage: tallyvale-cli report KIND FILE [--print]\n  KIND:");
        for (const ReportInfo& r : ReportTable()) std::fprintf(stderr, " %s", r.cliName);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::string text;
    {
        WorkDir dir;
        if (dir.path().empty()) {
            std::fprintf(stderr, "Cannot create a working directory\n");
            return 1;
        }
        auto s = std::make_unique<Scenario>();
        auto results = std::make_unique<RunResults>();
        if (!LoadAndRun(args[1], RunMode::List, dir.path(), *s, *results)) return 1;
        const PageVariant variant = print ? PageVariant::Print : PageVariant::Screen;
        const PageBuild b = BuildReport(info->kind, *s, *results, variant, dir.path());
        if (!ReportPages(b)) return 1;
        // A report without rows has only its end mark: show that page all the same.
        const int pages = b.pages > 0 ? b.pages : 1;
        text = CollectPages(dir.path(), ReportPagePrefix(variant), print ? pages : 1);
    }
    return Emit(text);
}

int RunSchedule(const Args& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tallyvale-cli schedule FILE\n");
        return 2;
    }
    std::string text;
    {
        WorkDir dir;
        if (dir.path().empty()) {
            std::fprintf(stderr, "Cannot create a working directory\n");
            return 1;
        }
        auto s = std::make_unique<Scenario>();
        auto results = std::make_unique<RunResults>();
        if (!LoadAndRun(args[0], RunMode::PrintFile, dir.path(), *s, *results)) return 1;
        const PageBuild b = BuildSchedulePages(dir.path(), false);
        if (!ReportPages(b)) return 1;
        text = CollectPages(dir.path(), "page", b.pages);
    }
    return Emit(text);
}

} // namespace tv::cli
