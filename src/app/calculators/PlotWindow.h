// The window that shows the trade-off and refinance graphs from the files the analyses write
// ("trade.tmp", "ref.tmp"): the curves, axes, legend, a value tip under the mouse, and saving the
// picture as PNG or PDF.
#pragma once

#include "calculators/PlotData.h"
#include "charts/ChartDescription.h"
#include "model/Message.h"

#include <QDialog>

#include <filesystem>
#include <optional>

namespace tv::app {

// The title over a graph and the name of its horizontal axis.
struct PlotLabels {
    QString title;
    QString xTitle;
};

class PlotView : public QWidget {
    Q_OBJECT
public:
    PlotView(PlotData data, PlotLabels labels, QWidget* parent = nullptr);
    const PlotData& data() const { return data_; }
    const PlotLabels& labels() const { return labels_; }
    charts::ChartDescription chart() const;
    // The value tip at a position of the view (empty off the plot).
    QString tipAt(QPointF position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PlotData data_;
    PlotLabels labels_;
    charts::ChartGeometry geometry_;
};

class PlotWindow : public QDialog {
    Q_OBJECT
public:
    PlotWindow(PlotData plot, PlotLabels labels, std::filesystem::path saveDirectory,
               QWidget* parent = nullptr);
    PlotView* view() const { return view_; }
    // Writes the picture to `path`: a PDF for ".pdf", otherwise a PNG. False when it failed.
    bool saveTo(const std::filesystem::path& path) const;
    // The same, with the message (path and reason) when it fails.
    std::optional<Message> writeTo(const std::filesystem::path& path) const;

private:
    void save();
    PlotView* view_;
    std::filesystem::path directory_;
};

// Reads `file` and shows its graph in a window of `parent` (closed with it); a file that cannot be
// read gives its message. The window is returned for tests, or null.
PlotWindow* ShowPlotFile(QWidget* parent, const std::filesystem::path& file, const PlotLabels& labels);

} // namespace tv::app
