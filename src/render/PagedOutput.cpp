#include "render/PagedOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace tv::render {
namespace {

constexpr int MaxMargin = 4000; // an inch is 1000; beyond four inches a letter page has no room

int MarginOr(std::int32_t value, int fallback)
{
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
    if (pageCount <= 0) return order;
    int first = 1;
    int last = pageCount;
    if (from > 0 || to > 0) {
        first = std::clamp(from > 0 ? from : 1, 1, pageCount);
        last = std::clamp(to > 0 ? to : pageCount, 1, pageCount);
    }
    copies = std::clamp(copies, 1, 999);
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
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    device.setPageLayout(layout);
}

std::filesystem::path TemporarySibling(const std::filesystem::path& file)
{
    static std::atomic<int> counter{0};
    std::filesystem::path tmp = file;
    tmp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return tmp;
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
    const std::filesystem::path tmp = TemporarySibling(file);
    std::error_code ec;
    bool drawn = true;
    bool opened = false;
    {
        QPdfWriter writer(QString::fromStdString(tmp.string()));
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Tallyvale"));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        PrepareDevice(writer, setup);
        QPainter painter;
        opened = painter.begin(&writer);
        if (opened) {
            for (int i = 0; i < pageCount && drawn; ++i) {
                if (i > 0 && !writer.newPage()) drawn = false;
                else drawn = draw(painter, i);
            }
            painter.end();
        }
    }
    if (!opened) {
        std::filesystem::remove(tmp, ec);
        return CannotWriteFile(file);
    }
    if (!drawn) {
        std::filesystem::remove(tmp, ec);
        return CannotPrintPage();
    }
    if (std::filesystem::file_size(tmp, ec) == 0 || ec) {
        std::filesystem::remove(tmp, ec);
        return CannotWriteFile(file);
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return CannotWriteFile(file);
    }
    return std::nullopt;
}

} // namespace tv::render
