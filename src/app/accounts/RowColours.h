// Colours of the banded lists in the working folders.
#pragma once

#include <QColor>

namespace tv::app {

class AppState;

// Whether lists are drawn in alternating bands ("Use color banding on accounts and schedules").
bool BandingOn(const AppState& state);

// The colour of odd rows; even rows are white. "LIGHTER" lightens it, "DARKER" darkens it.
QColor BandColour(const AppState& state);

// The colour of an "x" that needs the user's attention.
QColor WarningColour();

} // namespace tv::app
