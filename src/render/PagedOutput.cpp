/*
 * Turns a scenario's margins and orientation into a page setup and back, works out which pages to
 * emit for a page range, copies and collation, and produces PDFs. WritePdfPages has DrawPdfPages
 * draw every page into memory. It hands the bytes to WriteOutputFile only after every page has
 * drawn, so a drawing failure writes no file at all. PrepareDevice is applied to the PDF writer
 * here, and the margins are left to the page drawer.
 */
#include "render/PagedOutput.h"

#include "model/FileReplace.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace tv::render {
namespace {

constexpr int MaxMargin = 4000; // an inch is 1000; beyond four inches a letter page has no room

int MarginOr(std::int32_t value, int fallback)
{
    // Each margin falls back on its own. A left margin of 5000 or -1 becomes the default's 1000,
    // while 0 is kept as a real margin.
    return value >= 0 && value <= MaxMargin ? value : fallback;
}

} // namespace

PageSetup PageSetupOf(const SettingsBlock& settings)
{
    const PageSetup defaults;
    PageSetup p;
    p.marginLeft = MarginOr(settings.marginLeft, defaults.marginLeft);
    p.marginTop = MarginOr(settings.marginTop, defaults.marginTop);
    p.marginRight = MarginOr(settings.marginRight, defaults.marginRight);
    p.marginBottom = MarginOr(settings.marginBottom, defaults.marginBottom);
    // Only the stored value 2 selects landscape, and 1, 0 or anything else reads as portrait.
    // StorePageSetup writes back only 1 or 2.
    p.landscape = settings.printOrientation == 2;
    return p;
}

void StorePageSetup(const PageSetup& setup, SettingsBlock& settings)
{
    settings.marginLeft = setup.marginLeft;
    settings.marginTop = setup.marginTop;
    settings.marginRight = setup.marginRight;
    settings.marginBottom = setup.marginBottom;
    settings.printOrientation = setup.landscape ? 2 : 1;
}

std::vector<int> PageOrder(int pageCount, int from, int to, int copies, bool collate)
{
    std::vector<int> order;
    // No pages means an empty order, whatever the range and copies.
    if (pageCount <= 0) return order;
    int first = 1;
    int last = pageCount;
    // A range applies only when either end is given. A missing end falls back to the first or last
    // page, and both ends are pulled into 1..pageCount. With 3 pages, from 5 to 2 becomes 3..2,
    // and nothing is emitted.
    if (from > 0 || to > 0) {
        first = std::clamp(from > 0 ? from : 1, 1, pageCount);
        last = std::clamp(to > 0 ? to : pageCount, 1, pageCount);
    }
    // Copies below 1 still print once, and more than 999 are capped at 999.
    copies = std::clamp(copies, 1, 999);
    // With 3 pages and 2 copies, collated gives indexes 0 1 2 0 1 2 and uncollated gives 0 0 1 1 2
    // 2. The result is 0-based while from and to are 1-based.
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p) order.push_back(p - 1);
    } else {
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c) order.push_back(p - 1);
    }
    return order;
}

void PrepareDevice(QPagedPaintDevice& device, const PageSetup& setup)
{
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Qt refuses margins below the layout's minimum margins, so the minimum is zeroed before the
    // margins themselves.
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
}

Message CannotPrintPage() { return {"Print Error", "Cannot print page!"}; }
Message InvalidPrinter() { return {"Print Error", "Invalid Printer"}; }
Message CannotWriteFile(const std::filesystem::path& file)
{
    return {"FILE ERROR", "Cannot open " + file.string()};
}

std::optional<Message> WritePdfPages(const std::filesystem::path& file, const std::string& title,
                                     const PageSetup& setup, int pageCount, const DrawPageFn& draw)
{
    std::optional<QByteArray> pdf = DrawPdfPages(title, setup, pageCount, draw);
    if (!pdf) return CannotPrintPage();
    return WriteOutputFile(file, std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size())));
}

std::optional<QByteArray> DrawPdfPages(const std::string& title, const PageSetup& setup, int pageCount,
                                       const DrawPageFn& draw)
{
    // Drawn in memory: a device that always opens, so Qt has nothing to complain of, and the
    // file is written whole afterwards by the one writer of the program's files.
    QByteArray bytes;
    bool drawn = true;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Tallyvale"));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        PrepareDevice(writer, setup);
        QPainter painter;
        // A painter that cannot start on the writer gives no PDF at all, returned before any page
        // is drawn.
        if (!painter.begin(&writer)) return std::nullopt;
        // The first page already exists once the painter starts, and each later one needs newPage.
        // The first failed newPage or draw call stops the loop and discards the PDF.
        for (int i = 0; i < pageCount && drawn; ++i) {
            if (i > 0 && !writer.newPage()) drawn = false;
            else drawn = draw(painter, i);
        }
        // Ending the painter and leaving the block finish the PDF into bytes before they are
        // returned.
        painter.end();
    }
    if (!drawn) return std::nullopt;
    return bytes;
}

} // namespace tv::render
