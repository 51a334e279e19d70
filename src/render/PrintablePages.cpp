/*
 * Builds the print descriptions of a schedule and a report: a page count, a drawing callback and
 * progress text. Each lambda captures its arguments by value so the result can outlive them.
 */
#include "render/PrintablePages.h"

#include <algorithm>
#include <cstdio>

namespace tv::render {
namespace {

std::string NowPrinting(int page, int count)
{
    char text[96];
    // snprintf cuts anything past 95 characters, far more than this text with two numbers needs.
    std::snprintf(text, sizeof text, "   Now printing Page %d of %d.....", page, count);
    return text;
}

} // namespace

PrintablePages SchedulePrintable(const std::filesystem::path& dir, int files, const PageSetup& setup,
                                 const PageFurniture& furniture)
{
    PrintablePages p;
    // One extra page is added for the title page, so 4 page files give 5 pages. No page files give
    // no pages, not a lone title page.
    p.pageCount = files > 0 ? files + 1 : 0;
    p.draw = [dir, files, setup, furniture](QPainter& painter, int index) {
        return DrawSchedulePage(painter, setup, dir, index, files, furniture);
    };
    // Counted as sheets, the title page first, as the page headers and the print dialog count them.
    p.progressText = [files](int index) { return NowPrinting(index + 1, files + 1); };
    p.pageFailureNote = Message{"Print Schedule", "Cannot Print Title Page"};
    return p;
}

PrintablePages ReportPrintable(const std::filesystem::path& dir, int files, const std::string& title,
                               const PageSetup& setup, const PageFurniture& furniture)
{
    PrintablePages p;
    p.documentName = title;
    p.pageCount = std::max(files, 0);
    p.draw = [dir, files, title, setup, furniture](QPainter& painter, int index) {
        // Report page files are numbered from 1, so draw index 0 draws page file 1.
        return DrawReportPage(painter, setup, dir, title, index + 1, files, furniture);
    };
    p.progressText = [files](int index) { return NowPrinting(index + 1, files); };
    return p;
}

} // namespace tv::render
