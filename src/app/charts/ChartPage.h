// The chart folders and the Summary folder: the chart of the folder (or the four quadrants of the
// Summary) painted from the last projection, and the pointer and keys of the chart window: cross
// cursor over what can be clicked, a crosshair at the nearest year reading out the age and every
// series' value there, value tips while a button is held, zoom marks with Shift, the composition
// pie by double click and back, the style cycle, the legend keys L and N, and in the Summary the
// arrow keys that walk the selected year (marked on its charts) and move between the charts.
// Presses, marks and double clicks take the year nearest to the pointer.
#pragma once

#include "app/charts/ChartSession.h"
#include "charts/ChartData.h"
#include "charts/ChartDescription.h"
#include "charts/ChartKinds.h"
#include "charts/ChartReadout.h"
#include "render/SummaryPainter.h"

#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace tv::app {

class AppState;

// Where a chart window takes its figures from.
struct ChartSource {
    // The figures now; the same pointer while they are unchanged.
    std::function<std::shared_ptr<const charts::ChartData>()> data;
    // Printing is in progress: the pointer is ignored.
    std::function<bool()> printing = [] { return false; };
};

class ChartPage : public QWidget {
    Q_OBJECT

public:
    // folder 0 is the Summary; 4..13 the chart folders. Charts of the desktop program's last
    // projection.
    ChartPage(AppState& state, int folder, QWidget* parent = nullptr);
    // Charts of other figures (a saved graph), with a session of the caller's.
    ChartPage(ChartSession& session, ChartSource source, int folder, charts::AccountSpan accounts,
              QWidget* parent = nullptr);

    // What the last paint laid out (for the pointer, and for tests).
    const charts::ChartGeometry& chartGeometry() const { return chart_; }
    const charts::PieGeometry& pieGeometry() const { return pie_; }
    const render::SummaryGeometry& summaryGeometry() const { return summary_; }
    // The tip on the screen, one entry per line; empty when none.
    const QStringList& tip() const { return tip_; }
    // Where the pointer is taken to be (moved by the Summary's arrow keys).
    QPointF pointer() const { return pointer_; }
    // What the crosshair reads out: the age and each series' value at the year nearest to the
    // pointer; no slot (-1) when the pointer is not over a plot.
    const charts::ChartReadout& readout() const { return readout_; }
    // The Summary chart (1..3) the readout belongs to; 0 on a single chart.
    int readoutQuadrant() const { return readoutQuadrant_; }
    // Paints what the page shows as printed (the Summary as its four printed charts).
    void paintPrinted(QPainter& painter, const QRectF& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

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
    void updateReadout(QPointF p);
    const charts::ChartGeometry* plotOf(int quadrant) const;
    int rowAt(const charts::ChartGeometry& g, double x) const;
    void paintReadout(QPainter& painter);
    void paintTip(QPainter& painter);
    void paintMarks(QPainter& painter);
    charts::PieDescription currentPie(int quadrant) const;
    bool summary() const { return folder_ == 0; }
    const charts::ChartData& data() const { return *data_; }

    ChartSession& session_;
    ChartSource source_;
    int folder_;
    std::shared_ptr<const charts::ChartData> data_;
    charts::ChartGeometry chart_;
    charts::PieGeometry pie_;
    render::SummaryGeometry summary_;
    Hover hover_ = Elsewhere;
    QStringList tip_;
    TipKind tipKind_ = TipKind::Value;
    QPointF tipAnchor_;
    QPointF pointer_;
    charts::ChartReadout readout_;
    int readoutQuadrant_ = 0;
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
