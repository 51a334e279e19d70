/*
 * Prints a job's pages on a printer or writes them as one PDF, using Qt's print, preview and page
 * setup dialogs. PrintPages loops between the print dialog and the preview until the user prints
 * or cancels. It then turns the printer's settings into a PrintChoice for PrintOnPrinter, which
 * draws pages in the order render::PageOrder gives while a cancel window stays up. PrintPagesAs
 * skips the dialog and uses a given choice. Four function-local hooks, set through the public
 * setters, replace the dialog, the cancel button, the preview and page setup.
 */
#include "platform/Printing.h"

#include "platform/MessageBox.h"

#include "model/FileReplace.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

namespace tv::platform {
namespace {

// Each hook lives in a function-local static and starts empty; while it is empty, the real Qt
// dialog or button is used.
PrintDialogHook& DialogHook()
{
    static PrintDialogHook hook;
    return hook;
}
PrintCancelHook& CancelHook()
{
    static PrintCancelHook hook;
    return hook;
}
PrintPreviewHook& PreviewHook()
{
    static PrintPreviewHook hook;
    return hook;
}
PageSetupHook& SetupHook()
{
    static PageSetupHook hook;
    return hook;
}

// Any value other than QDialog::Accepted (1) and Rejected (0) works, because exec returns whatever
// done was given.
constexpr int PreviewResult = 2; // the print dialog closed with its "Preview..." button

// Shows the print dialog on `printer`; QDialog::Accepted, PreviewResult or a refusal.
int RunPrintDialog(QWidget* parent, const PrintJob& job, QPrinter& printer);

// pageIndex is zero-based, so index 2 of a 5-page job reads "Page 3 of 5". A job's own
// progressText replaces this wording entirely.
std::string ProgressText(const PrintJob& job, int pageIndex)
{
    if (job.progressText) return job.progressText(pageIndex);
    char text[96];
    std::snprintf(text, sizeof text, "   Now printing Page %d of %d.....", pageIndex + 1, job.pageCount);
    return text;
}

// The small window shown while pages go out; its button stops the job after the current page.
class CancelWindow : public QDialog {
public:
    // The window is window-modal, so only the parent window is blocked while pages go out.
    CancelWindow(QWidget* parent, const std::string& caption) : QDialog(parent)
    {
        setObjectName(QStringLiteral("PrCancel"));
        setWindowTitle(QString::fromStdString(caption));
        setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(this);
        label_ = new QLabel(this);
        label_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
        layout->addWidget(label_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        // The Cancel button only sets the flag. The print loop reads it after each page, so the
        // page being drawn is finished first.
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelled_ = true; });
    }
    void setText(const std::string& text) { label_->setText(QString::fromStdString(text)); }
    bool cancelled() const { return cancelled_; }

protected:
    // Overriding reject keeps the window open; QDialog's own reject would hide it while printing
    // went on.
    void reject() override { cancelled_ = true; } // Escape or the window's close button

private:
    QLabel* label_ = nullptr;
    bool cancelled_ = false;
};

// A PDF target sets the output format and file. Any other target, Preview included, changes the
// printer only when a name is given, so an empty name keeps Qt's default printer.
void ApplyChoice(QPrinter& printer, const PrintChoice& choice)
{
    if (choice.target == PrintTarget::PdfFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(choice.pdfFile.string()));
    } else if (!choice.printerName.empty()) {
        printer.setPrinterName(QString::fromStdString(choice.printerName));
    }
}

// Draws the wanted pages on the printer with the cancel window up; shows what went wrong.
PrintOutcome PrintOnPrinter(QWidget* parent, const PrintJob& job, QPrinter& printer,
                            const PrintChoice& choice)
{
    PrintOutcome outcome;
    const bool toPdf = choice.target == PrintTarget::PdfFile;
    if (toPdf) {
        // An empty PDF path fails before anything is drawn, with the same message as an unwritable
        // file.
        if (choice.pdfFile.empty()) {
            ShowMessage(parent, render::CannotWriteFile(choice.pdfFile));
            outcome.status = PrintStatus::FileFailed;
            return outcome;
        }
    } else if (!printer.isValid()) {
        ShowMessage(parent, render::InvalidPrinter());
        outcome.status = PrintStatus::InvalidPrinter;
        return outcome;
    }
    printer.setDocName(QString::fromStdString(job.documentName));
    // Full-page mode puts the painter's origin at the paper's corner rather than at the printable
    // area's corner.
    printer.setFullPage(true);
    // Copies and collation are laid out here, so every printer and the PDF get the same pages.
    printer.setCopyCount(1);
    render::PrepareDevice(printer, job.setup);

    // A PDF is drawn in memory with the printer's page and resolution and written whole
    // afterwards by the program's one file writer: nothing half-written is left at its name.
    QByteArray pdfBytes;
    // The bytes and buffer are declared before the writer so they are destroyed after it. The
    // writer exists only for a PDF, hence the optional.
    QBuffer pdfBuffer(&pdfBytes);
    std::optional<QPdfWriter> pdf;
    if (toPdf) {
        pdfBuffer.open(QIODevice::WriteOnly);
        pdf.emplace(&pdfBuffer);
        pdf->setTitle(QString::fromStdString(job.documentName));
        pdf->setCreator(QStringLiteral("Tallyvale"));
        pdf->setResolution(printer.resolution());
        pdf->setPageLayout(printer.pageLayout());
    }
    QPagedPaintDevice& device = toPdf ? static_cast<QPagedPaintDevice&>(*pdf) : printer;

    QPainter painter;
    if (!painter.begin(&device)) {
        if (toPdf) {
            ShowMessage(parent, render::CannotWriteFile(choice.pdfFile));
            outcome.status = PrintStatus::FileFailed;
        } else {
            ShowMessage(parent, render::InvalidPrinter());
            outcome.status = PrintStatus::InvalidPrinter;
        }
        return outcome;
    }

    CancelWindow window(parent, job.progressCaption);
    window.show();
    // Zero-based page indexes in the order they go out, with the chosen range and copies already
    // expanded, since the printer itself prints one copy.
    const std::vector<int> order =
        render::PageOrder(job.pageCount, choice.fromPage, choice.toPage, choice.copies, choice.collate);
    PrintStatus failure = PrintStatus::Printed;
    for (std::size_t k = 0; k < order.size(); ++k) {
        window.setText(ProgressText(job, order[k]));
        // Events are processed before and after each page so the cancel window repaints and its
        // button can be clicked.
        QCoreApplication::processEvents();
        // newPage is called only between pages, because begin already opened the first one.
        if (k > 0 && !device.newPage()) {
            failure = PrintStatus::PageFailed;
            break;
        }
        if (!job.drawPage || !job.drawPage(painter, order[k])) {
            failure = PrintStatus::PageFailed;
            break;
        }
        ++outcome.pagesDrawn;
        QCoreApplication::processEvents();
        const bool hookCancel = CancelHook() && CancelHook()(outcome.pagesDrawn);
        // A cancel during the last page is ignored and the job completes, since nothing would be
        // left to stop.
        if ((window.cancelled() || hookCancel) && k + 1 < order.size()) {
            failure = PrintStatus::StoppedByUser;
            break;
        }
    }
    window.hide();

    if (failure != PrintStatus::Printed) {
        // Aborting discards a printer job. For a PDF nothing has been written yet, so dropping the
        // bytes is enough.
        if (!toPdf) printer.abort();
        painter.end();
        // A page-failure note comes first. The general cannot-print message then follows for every
        // failure, a user stop included.
        if (failure == PrintStatus::PageFailed && job.pageFailureNote)
            ShowMessage(parent, *job.pageFailureNote);
        ShowMessage(parent, render::CannotPrintPage());
        outcome.status = failure;
        return outcome;
    }
    // Only a printer's end result is checked here; for a PDF, the file write below decides
    // success.
    if (!painter.end() && !toPdf) {
        ShowMessage(parent, render::InvalidPrinter());
        outcome.status = PrintStatus::InvalidPrinter;
        return outcome;
    }
    if (toPdf) {
        pdf.reset(); // finishes the document in the buffer
        pdfBuffer.close();
        // WriteOutputFile returns a message only when the file could not be written.
        if (std::optional<Message> notWritten = WriteOutputFile(
                choice.pdfFile, std::string_view(pdfBytes.constData(), static_cast<std::size_t>(pdfBytes.size())))) {
            ShowMessage(parent, *notWritten);
            outcome.status = PrintStatus::FileFailed;
            return outcome;
        }
    }
    outcome.status = PrintStatus::Printed;
    return outcome;
}

// Shows the preview; the caller returns to the print dialog afterwards.
void Preview(QWidget* parent, const PrintJob& job, QPrinter& printer)
{
    printer.setDocName(QString::fromStdString(job.documentName));
    printer.setFullPage(true);
    render::PrepareDevice(printer, job.setup);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QString::fromStdString(job.documentName));
    // Draws every page once from the start, ignoring any chosen range or copies, and stops quietly
    // at the first page drawPage refuses. job is captured by reference, and the preview is shown
    // and closed within this call, while job is still alive.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&job](QPrinter* target) {
        target->setFullPage(true);
        QPainter painter;
        if (!painter.begin(target)) return;
        for (int i = 0; i < job.pageCount; ++i) {
            if (i > 0) target->newPage();
            if (!job.drawPage || !job.drawPage(painter, i)) break;
        }
        painter.end();
    });
    // The preview's own Print closes it and goes back to the print dialog and the job above
    // (cancel window, PDF written whole); its orientation and page setup buttons are left out
    // because the margins and orientation belong to the scenario (Page Setup).
    for (QAction* action : preview.findChildren<QAction*>()) {
        const QString text = action->text();
        // Actions are matched by their text. The Print action's own handler is replaced so that
        // closing with PreviewResult sends the caller back to the print dialog.
        if (text == QLatin1String("Print")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, &preview, [&preview] { preview.done(PreviewResult); });
        } else if (text == QLatin1String("Portrait") || text == QLatin1String("Landscape") ||
                   text == QLatin1String("Page setup")) {
            action->setVisible(false);
        }
    }
    // The hook receives the built dialog instead of running it, so tests can inspect it without a
    // blocking exec.
    if (PreviewHook()) PreviewHook()(preview);
    else preview.exec();
}

// A printer set up for the job's pages, as the print dialog and the preview start from.
void PrepareJobPrinter(QPrinter& printer, const PrintJob& job)
{
    printer.setDocName(QString::fromStdString(job.documentName));
    render::PrepareDevice(printer, job.setup);
}

// Reads back what the print dialog left on the printer. A page range is clamped to the job, so 2
// to 9 on a 5-page job becomes 2 to 5. Without a page range, fromPage and toPage keep
// PrintChoice's defaults.
PrintChoice ChoiceFromPrinter(const QPrinter& printer, int pageCount)
{
    PrintChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.target = PrintTarget::PdfFile;
        choice.pdfFile = printer.outputFileName().toStdString();
    } else {
        choice.printerName = printer.printerName().toStdString();
    }
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = std::min(printer.fromPage(), pageCount);
        choice.toPage = std::min(printer.toPage(), pageCount);
    }
    return choice;
}

} // namespace

void SetPrintDialogHook(PrintDialogHook hook) { DialogHook() = std::move(hook); }
void SetPrintCancelHook(PrintCancelHook hook) { CancelHook() = std::move(hook); }
void SetPrintPreviewHook(PrintPreviewHook hook) { PreviewHook() = std::move(hook); }
void SetPageSetupHook(PageSetupHook hook) { SetupHook() = std::move(hook); }

// Characters not allowed in Windows file names, and control characters, become '_', so "Report:
// A/B" gives "Report_ A_B.pdf" in job.pdfFolder. An empty documentName uses a fixed name.
std::filesystem::path DefaultPdfFile(const PrintJob& job)
{
    std::string name = job.documentName.empty() ? std::string("Tallyvale") : job.documentName;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || static_cast<unsigned char>(c) < 32)
            c = '_';
    return job.pdfFolder / (name + ".pdf");
}

// The stem drops the folder and the extension: ("Report", "plans/retire.dat") gives "Report -
// retire", and an empty path gives "Report - Untitled".
std::string DocumentName(const std::string& what, const std::string& scenarioFile)
{
    std::string stem = std::filesystem::path(scenarioFile).stem().string();
    if (stem.empty()) stem = "Untitled";
    return what + " - " + stem;
}

// Skips the print dialog. A Preview target only shows the preview and reports Previewed; any other
// target prints at once with that choice.
PrintOutcome PrintPagesAs(QWidget* parent, const PrintJob& job, const PrintChoice& choice)
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyChoice(printer, choice);
    if (choice.target == PrintTarget::Preview) {
        PrepareJobPrinter(printer, job);
        Preview(parent, job, printer);
        PrintOutcome outcome;
        outcome.status = PrintStatus::Previewed;
        return outcome;
    }
    return PrintOnPrinter(parent, job, printer, choice);
}

PrintOutcome PrintPages(QWidget* parent, const PrintJob& job)
{
    // With a dialog hook, each preview gets a fresh printer, and a cancelled hook returns a
    // default-constructed outcome.
    if (DialogHook()) {
        // The dialog comes back after every preview, until it prints or is cancelled.
        for (;;) {
            const std::optional<PrintChoice> choice = DialogHook()(job);
            if (!choice) return {};
            if (choice->target != PrintTarget::Preview) return PrintPagesAs(parent, job, *choice);
            QPrinter printer(QPrinter::HighResolution);
            PrepareJobPrinter(printer, job);
            Preview(parent, job, printer);
        }
    }

    QPrinter printer(QPrinter::HighResolution);
    PrepareJobPrinter(printer, job);
    for (;;) {
        const int result = RunPrintDialog(parent, job, printer);
        if (result == PreviewResult) {
            Preview(parent, job, printer);
            continue; // back to the print dialog, with what was chosen there
        }
        if (result != QDialog::Accepted) return {};
        return PrintOnPrinter(parent, job, printer, ChoiceFromPrinter(printer, job.pageCount));
    }
}

namespace {

int RunPrintDialog(QWidget* parent, const PrintJob& job, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // The upper bound is at least 1, so a job without pages still gives the dialog a valid range.
    dialog.setMinMax(1, std::max(1, job.pageCount));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Qt's own dialog has a button box: a "Preview..." button there closes it for the preview.
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        // An ActionRole button neither accepts nor rejects; done(PreviewResult) makes exec return
        // 2.
        QPushButton* preview = box->addButton(QStringLiteral("Preview..."), QDialogButtonBox::ActionRole);
        QObject::connect(preview, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(PreviewResult); });
    }
    // A PDF is offered under the document's name in the scenario's folder (Qt's own default is
    // the job's name in the home folder). The file field belongs to Qt's dialog; without it
    // the default stays.
    if (printer.outputFileName().isEmpty())
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(QString::fromStdString(DefaultPdfFile(job).string()));
    return dialog.exec();
}

} // namespace

std::optional<render::PageSetup> EditPageSetup(QWidget* parent, const render::PageSetup& current)
{
    // A hook returns the new setup, or nullopt for a cancel, without showing any dialog.
    if (SetupHook()) return SetupHook()(current);

    // Margins are kept in thousandths of an inch, so 750 becomes 0.75 inch for the dialog. Zero
    // minimum margins let margins down to zero pass into the layout.
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(current.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    layout.setUnits(QPageLayout::Inch);
    layout.setMargins(QMarginsF(current.marginLeft / 1000.0, current.marginTop / 1000.0,
                                current.marginRight / 1000.0, current.marginBottom / 1000.0));
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Only margins and orientation come back; the paper size chosen in the dialog is not kept.
    const QPageLayout chosen = printer.pageLayout();
    const QMarginsF m = chosen.margins(QPageLayout::Inch);
    render::PageSetup setup;
    // Adding 0.5 before truncating rounds to the nearest thousandth: 0.7504 inch gives 750.9,
    // which becomes 750.
    setup.marginLeft = static_cast<int>(m.left() * 1000.0 + 0.5);
    setup.marginTop = static_cast<int>(m.top() * 1000.0 + 0.5);
    setup.marginRight = static_cast<int>(m.right() * 1000.0 + 0.5);
    setup.marginBottom = static_cast<int>(m.bottom() * 1000.0 + 0.5);
    setup.landscape = chosen.orientation() == QPageLayout::Landscape;
    return setup;
}

} // namespace tv::platform
