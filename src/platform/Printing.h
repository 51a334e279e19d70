// Printing pages through the platform: the print dialog (printer or PDF file, copies, page range,
// collation), a print preview, a cancel window between pages, PDF files written whole, and the page
// setup dialog. Callers describe a job by its page count and a function drawing one page; the
// drawing is the same on paper, in the preview and in a PDF.
//
// Typical use (a one-page chart):
//
//     platform::PrintJob job;
//     job.documentName = "Printing Graph";
//     job.pageCount = 1;
//     job.setup = render::PageSetupOf(state.Preferences);
//     job.drawPage = [&](QPainter& p, int) { DrawMyChart(p); return true; };
//     platform::PrintPages(this, job); // shows its own messages; the outcome says what happened
//
// Inside drawPage the painter covers the whole sheet (device units of painter.device(), origin at
// the sheet's corner): apply job.setup's margins yourself (thousandths of an inch times the
// device's logicalDpiX/Y / 1000).
//
// Tests never see a dialog: SetPrintDialogHook answers the print dialog (for example with a PDF
// file to write), SetPrintCancelHook presses the cancel window's button after a page,
// SetPrintPreviewHook receives the preview instead of it being shown, SetPageSetupHook answers the
// page setup dialog. Messages go through platform::ShowMessage (and its hook).
#pragma once

#include "model/Message.h"
#include "render/PagedOutput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;
class QPrintPreviewDialog;

namespace tv::platform {

enum class PrintTarget { Printer, PdfFile, Preview };

// What the print dialog gives back.
struct PrintChoice {
    PrintTarget target = PrintTarget::Printer;
    std::string printerName;       // empty: the system's default printer
    std::filesystem::path pdfFile; // for PdfFile
    int copies = 1;
    bool collate = true;
    int fromPage = 0; // page range, 1-based (page 1 is the job's first page); 0 and 0 for all
    int toPage = 0;
};

struct PrintJob {
    // What is printed and of which scenario, e.g. "Financial Schedule - couple": the print queue's
    // name of the job, the PDF's title and the name the print dialog offers for a PDF file.
    std::string documentName;
    // Where the print dialog offers to write a PDF (the scenario's folder); empty: the current one.
    std::filesystem::path pdfFolder;
    int pageCount = 0;
    render::PageSetup setup;
    render::DrawPageFn drawPage;
    // The cancel window's text while page `pageIndex` prints; by default
    // "   Now printing Page %d of %d....." with pageIndex + 1 and pageCount.
    std::function<std::string(int pageIndex)> progressText;
    std::string progressCaption = "Printing";
    // Shown before "Cannot print page!" when a page cannot be drawn.
    std::optional<Message> pageFailureNote;
};

enum class PrintStatus {
    Printed,         // every page went to the printer or the PDF file
    Previewed,       // the preview was shown (no dialog to return to)
    DialogCancelled, // the print dialog was closed without printing: nothing said
    StoppedByUser,   // the cancel window's button: "Cannot print page!"
    PageFailed,      // a page could not be drawn: the note, then "Cannot print page!"
    InvalidPrinter,  // "Invalid Printer"
    FileFailed,      // the PDF file could not be written: "Cannot open %s"
};

struct PrintOutcome {
    PrintStatus status = PrintStatus::DialogCancelled;
    int pagesDrawn = 0; // pages drawn to the printer or file (copies counted)
};

// Shows the print dialog (with a "Preview..." button) and prints or writes the PDF the user chose.
// The preview is a step of the flow: printing from it or closing it returns to the print dialog.
// Failures are shown as messages over `parent`; nothing half-written is left under a chosen PDF
// name.
PrintOutcome PrintPages(QWidget* parent, const PrintJob& job);

// The PDF file the print dialog offers: the document's name (characters that have no place in a
// file name replaced by "_") with ".pdf", in the job's PDF folder.
std::filesystem::path DefaultPdfFile(const PrintJob& job);

// The name of a printed document: what it is and the scenario's file name without its folder and
// extension, "Financial Schedule - couple"; "Untitled" for a scenario not saved yet.
std::string DocumentName(const std::string& what, const std::string& scenarioFile);

// The same without the dialog, for a choice made elsewhere.
PrintOutcome PrintPagesAs(QWidget* parent, const PrintJob& job, const PrintChoice& choice);

// The page setup dialog on the margins and orientation of `current`; the new setup, or nothing
// when cancelled.
std::optional<render::PageSetup> EditPageSetup(QWidget* parent, const render::PageSetup& current);

using PrintDialogHook = std::function<std::optional<PrintChoice>(const PrintJob& job)>;
void SetPrintDialogHook(PrintDialogHook hook);

// Asked after every page drawn (pagesDrawn counts them); true stops the job as the cancel
// window's button does.
using PrintCancelHook = std::function<bool(int pagesDrawn)>;
void SetPrintCancelHook(PrintCancelHook hook);

// Receives the preview dialog (already set up, not shown) in place of showing it. Triggering the
// preview's "Print" action there closes it; either way the print dialog comes back, as it does
// when a person closes the preview.
using PrintPreviewHook = std::function<void(QPrintPreviewDialog& preview)>;
void SetPrintPreviewHook(PrintPreviewHook hook);

using PageSetupHook = std::function<std::optional<render::PageSetup>(const render::PageSetup& current)>;
void SetPageSetupHook(PageSetupHook hook);

} // namespace tv::platform
