// Drawing the printed schedule and report pages from their page files on any paged device.
//
// A page is laid out on a grid of 118 columns by 63 lines inside the margins: the character width
// is the printable width / 118 and the line height the printable height / 63. When a page's bands
// and spacing need more than 63 lines its line pitch is tightened so nothing falls off the sheet,
// and a line wider than the printable width is narrowed to fit.
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "render/PagedOutput.h"

#include <QPainter>

#include <filesystem>
#include <string>

namespace tv::render {

inline constexpr int PageColumns = 118;
inline constexpr int PageLines = 63;

// What every printed page carries besides its page file: the three heading lines (the file,
// date and time, or the report titles in their place) and the report options.
struct PageFurniture {
    std::string fileLine; // "File: %s" or the first report title (Windows-1252 text)
    std::string dateLine; // "Date: %s %d, %d" or the second title
    std::string timeLine; // "Time: %d:%02d:%02d %s " or the third title
    bool banding = true;  // bands filled with the banding colour
    bool boxing = true;   // bands outlined
    bool columns = false; // rules between report columns
    std::string fontFace = ReportFontFace; // the printer font
    bool italic = false;
};

// The furniture of a scenario's pages at `now`: its file name (the name only), the date and time,
// each replaced by its report title where that title is switched on; the report options of
// `settings` (the scenario's own, or the desktop's current ones).
PageFurniture FurnitureOf(const Scenario& s, const SettingsBlock& settings, const DateTime& now);

// Draws page `pageNumber` of the schedule: 0 is the title page, 1..pageCount the page files
// "page%d" of `dir`. Sheets are headed "Page %d of %d" counting the title page as page 1, and red
// flags are drawn in RedFlagColour(). False when the page file cannot be read or the margins leave no room.
bool DrawSchedulePage(QPainter& painter, const PageSetup& setup, const std::filesystem::path& dir,
                      int pageNumber, int pageCount, const PageFurniture& furniture);

// Draws report page "rpage%d" (`pageNumber`, 1..pageCount) of `dir` under `title`: its first line
// is the column heading, the rest rows of tab-separated columns.
bool DrawReportPage(QPainter& painter, const PageSetup& setup, const std::filesystem::path& dir,
                    const std::string& title, int pageNumber, int pageCount, const PageFurniture& furniture);

// The heading of a printed chart: the file line at the left and the date line at the right of the
// top of `printable`, ruled off. Returns what is left of `printable` for the chart.
QRectF DrawChartPageHeading(QPainter& painter, const QRectF& printable, const PageFurniture& furniture);

// The banding colour of bands on paper.
QColor BandColour();
// The colour of red flag lines on paper.
QColor RedFlagColour();

} // namespace tv::render
