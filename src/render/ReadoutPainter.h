// The hover readout of a chart on screen: a crosshair through the year nearest to the pointer,
// a ring on each series' value there, and a box beside it with the age and the values in the
// series' colours.
#pragma once

#include "charts/ChartReadout.h"

#include <QFont>
#include <QRectF>

class QPainter;

namespace tv::render {

// Paints `readout` on the plot of `geometry` at shown slot `shownSlot` (nothing when it is not
// shown). The box is kept inside `bounds` and the painter's device, beside the crosshair at the
// pointer's height, in `font`; with `box` false only the crosshair and rings are drawn, with
// `line` false no line through the year (a marker already stands there).
void PaintReadout(QPainter& painter, const charts::ChartGeometry& geometry, int shownSlot,
                  const charts::ChartReadout& readout, double pointerY, const QRectF& bounds, const QFont& font,
                  bool box, bool line = true);

} // namespace tv::render
