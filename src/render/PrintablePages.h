// The page files of a schedule or report turned into pages to print: how many, the job's name,
// the cancel window's text and how each page is drawn. The desktop program's print flows and the
// command line's PDF output share these, so paper, preview and PDF show the same pages.
#pragma once

#include "model/Message.h"
#include "render/PageDrawing.h"
#include "render/PagedOutput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tv::render {

struct PrintablePages {
    std::string documentName = "Financial Schedule"; // what is printed (the callers add the scenario)
    int pageCount = 0; // pages to draw, the schedule's title page included
    DrawPageFn draw;
    std::function<std::string(int pageIndex)> progressText; // "   Now printing Page %d of %d....."
    std::optional<Message> pageFailureNote;                 // shown before "Cannot print page!"
};

// The schedule: the title page, then page files "page1".."page<files>" of `dir`.
PrintablePages SchedulePrintable(const std::filesystem::path& dir, int files, const PageSetup& setup,
                                 const PageFurniture& furniture);

// A report: page files "rpage1".."rpage<files>" of `dir` under `title`.
PrintablePages ReportPrintable(const std::filesystem::path& dir, int files, const std::string& title,
                               const PageSetup& setup, const PageFurniture& furniture);

// The title of the mortgage schedule's printed pages.
inline constexpr const char* MortgageScheduleTitle = "Mortgage Schedule";
// ... and of its monthly view.
inline constexpr const char* MortgageMonthsTitle = "Monthly Mortgage Schedule";

} // namespace tv::render
