/*
 * Draws the chart or the Summary of a chart folder from the latest projection and handles the
 * mouse and keyboard over it. Data come from a ChartSource that is asked on every paint;
 * refreshData takes a new data set only when the shared pointer changes, and it clamps the
 * selected row into the new rows. The view settings (kind, accounts, style, zoom, selected row and
 * pointer quadrant) live in the shared ChartSession, so they carry from page to page. Each paint
 * records the geometry of what it drew (chart_, pie_, summary_), and hover detection, readouts,
 * tips and clicks all test against the last painted geometry. Printing paints the same state
 * through PaintPrinted with the printing options set.
 */
#include "app/charts/ChartPage.h"

#include "app/AppState.h"
#include "app/FolderLabels.h"
#include "app/charts/ChartSession.h"
#include "charts/AxisScale.h"
#include "charts/ChartColours.h"
#include "charts/ChartKinds.h"
#include "charts/Pie.h"
#include "engine/MoneyText.h"
#include "render/ChartPainter.h"
#include "render/QtText8.h"
#include "render/ReadoutPainter.h"

#include <QCursor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>
#include <utility>
#include <cmath>

namespace tv::app {

using namespace tv::charts;

namespace {

// Any folder without a kind of its own, such as an account folder, maps to the Accounts kind.
ChartKind KindOfFolder(int folder)
{
    switch (folder) {
    case NetWorthFolder: return ChartKind::NetWorth;
    case IncomingOutgoingFolder: return ChartKind::IncomingOutgoing;
    case IncomingFolder: return ChartKind::Incoming;
    case OutgoingFolder: return ChartKind::Outgoing;
    case GroupsFolder: return ChartKind::Groups;
    default: return ChartKind::Accounts;
    }
}

// Folders before the account charts get an empty span. Account ranges are 1-based and become
// 0-based indices; for example, accounts 1 to 10 become 0 to 9.
AccountSpan SpanOfFolder(AppState& state, int folder)
{
    if (folder < FirstAccountChartFolder) return {};
    AccountRange r = AccountFolderRange(folder - FirstAccountChartFolder, state.scenario.accountCount());
    return {r.first - 1, r.last - 1};
}

// The money text of a tip: "%.2f" in money form, "-" before the "$" below zero.
QString TipMoney(float value)
{
    // Non-finite values are shown as zero.
    if (!std::isfinite(value)) return QStringLiteral("$0.00");
    // Formats the absolute value and then prefixes the sign; for example, -12.5 becomes "-"
    // followed by the money text of 12.5.
    std::string text = Money13(std::fabs(value));
    return QString::fromStdString(value < 0.0f ? "-" + text : text);
}

ChartData DataOf(AppState& state)
{
    if (!state.LastRun) return {};
    return ChartDataFromRun(*state.LastRun, state.LastRun->scenario);
}

// The desktop program's charts follow its last projection.
ChartSource SourceOf(AppState& state)
{
    // The cache is shared by every copy of the lambda. It is rebuilt only when LastRun points
    // elsewhere, so repeated paints get the same pointer and refreshData sees no change.
    struct Cache {
        std::shared_ptr<const RunResults> from;
        std::shared_ptr<const ChartData> data;
    };
    auto cache = std::make_shared<Cache>();
    ChartSource source;
    source.data = [&state, cache] {
        // This compares pointer identity, not contents: a new run object triggers a rebuild even
        // when its figures are identical.
        if (!cache->data || cache->from != state.LastRun) {
            cache->from = state.LastRun;
            cache->data = std::make_shared<const ChartData>(DataOf(state));
        }
        return cache->data;
    };
    source.printing = [&state] { return state.Printing; };
    return source;
}

render::ChartPaintOptions OptionsOf(const ChartState& cs, int rowCount, bool printing)
{
    render::ChartPaintOptions o;
    o.style = cs.style;
    o.legend = cs.legend();
    o.printing = printing;
    o.classicLook = cs.classicLook;
    // The first slot and slot count depend on the row count, giving the zoom window or all rows.
    o.firstSlot = cs.shownFirst(rowCount);
    o.slotCount = cs.shownCount(rowCount);
    return o;
}

// Paints the single chart of `folder` as the chart state says.
void PaintSingle(QPainter& painter, const QRectF& rect, const ChartData& data, const ChartState& cs, bool printing,
                 ChartGeometry* chartOut, PieGeometry* pieOut)
{
    render::ChartPaintOptions o = OptionsOf(cs, data.rowCount(), printing);
    if (cs.kind == ChartKind::Composition) {
        // The pie breaks down previousKind, the kind of chart the composition was opened from.
        PieGeometry g = render::PaintPie(painter, rect, BuildComposition(data, cs.previousKind, cs.selectedRow, cs.accounts), o);
        if (pieOut) *pieOut = g;
        return;
    }
    ChartDescription d = BuildChart(data, cs.kind, cs.accounts);
    // A zoom in force replaces the value axis maximum.
    if (cs.zoomed) d.fixedMaximum = cs.zoomMaximum;
    ChartGeometry g = render::PaintChart(painter, rect, d, o);
    if (chartOut) *chartOut = g;
}

} // namespace

ChartPage::ChartPage(ChartSession& session, ChartSource source, int folder, AccountSpan accounts, QWidget* parent)
    : QWidget(parent), session_(session), source_(std::move(source)), folder_(folder), data_(std::make_shared<ChartData>())
{
    setObjectName(folder == 0 ? QStringLiteral("summary") : QStringLiteral("chart"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The paint event fills the whole rectangle white, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ChartState& cs = session_.chart;
    if (!summary()) {
        // Each chart folder shows its own kind and accounts; a zoom in force stays.
        cs.kind = KindOfFolder(folder);
        cs.previousKind = cs.kind;
        cs.accounts = accounts;
    }
    refreshData();
}

ChartPage::ChartPage(AppState& state, int folder, QWidget* parent)
    : ChartPage(ChartSessionOf(state), SourceOf(state), folder, SpanOfFolder(state, folder), parent)
{
}

void ChartPage::refreshData()
{
    std::shared_ptr<const ChartData> now = source_.data ? source_.data() : nullptr;
    if (!now || now == data_) return;
    data_ = std::move(now);
    ChartState& cs = session_.chart;
    // Clamped into 0 to rowCount - 1, or to 0 when there are no rows.
    cs.selectedRow = std::clamp(cs.selectedRow, 0, std::max(0, data().rowCount() - 1));
}

void ChartPage::paintEvent(QPaintEvent*)
{
    refreshData();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    ChartState& cs = session_.chart;
    // The geometries are cleared so that hit tests never use those of the other layout. Only the
    // layout painted below fills them in.
    chart_ = {};
    pie_ = {};
    if (summary()) {
        render::SummaryView view;
        view.composition = cs.kind == ChartKind::Composition;
        view.selectedRow = cs.selectedRow;
        view.options = OptionsOf(cs, data().rowCount(), false);
        view.markSelectedYear = true;
        summary_ = render::PaintSummary(painter, QRectF(rect()), data(), view);
    } else {
        PaintSingle(painter, QRectF(rect()), data(), cs, false, &chart_, &pie_);
        paintMarks(painter);
    }
    paintReadout(painter);
    paintTip(painter);
}

void ChartPage::paintMarks(QPainter& painter)
{
    // Zoom marks are drawn only on single charts; paintEvent does not call this for the Summary.
    if (!markStartShown_ && !zoomRectShown_) return;
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    double axisY = chart_.plotBottom;
    if (zoomRectShown_) {
        // The rectangle spans the two marks' x positions, from the end mark's height down to the
        // axis.
        painter.drawRect(QRectF(QPointF(std::min(markStart_.x(), markEnd_.x()), markEnd_.y()),
                                QPointF(std::max(markStart_.x(), markEnd_.x()), axisY)));
    } else {
        // With only the start mark set, two lines meet at it: one up from the axis and one from
        // the plot's left edge.
        painter.drawLine(QPointF(markStart_.x(), axisY), markStart_);
        painter.drawLine(markStart_, QPointF(chart_.plotLeft, markStart_.y()));
    }
}

void ChartPage::paintTip(QPainter& painter)
{
    if (tip_.isEmpty()) return;
    // A bold serif face on the button colour, framed, its height the chart line height less 4.
    QFontMetricsF chartFm(font());
    double lineHeight = summary() ? pie_.lineHeight : (pie_.valid ? pie_.lineHeight : 0);
    // Falls back to the font height plus 4 when no positive pie line height is known.
    if (lineHeight <= 0) lineHeight = chartFm.height() + 4;
    QFont tipFont(QStringLiteral("Times"));
    tipFont.setStyleHint(QFont::Serif);
    tipFont.setBold(true);
    // The pixel size is never below 8.
    tipFont.setPixelSize(std::max(8, static_cast<int>(lineHeight - 4)));
    QFontMetricsF fm(tipFont);
    double w = 0;
    for (const QString& l : tip_) w = std::max(w, fm.horizontalAdvance(l));
    w += 8;
    double h = fm.height() * tip_.size() + 4;
    QPointF topLeft;
    switch (tipKind_) {
    // A value tip sits left of and below the pointer, a legend tip right and below, and a slice
    // tip right and raised by lineHeight - 3.
    case TipKind::Value: topLeft = QPointF(tipAnchor_.x() + 1 - w, tipAnchor_.y() + 1); break;
    case TipKind::Legend: topLeft = QPointF(tipAnchor_.x() + 1, tipAnchor_.y() + 1); break;
    case TipKind::Slice: topLeft = QPointF(tipAnchor_.x() + 1, tipAnchor_.y() - (lineHeight - 3)); break;
    }
    // Kept inside the window.
    topLeft.setX(std::clamp(topLeft.x(), 0.0, std::max(0.0, width() - w)));
    topLeft.setY(std::clamp(topLeft.y(), 0.0, std::max(0.0, height() - h)));
    QRectF box(topLeft, QSizeF(w, h));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRect(box);
    painter.setFont(tipFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int i = 0; i < tip_.size(); ++i)
        painter.drawText(QRectF(box.left() + 4, box.top() + 2 + i * fm.height(), w - 8, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, tip_[i]);
}

void ChartPage::updateHover(QPointF p)
{
    // Classifies the pointer from the last painted geometry. In the Summary it also records the
    // quadrant the pointer is over.
    hover_ = Elsewhere;
    ChartSession& session = session_;
    ChartState& cs = session.chart;
    bool onSomething = false;
    if (!summary()) {
        if (cs.kind != ChartKind::Composition) {
            if (InPlot(chart_, p.x(), p.y())) {
                hover_ = OnPlot;
                onSomething = true;
            }
        } else if (pie_.valid) {
            double dx = p.x() - pie_.centreX, dy = p.y() - pie_.centreY;
            // The legend's hit area is shifted 4 pixels to the right of its recorded edges.
            if (p.x() > pie_.legendLeft + 4 && p.x() < pie_.legendRight + 4 && p.y() > pie_.legendTop
                && p.y() < pie_.legendBottom) {
                hover_ = OnPieLegend;
                onSomething = true;
            } else if (p.x() > pie_.centreX - pie_.radius && p.y() > 0 && std::sqrt(dx * dx + dy * dy) < pie_.radius) {
                hover_ = OnPie;
                onSomething = true;
            }
        }
    } else if (cs.kind != ChartKind::Composition) {
        for (int q = 0; q < 3; ++q) {
            if (InPlot(summary_.charts[static_cast<std::size_t>(q)], p.x(), p.y())) {
                // Quadrants 1 to 3 are the Summary's three charts; the quadrant set here drives
                // the readout, clicks and arrow keys.
                session.pointerQuadrant = q + 1;
                hover_ = OnPlot;
                onSomething = true;
                break;
            }
        }
    } else {
        for (int q = 0; q < 3; ++q) {
            const PieGeometry& pie = summary_.pies[static_cast<std::size_t>(q)];
            if (!pie.valid) continue;
            double dx = p.x() - pie.centreX, dy = p.y() - pie.centreY;
            if (std::fabs(dx) <= pie.radius && std::fabs(dy) <= pie.radius && std::sqrt(dx * dx + dy * dy) < pie.radius) {
                session.pointerQuadrant = q + 1;
                // Quadrant 1 is net worth, 2 incoming and 3 outgoing, the same order as
                // currentPie.
                cs.previousKind = q == 0 ? ChartKind::NetWorth : q == 1 ? ChartKind::Incoming : ChartKind::Outgoing;
                hover_ = OnPie;
                onSomething = true;
                break;
            }
        }
    }
    setCursor(onSomething ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ChartPage::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->position();
    // While printing, the pointer position is kept but the hover, readout and focus are not
    // updated.
    if (source_.printing()) return;
    updateHover(pointer_);
    updateReadout(pointer_);
    // Over a chart of the Summary the arrow keys walk its years: the keyboard comes along.
    if (summary() && hover_ == OnPlot && !hasFocus() && isActiveWindow()) setFocus(Qt::MouseFocusReason);
}

void ChartPage::leaveEvent(QEvent* event)
{
    // Clears and repaints only when a readout is shown.
    if (readout_.slot >= 0) {
        readout_ = {};
        readoutQuadrant_ = 0;
        update();
    }
    QWidget::leaveEvent(event);
}

void ChartPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The Summary's arrow keys move between its charts and years, not between the folders.
    if (summary()) setFocus(Qt::OtherFocusReason);
}

const ChartGeometry* ChartPage::plotOf(int quadrant) const
{
    // A single chart has one plot, so the quadrant is ignored.
    if (!summary()) return &chart_;
    if (quadrant < 1 || quadrant > 3) return nullptr;
    return &summary_.charts[static_cast<std::size_t>(quadrant - 1)];
}

int ChartPage::rowAt(const ChartGeometry& g, double x) const
{
    const int rows = data().rowCount();
    // For example, with the first shown row at 10 and the nearest slot at 3, the result is row 13,
    // clamped into the rows present.
    return std::clamp(session_.chart.shownFirst(rows) + NearestSlotAtX(g, x), 0, std::max(0, rows - 1));
}

void ChartPage::updateReadout(QPointF p)
{
    const ChartState& cs = session_.chart;
    ChartReadout now;
    int quadrant = 0;
    if (hover_ == OnPlot && cs.kind != ChartKind::Composition) {
        // In the Summary, the quadrant was set by updateHover just before this call.
        quadrant = summary() ? session_.pointerQuadrant : 0;
        const ChartGeometry* g = plotOf(quadrant);
        if (g && g->valid) {
            ChartKind kind = summary() ? summary_.kinds[static_cast<std::size_t>(quadrant - 1)] : cs.kind;
            ChartDescription d = BuildChart(data(), kind, summary() ? AccountSpan{} : cs.accounts);
            if (summary()) d.title = SummaryTitle(kind);
            // Slots are counted from the first shown row, so slot is an absolute row index.
            int slot = cs.shownFirst(data().rowCount()) + NearestSlotAtX(*g, p.x());
            now = ReadoutAt(d, slot, data().ageText(slot));
            if (kind == ChartKind::NetWorth) AddUpNetWorth(now, data(), slot);
            else AddUpFlows(now, data(), slot, kind);
            // In the colours the lines are drawn in.
            for (ReadoutLine& line : now.lines) line.colour = DrawnColour(line.colour, cs.classicLook);
        }
    }
    // Skips the repaint only when no readout was shown before and none is shown now.
    if (now.slot == readout_.slot && quadrant == readoutQuadrant_ && now.slot < 0) return;
    readout_ = std::move(now);
    readoutQuadrant_ = readout_.slot >= 0 ? quadrant : 0;
    update();
}

void ChartPage::paintReadout(QPainter& painter)
{
    if (readout_.slot < 0) return;
    const ChartGeometry* g = plotOf(readoutQuadrant_);
    if (!g || !g->valid) return;
    // The readout's position within the visible window of slots.
    const int shown = readout_.slot - session_.chart.shownFirst(data().rowCount());
    QRectF bounds = summary() && readoutQuadrant_ >= 1 ? summary_.quadrants[static_cast<std::size_t>(readoutQuadrant_ - 1)]
                                                       : QRectF(rect());
    // While a button holds a value tip, the tip speaks for the pointer: the crosshair alone. In
    // the Summary the selected year's marker is the crosshair's line.
    const bool line = !(summary() && readout_.slot == session_.chart.selectedRow);
    QFont text = font();
    if (summary()) {
        // A quadrant is small: the readout takes a little more than the chart's own text size.
        const double chartText = render::ChartFontPixelSize(painter, bounds, OptionsOf(session_.chart, data().rowCount(), false));
        // The size is 1.2 times the chart's text size, but no more than the widget font's size and
        // no less than 9; for example, chart text 10 and font 13 give 12.
        text.setPixelSize(std::max(9, static_cast<int>(std::min(chartText * 1.2, QFontInfo(font()).pixelSize() * 1.0))));
    }
    render::PaintReadout(painter, *g, shown, readout_, pointer_.y(), bounds, text, tip_.isEmpty(), line);
}

PieDescription ChartPage::currentPie(int quadrant) const
{
    const ChartState& cs = session_.chart;
    if (summary()) {
        // Quadrant 1 is net worth, 2 incoming and anything else outgoing.
        ChartKind kind = quadrant == 1 ? ChartKind::NetWorth : quadrant == 2 ? ChartKind::Incoming : ChartKind::Outgoing;
        return BuildComposition(data(), kind, cs.selectedRow);
    }
    return BuildComposition(data(), cs.previousKind, cs.selectedRow, cs.accounts);
}

void ChartPage::showValueTip(QPointF p, float value)
{
    tip_ = QStringList{TipMoney(value)};
    tipKind_ = TipKind::Value;
    tipAnchor_ = p;
    update();
}

void ChartPage::showPartTip(QPointF p, const PieGeometry& pie, const PieDescription& parts, bool legend)
{
    // The cumulative sums locate the slice under the pointer.
    std::vector<float> sums = PieCumulativeSums(parts.values);
    int count = static_cast<int>(parts.values.size());
    if (legend) {
        int part = LegendPartAt(pie, count, p.y());
        // Parts are numbered from 1; 0 means no part is under the pointer, and then the tip is
        // left as it is.
        if (part == 0) return;
        // The part's own amount: a part below zero has no slice, yet its line names what it is.
        tip_ = QStringList{QString::fromStdString(PartAmountText(parts.values[static_cast<std::size_t>(part - 1)]))};
        tipKind_ = TipKind::Legend;
    } else {
        int part = SliceAt(pie, sums, p.x(), p.y());
        if (part == 0) return;
        tip_ = QStringList{render::QtFromText8(parts.names[static_cast<std::size_t>(part - 1)]),
                           QString::fromStdString(PartAmountText(parts.values[static_cast<std::size_t>(part - 1)]))};
        tipKind_ = TipKind::Slice;
    }
    tipAnchor_ = p;
    update();
}

void ChartPage::pressSingle(QPointF p, bool left, bool shift)
{
    ChartState& cs = session_.chart;
    if (hover_ == OnPlot && cs.kind != ChartKind::Composition) {
        // Any press on the plot selects the year under the pointer, before any zoom marking or
        // tip.
        cs.selectedRow = rowAt(chart_, p.x());
        // Zoom marks apply only to line charts and to the incoming and outgoing chart.
        bool zoomable = cs.style == ChartStyle::Line || cs.kind == ChartKind::IncomingOutgoing;
        float value = ValueAtY(chart_, p.y());
        if (left && shift && zoomable) {
            MarkStep step = SetZoomMark(cs, data().ageOfRow(cs.selectedRow), value);
            // The mark stands on the year it took.
            QPointF at(SlotYearX(chart_, cs.selectedRow - cs.shownFirst(data().rowCount())), p.y());
            // A start mark shows alone, and an end mark turns the marks into the zoom rectangle.
            // Any other step clears both.
            if (step == MarkStep::StartSet) {
                markStart_ = at;
                markStartShown_ = true;
            } else if (step == MarkStep::EndSet) {
                markEnd_ = at;
                markStartShown_ = false;
                zoomRectShown_ = true;
            } else {
                markStartShown_ = false;
                zoomRectShown_ = false;
            }
            update();
            return;
        }
        showValueTip(p, value);
        return;
    }
    // Passing quadrant 0 makes currentPie take the single-chart pie, which uses the session's
    // accounts.
    if (hover_ == OnPie) showPartTip(p, pie_, currentPie(0), false);
    else if (hover_ == OnPieLegend) showPartTip(p, pie_, currentPie(0), true);
}

void ChartPage::pressSummary(QPointF p)
{
    ChartSession& session = session_;
    ChartState& cs = session.chart;
    int q = session.pointerQuadrant;
    // A press outside the three charts does nothing.
    if (q < 1 || q > 3) return;
    if (hover_ == OnPlot) {
        const ChartGeometry& g = summary_.charts[static_cast<std::size_t>(q - 1)];
        cs.selectedRow = rowAt(g, p.x());
        showValueTip(p, ValueAtY(g, p.y()));
    } else if (hover_ == OnPie) {
        showPartTip(p, summary_.pies[static_cast<std::size_t>(q - 1)], currentPie(q), false);
    }
}

void ChartPage::mousePressEvent(QMouseEvent* event)
{
    if (source_.printing()) return;
    QPointF p = event->position();
    pointer_ = p;
    setFocus(Qt::MouseFocusReason);
    updateHover(p);
    bool left = event->button() == Qt::LeftButton;
    bool right = event->button() == Qt::RightButton;
    bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!left && !right) return;
    ChartState& cs = session_.chart;
    // Shift with the right button applies the marked zoom, on single charts only. When the zoom
    // shows fewer than 3 years, any other style switches to line.
    if (right && shift) {
        if (summary()) return;
        ApplyZoom(cs, data());
        markStartShown_ = false;
        zoomRectShown_ = false;
        if (cs.style != ChartStyle::Line && cs.zoomed && cs.shownCount(data().rowCount()) < 3) cs.style = ChartStyle::Line;
        update();
        return;
    }
    // Nothing to point at in the three-dimensional bars, unless the pie is shown.
    if (cs.style == ChartStyle::Bar3D && cs.kind != ChartKind::Composition) return;
    if (summary()) pressSummary(p);
    else pressSingle(p, left, shift);
}

void ChartPage::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with Shift held keeps the tip on show.
    if (event->modifiers() & Qt::ShiftModifier) return; // a tip stays until a release without Shift
    if (source_.printing()) return;
    // A right double-click sets this flag, so the release that follows leaves the new style's view
    // alone.
    if (ignoreNextRelease_) {
        ignoreNextRelease_ = false;
        return;
    }
    if (!tip_.isEmpty()) {
        tip_.clear();
        setCursor(Qt::ArrowCursor);
        update();
    }
}

void ChartPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (source_.printing()) return;
    QPointF p = event->position();
    ChartSession& session = session_;
    ChartState& cs = session.chart;
    if (event->button() == Qt::RightButton) {
        ignoreNextRelease_ = true;
        tip_.clear();
        CycleStyle(cs, data().rowCount());
        update();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    tip_.clear();
    if (!summary()) {
        bool onPlot = cs.kind != ChartKind::Composition && StrictlyInPlot(chart_, p.x(), p.y());
        // Toggles the composition at the year under the pointer, counting the plot only when the
        // pointer is strictly inside it.
        ToggleComposition(cs, onPlot, rowAt(chart_, p.x()));
    } else if (cs.kind != ChartKind::Composition) {
        for (int q = 0; q < 3; ++q) {
            const ChartGeometry& g = summary_.charts[static_cast<std::size_t>(q)];
            if (!StrictlyInPlot(g, p.x(), p.y())) continue;
            // A double-click on a Summary chart opens the net worth composition at that year.
            cs.previousKind = ChartKind::NetWorth;
            cs.kind = ChartKind::Composition;
            cs.selectedRow = rowAt(g, p.x());
            session.pointerQuadrant = q + 1;
            break;
        }
    } else {
        // A double-click on the Summary's pies returns it to the charts.
        cs.kind = ChartKind::NetWorth;
        cs.previousKind = ChartKind::NetWorth;
    }
    readout_ = {};
    readoutQuadrant_ = 0;
    setCursor(Qt::ArrowCursor);
    update();
}

void ChartPage::summaryArrow(int key)
{
    ChartSession& session = session_;
    ChartState& cs = session.chart;
    const int rows = data().rowCount();
    const int first = cs.shownFirst(rows);
    int q = session.pointerQuadrant;
    // Without a valid quadrant, the keys start from quadrant 1.
    if (q < 1 || q > 3) q = 1;
    const ChartGeometry& g = summary_.charts[static_cast<std::size_t>(q - 1)];
    QPointF p = pointer_;
    const bool composition = cs.kind == ChartKind::Composition;
    // When the pointer is off the chart, the keys start from the selected year, halfway up the
    // plot.
    if (!composition && g.valid && !InPlot(g, p.x(), p.y())) {
        // The keyboard starts where the selected year stands, halfway up the chart.
        int slot = std::clamp(cs.selectedRow - first, 0, std::max(0, g.slotCount - 1));
        p = QPointF(SlotYearX(g, slot), g.plotBottom - g.plotHeight / 2);
        cs.selectedRow = first + slot;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        if (composition || !g.valid) return;
        const int slot = NearestSlotAtX(g, p.x());
        const int under = first + slot;
        const int candidate = key == Qt::Key_Right ? under + 1 : under - 1;
        bool blocked;
        if (key == Qt::Key_Right) {
            int age = data().ageOfRow(candidate);
            // Moving right stops at the last visible slot, past the rows, at an age of 0, or past
            // the whole years of the end age.
            blocked = slot >= g.slotCount - 1 || candidate >= rows || age == 0
                || static_cast<float>(age) > std::trunc(data().endAge);
        } else {
            // Moving left stops at the first visible slot, before row 0, or before the whole years
            // of the start age.
            blocked = slot <= 0 || candidate < 0
                || static_cast<float>(data().ageOfRow(candidate)) < std::trunc(data().startAge);
        }
        const int to = blocked ? under : candidate;
        cs.selectedRow = std::clamp(to, 0, std::max(0, rows - 1));
        p.setX(SlotYearX(g, cs.selectedRow - first));
    } else {
        // Down goes 1 to 2, 2 to 3 and 3 to 1; up goes 1 to 3, 2 to 1 and 3 to 2. Index 0 is
        // unused.
        static const int down[] = {0, 2, 3, 1};
        static const int up[] = {0, 3, 1, 2};
        int to = key == Qt::Key_Down ? down[q] : up[q];
        // The same year and height in the other chart, whose plot may sit a little differently
        // (its value labels are of another width).
        const ChartGeometry& t = summary_.charts[static_cast<std::size_t>(to - 1)];
        if (!composition && t.valid && g.valid && g.plotHeight > 0) {
            // The pointer's height as a fraction of the plot, from 0 at the axis to 1 at the top.
            double height = (g.plotBottom - p.y()) / g.plotHeight;
            // The flow charts end a year before the net worth chart: past the other chart's last
            // year the pointer and the selected year move to that year.
            int slot = std::clamp(NearestSlotAtX(g, p.x()), 0, std::max(0, t.slotCount - 1));
            cs.selectedRow = std::clamp(first + slot, 0, std::max(0, rows - 1));
            p = QPointF(SlotYearX(t, slot), t.plotBottom - height * t.plotHeight);
        } else {
            // Without usable plots, the pointer keeps its place relative to its quadrant's corner.
            p += summary_.quadrants[static_cast<std::size_t>(to - 1)].topLeft()
                - summary_.quadrants[static_cast<std::size_t>(q - 1)].topLeft();
        }
        session.pointerQuadrant = to;
    }
    pointer_ = p;
    // The system cursor is moved only while the mouse is over this widget.
    if (underMouse()) QCursor::setPos(mapToGlobal(p.toPoint()));
    // The crosshair and its readout follow the keys.
    updateHover(p);
    updateReadout(p);
    update();
}

void ChartPage::keyPressEvent(QKeyEvent* event)
{
    ChartState& cs = session_.chart;
    int key = event->key();
    if (summary()) {
        // The arrow keys belong to the charts: walk the years, move between the charts.
        if ((key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Down)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            summaryArrow(key);
            return;
        }
        // Other keys are ignored in the Summary, so the parent receives them.
        event->ignore();
        return;
    }
    QString text = event->text();
    // A single-character key may switch a legend setting through LegendKey; only then is it
    // handled here.
    if (text.size() == 1 && LegendKey(cs, text[0].toLatin1())) {
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

void PaintPrinted(QPainter& painter, const QRectF& rect, const ChartData& data, const ChartState& cs, bool summary)
{
    painter.fillRect(rect, Qt::white);
    if (summary) {
        render::SummaryView view;
        // Summary printing uses the print layout and does not mark the selected year.
        view.printLayout = true;
        view.options = OptionsOf(cs, data.rowCount(), true);
        render::PaintSummary(painter, rect, data, view);
        return;
    }
    PaintSingle(painter, rect, data, cs, true, nullptr, nullptr);
}

} // namespace

void ChartPage::paintPrinted(QPainter& painter, const QRectF& rect) const
{
    PaintPrinted(painter, rect, data(), session_.chart, summary());
}

void PaintChartForPrint(QPainter& painter, const QRectF& rect, AppState& state, int folder)
{
    // Builds the data fresh from the last run instead of through a page's cached source, and uses
    // the session's current chart state.
    PaintPrinted(painter, rect, DataOf(state), ChartSessionOf(state).chart, folder == SummaryFolder);
}

} // namespace tv::app
