/*
 * A PlotView draws a chart built from its PlotData and labels, and keeps the geometry that
 * painting returns so a mouse position can be mapped to a slot and shown as a value tip.
 * PlotWindow holds one such view with Save As and Close buttons. Saving redraws the same chart off
 * screen, as a landscape Letter PDF or a 1200 by 800 PNG, into memory, then hands the bytes to
 * WriteOutputFile. ShowPlotFile reads a plot file, reports a read failure through Tell, and
 * otherwise opens a window that deletes itself on close and saves into the file's folder by
 * default.
 */
#include "app/calculators/PlotWindow.h"

#include "app/calculators/CalcForm.h"
#include "charts/AxisScale.h"
#include "model/FileReplace.h"
#include "platform/FileDialog.h"
#include "render/ChartPainter.h"
#include "render/QtText8.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tv::app {

PlotView::PlotView(PlotData data, PlotLabels labels, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), labels_(std::move(labels))
{
    setObjectName(QStringLiteral("plotView"));
    // Tracking makes mouseMoveEvent arrive without a pressed button, which the hover tip depends
    // on.
    setMouseTracking(true);
    setMinimumSize(480, 320);
}

charts::ChartDescription PlotView::chart() const
{
    // The description is rebuilt on every call, so the screen, the PDF and the PNG all draw the
    // same chart from the same data and titles.
    return PlotChart(data_, render::Text8FromQt(labels_.title), render::Text8FromQt(labels_.xTitle));
}

void PlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // tipAt reads this stored geometry, so tips follow the size at which the view was last
    // painted.
    geometry_ = render::PaintChart(painter, QRectF(rect()), chart());
}

QString PlotView::tipAt(QPointF position) const
{
    // An empty string covers both an invalid geometry and a point outside the plot area, and
    // mouseMoveEvent hides the tip on it.
    if (!geometry_.valid || !charts::InPlot(geometry_, position.x(), position.y())) return {};
    // Only x picks the slot; y is used just for the in-plot test above.
    const int slot = charts::SlotAtX(geometry_, position.x());
    return render::QtFromText8(PlotTipText(data_, render::Text8FromQt(labels_.xTitle), slot));
}

void PlotView::mouseMoveEvent(QMouseEvent* event)
{
    const QString tip = tipAt(event->position());
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(event->globalPosition().toPoint(), tip, this);
}

PlotWindow::PlotWindow(PlotData plot, PlotLabels labels, std::filesystem::path saveDirectory,
                       QWidget* parent)
    : QDialog(parent), directory_(std::move(saveDirectory))
{
    setObjectName(QStringLiteral("plotWindow"));
    setWindowTitle(labels.title);
    // The window frees itself when closed, so a pointer returned by ShowPlotFile must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new PlotView(std::move(plot), std::move(labels), this);
    auto* save = Button(QStringLiteral("&Save As..."), "save");
    auto* close = Button(QStringLiteral("&Close"), "close");
    close->setDefault(true);
    connect(save, &QPushButton::clicked, this, &PlotWindow::save);
    connect(close, &QPushButton::clicked, this, &PlotWindow::close);
    auto* buttons = ButtonRow({save, close}, ButtonSide::Right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(760, 520);
}

bool PlotWindow::saveTo(const std::filesystem::path& path) const
{
    // writeTo gives no message on success, so the negation is true exactly when the file was
    // written.
    return !writeTo(path);
}

std::optional<Message> PlotWindow::writeTo(const std::filesystem::path& path) const
{
    std::string ext = path.extension().string();
    // Lower-casing lets ".PDF" match too; any other extension, or none, produces a PNG.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drawn in memory and written whole by the program's file writer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (ext == ".pdf") {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(QPageLayout::Landscape);
        // At 150 dots per inch, the 75-unit margin used below is half an inch on each side of the
        // page.
        writer.setResolution(150);
        QPainter painter;
        if (!painter.begin(&writer)) return Message{"FILE ERROR", "Cannot draw the graph."};
        const QRectF page(0, 0, writer.width(), writer.height());
        painter.fillRect(page, Qt::white);
        render::ChartPaintOptions options;
        options.printing = true;
        render::PaintChart(painter, page.adjusted(75, 75, -75, -75), view_->chart(), options);
        painter.end();
    } else {
        QImage image(1200, 800, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            render::PaintChart(painter, QRectF(image.rect()), view_->chart());
        }
        if (!image.save(&buffer, "PNG")) return Message{"FILE ERROR", "Cannot draw the graph."};
    }
    buffer.close();
    // Both formats end here, so the file is written in one call from the finished bytes.
    return WriteOutputFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void PlotWindow::save()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Save Graph";
    // The PNG and PDF filters are offered with "png" as the default extension.
    request.types = {{{"PNG Pictures (*.PNG)", "*.png"}, {"PDF Documents (*.PDF)", "*.pdf"}}, "png"};
    request.directory = directory_;
    auto chosen = platform::ChooseFile(this, request);
    // A cancelled dialog returns nothing and nothing is written.
    if (!chosen) return;
    if (std::optional<Message> failure = writeTo(*chosen)) Tell(this, *failure);
}

PlotWindow* ShowPlotFile(QWidget* parent, const std::filesystem::path& file, const PlotLabels& labels)
{
    Message failure;
    // ReadPlotData fills `failure` when it returns no data.
    auto data = ReadPlotData(file, &failure);
    if (!data) {
        Tell(parent, failure);
        return nullptr;
    }
    auto* window = new PlotWindow(std::move(*data), labels, file.parent_path(), parent);
    // The Window flag makes the plot a separate top-level window even though it has a parent;
    // show() returns at once, so the window is not modal.
    window->setWindowFlag(Qt::Window, true);
    window->show();
    return window;
}

} // namespace tv::app
