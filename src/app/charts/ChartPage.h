// The chart folders and the Summary folder: the chart of the folder (or the four quadrants of the
// Summary) painted from the last projection, and the pointer and keys of the chart window: cross
// cursor over what can be clicked, value tips while a button is held, zoom marks with Shift, the
// composition pie by double click and back, the style cycle, the legend keys L and N, and in the
// Summary the arrow keys that walk the selected year and the quadrants.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"
#include "render/SummaryPainter.h"

#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <memory>

class QPainter;

namespace tv {
struct RunResults;
}

namespace tv::app {

class AppState;

class ChartPage : public QWidget {
    Q_OBJECT

public:
    // folder 0 is the Summary; 4..13 the chart folders.
    ChartPage(AppState& state, int folder, QWidget* parent = nullptr);

    // What the last paint laid out (for the pointer, and for tests).
    const charts::ChartGeometry& chartGeometry() const { return chart_; }
    const charts::PieGeometry& pieGeometry() const { return pie_; }
    const render::SummaryGeometry& summaryGeometry() const { return summary_; }
    // The tip on the screen, one entry per line; empty when none.
    const QStringList& tip() const { return tip_; }
    // Where the pointer is taken to be (moved by the Summary's arrow keys).
    QPointF pointer() const { return pointer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Hover { OnPlot = 0, OnPie = 1, OnPieLegend = 2, Elsewhere = 100 };
    enum class TipKind { Value, Legend, Slice };

    void refreshData();
    void updateHover(QPointF p);
    void pressSingle(QPointF p, bool left, bool shift);
    void pressSummary(QPointF p);
    void showValueTip(QPointF p, float value);
    void showPartTip(QPointF p, const charts::PieGeometry& pie, const charts::PieDescription& parts, bool legend);
    void summaryArrow(int key);
    void paintTip(QPainter& painter);
    void paintMarks(QPainter& painter);
    charts::PieDescription currentPie(int quadrant) const;
    bool summary() const { return folder_ == 0; }

    AppState& state_;
    int folder_;
    charts::ChartData data_;
    std::shared_ptr<const RunResults> dataFrom_;
    charts::ChartGeometry chart_;
    charts::PieGeometry pie_;
    render::SummaryGeometry summary_;
    Hover hover_ = Elsewhere;
    QStringList tip_;
    TipKind tipKind_ = TipKind::Value;
    QPointF tipAnchor_;
    QPointF pointer_;
    bool ignoreNextRelease_ = false;
    bool markStartShown_ = false;
    bool zoomRectShown_ = false;
    QPointF markStart_;
    QPointF markEnd_;
};

// Paints what folder `folder` shows into rect, as printed: the folder's chart, or for the Summary
// the net worth, incoming/outgoing, outgoing and incoming charts in four quadrants.
void PaintChartForPrint(QPainter& painter, const QRectF& rect, AppState& state, int folder);

} // namespace tv::app
