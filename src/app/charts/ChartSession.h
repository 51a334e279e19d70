// The chart window's state for the life of the main window: one per AppState, kept while the
// folders come and go, so a zoom set in one chart folder is still in force in the next.
#pragma once

#include "charts/ChartState.h"

namespace tv::app {

class AppState;

struct ChartSession {
    charts::ChartState chart;
    int pointerQuadrant = 0; // Summary: the chart quadrant (1..3) the pointer last entered
};

// The session of `state` (made on first use, owned by it).
ChartSession& ChartSessionOf(AppState& state);

// The main window showed `folder`: the summary, accounts, scenario and results folders drop the
// zoom; every folder but the summary forgets the pointer's quadrant.
void NoteFolderShown(AppState& state, int folder);

} // namespace tv::app
