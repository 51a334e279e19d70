// tallyvale-cli print: the printed schedule, a report, a budget report or a mortgage schedule of a
// scenario drawn into a PDF, with the scenario's margins, orientation and report options.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/PrivateDir.h"

#include "engine/MortgageSchedule.h"
#include "engine/Projection.h"
#include "model/NumberText.h"
#include "model/PlanCodec.h"
#include "model/ScenarioLoad.h"
#include "render/GuiSession.h"
#include "render/PagedOutput.h"
#include "render/PrintablePages.h"
#include "reports/AccountMoneyReport.h"
#include "reports/BudgetPrintFile.h"
#include "reports/PrintedTables.h"
#include "reports/Reports.h"
#include "reports/SchedulePages.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tv::cli {
namespace {

// Turns a scenario into a PDF of its printed schedule, one report, one budget's report or one
// mortgage's schedule. Print checks the output path, loads the scenario and makes a private
// working directory. Then, by the parsed form's selector, it either runs the projection or writes
// a budget or mortgage file into that directory, builds page files there and hands their drawing
// to render::WritePdfPages under a title. Say and Built send messages and build notes to standard
// error, and Run wraps RunProjection with default options. PrintForm adds the scenario word, the
// required -o option and --force to each of the four forms that PrintCommand registers.
void Say(const Message& m) { std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str()); }

bool Run(Scenario& s, RunMode mode, const std::filesystem::path& dir, RunResults& results)
{
    RunOptions options;
    RunContext context;
    context.workDir = dir;
    context.mode = mode;
    // RunProjection reports success only as 1; any other value is a failure, shown with the run's
    // own message or a generic FILE ERROR one when it gave none.
    if (RunProjection(s, options, context, results) != 1) {
        Say(results.failure.value_or(Message{"FILE ERROR", "The projection did not run."}));
        return false;
    }
    // Warnings are printed but do not stop the print.
    for (const Message& m : results.warnings) Say(m);
    return true;
}

// A failed build prints its message; notes are written as they are, with no newline added. A build
// of zero pages is refused too, so no empty PDF is written for it.
bool Built(const PageBuild& b)
{
    if (b.failure) {
        Say(*b.failure);
        return false;
    }
    for (const std::string& note : b.notes) std::fputs(note.c_str(), stderr);
    if (b.pages < 1) {
        Say({"Print Results", "Cannot print file!"});
        return false;
    }
    return true;
}

int Print(const Parsed& p)
{
    // The selector tells which of the four forms was parsed: schedule, report, budget or mortgage.
    const std::string what = p.form->selector;
    const std::filesystem::path out = p.text("-o");
    // The scenario is always the last word, because PrintForm appends it after the form's own
    // words.
    const std::string file = p.words.back();
    // The report entry is looked up only for the report form and stays null for the others.
    const ReportInfo* report = what == "report" ? FindReportByName(p.words[0]) : nullptr;
    // For budget and mortgage the first word is a 1-based number: "budget 2" gives 2 here and
    // budget index 1 below.
    const int number = what == "budget" || what == "mortgage" ? static_cast<int>(p.wordNumber(0)) : 0;
    // The output is checked before anything is loaded, so a refused path costs no work.
    if (auto refusal = OutputRefusal(file, out, p.has("--force"))) {
        std::fprintf(stderr, "tallyvale-cli: %s\n", refusal->c_str());
        return 1;
    }

    auto s = std::make_unique<Scenario>();
    // The scenario is reset to its defaults before the file is read into it.
    NewScenario(*s);
    if (auto err = LoadScenarioAnyFormat(*s, file)) {
        Say(*err);
        return 1;
    }
    // The directory and every page file in it go away when Print returns, on success or failure.
    PrivateDir dir;
    if (!dir.ok()) {
        std::fprintf(stderr, "Cannot create a working directory\n");
        return 1;
    }
    render::EnsureGuiApplication();
    const render::PageSetup setup = render::PageSetupOf(s->settings);
    // The page furniture is made from the scenario, its settings and the current local time.
    const render::PageFurniture furniture = render::FurnitureOf(*s, s->settings, LocalNow());
    auto results = std::make_unique<RunResults>();
    render::PrintablePages pages;

    if (what == "schedule") {
        // The schedule runs in PrintFile mode, and its pages are built from the files that run
        // leaves in the directory.
        if (!Run(*s, RunMode::PrintFile, dir.path(), *results)) return 1;
        const PageBuild b = BuildSchedulePages(dir.path(), false);
        if (!Built(b)) return 1;
        pages = render::SchedulePrintable(dir.path(), b.pages, setup, furniture);
    } else if (what == "report") {
        if (!Run(*s, RunMode::List, dir.path(), *results)) return 1;
        // Reports are built from the run's copy of the scenario in results, not from s.
        const PageBuild b = BuildReport(report->kind, results->scenario, *results, PageVariant::Print, dir.path());
        if (!Built(b)) return 1;
        pages = render::ReportPrintable(dir.path(), b.pages, report->title, setup, furniture);
    } else if (what == "budget") {
        // A budget needs no projection: only its print file is written and turned into a report.
        if (auto err = WriteBudgetPrintFile(dir.path(), s->budgets[number - 1])) {
            Say(*err);
            return 1;
        }
        const BudgetReportBuild b = BuildBudgetReport(dir.path());
        if (!Built(b)) return 1;
        pages = render::ReportPrintable(dir.path(), b.pages, b.title, setup, furniture);
    } else {
        const int index = number - 1;
        // "mortgage 3" checks event index 2, which must be below the event count and hold a
        // mortgage.
        if (index >= s->eventCount || s->events[index].kind != EventMortgage) {
            std::fprintf(stderr, "Event %d is not a mortgage.\n", number);
            return 1;
        }
        // The rows come from the decoded event and the scenario's start age; an empty result means
        // nothing can be printed.
        const auto rows = fillMortgageSchedule(plan::DecodeEvent(s->events[index]), s->initial.startAge);
        if (rows.empty()) {
            std::fprintf(stderr, "Event %d cannot be scheduled.\n", number);
            return 1;
        }
        if (auto err = writeMortgageScheduleFile(dir.path(), rows)) {
            Say(*err);
            return 1;
        }
        const PageBuild b = BuildMortgageSchedulePages(dir.path());
        if (!Built(b)) return 1;
        pages = render::ReportPrintable(dir.path(), b.pages, render::MortgageScheduleTitle, setup, furniture);
    }

    // Named as the desktop names its prints: what it is and the scenario.
    const std::string title = pages.documentName + " - " + std::filesystem::path(file).stem().string();
    // For example, a document named "Schedule" from the file plans/home.RET gives the title
    // "Schedule - home".
    if (auto err = render::WritePdfPages(out, title, setup, pages.pageCount, pages.draw)) {
        Say(*err);
        return 1;
    }
    return 0;
}

// Every print form takes its own words, then the scenario, and must name an output PDF with -o.
Form PrintForm(const std::string& what, std::vector<Word> words, const std::string& summary)
{
    words.push_back(ScenarioWord());
    return Form{.selector = what,
                .words = std::move(words),
                .options = {OutputOption("OUT.pdf", "the PDF file to write"), ForceOption()},
                .summary = summary,
                .required = {"-o"}};
}

} // namespace

const Command& PrintCommand()
{
    // The command table is built once, on the first call, and the same object is returned after
    // that.
    static const Command command{
        .name = "print",
        .summary = "the printed pages in a PDF",
        .forms = {PrintForm("schedule", {}, "the printed results schedule"),
                  PrintForm("report", {Word{.name = "KIND", .help = "the report", .choices = ReportNames()}},
                            "a report's printed pages"),
                  PrintForm("budget", {Word{.name = "N", .help = "the budget", .rule = Field::BudgetNumber}},
                            "a budget's report"),
                  PrintForm("mortgage",
                            {Word{.name = "EVENT", .help = "the mortgage's event number", .rule = Field::EventNumber}},
                            "a mortgage's schedule")},
        .run = Print};
    return command;
}

} // namespace tv::cli
