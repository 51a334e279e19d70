// Pages drawn one after the other on a paged device (printer or PDF): the page setup the scenario
// keeps, the order pages come out in for copies and collation, and PDF files written whole.
#pragma once

#include "model/Message.h"
#include "model/Records.h"

#include <QByteArray>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace tv::render {

// Margins in thousandths of an inch and the orientation, as a scenario's settings hold them.
struct PageSetup {
    int marginLeft = 1000;
    int marginTop = 1000;
    int marginRight = 500;
    int marginBottom = 1000;
    bool landscape = false;
};

// The page setup of a settings block. Margins that are negative or that would leave no room on a
// letter page (more than 4 inches) are taken as the defaults; any orientation but 2 is portrait.
PageSetup PageSetupOf(const SettingsBlock& settings);
void StorePageSetup(const PageSetup& setup, SettingsBlock& settings);

// Draws page `pageIndex` (0-based) on the painter; false when the page cannot be drawn.
using DrawPageFn = std::function<bool(QPainter& painter, int pageIndex)>;

// The pages to draw, in order, for `pageCount` pages of which pages `from`..`to` (1-based, 0 for
// all) are wanted in `copies` copies. Collated copies come out as whole sets one after the other
// (1 2 3, 1 2 3); uncollated ones repeat each page (1 1, 2 2, 3 3).
std::vector<int> PageOrder(int pageCount, int from, int to, int copies, bool collate);

// Sets up a device for our own margins: the whole sheet is the painter's area (the margins are
// applied when drawing) and the orientation is the setup's.
void PrepareDevice(QPagedPaintDevice& device, const PageSetup& setup);

// Writes `pageCount` pages to a PDF at `file`. The pages are drawn in memory and the file is
// written whole (WriteOutputFile), so nothing half-written is ever left under that name.
// Failures: "Cannot write <file>: <reason>" ("FILE ERROR") when the file cannot be written, or the
// drawing failure "Cannot print page!" ("Print Error").
std::optional<Message> WritePdfPages(const std::filesystem::path& file, const std::string& title,
                                     const PageSetup& setup, int pageCount, const DrawPageFn& draw);

// The PDF of `pageCount` letter pages at 600 dots an inch, in memory; nothing when a page cannot
// be drawn.
std::optional<QByteArray> DrawPdfPages(const std::string& title, const PageSetup& setup, int pageCount,
                                       const DrawPageFn& draw);

// Messages of printing.
Message CannotPrintPage();   // "Cannot print page!" / "Print Error"
Message InvalidPrinter();    // "Invalid Printer" / "Print Error"
Message CannotWriteFile(const std::filesystem::path& file); // "Cannot open %s" / "FILE ERROR"

} // namespace tv::render
