/*
 * Derives list colours from AppState's preferences and display flags.
 */
#include "app/accounts/RowColours.h"

#include "app/AppState.h"

#include <algorithm>

namespace tv::app {

bool BandingOn(const AppState& state)
{
    return state.Preferences.colourBanding != 0;
}

QColor BandColour(const AppState& state)
{
    QColor band(212, 216, 226);
    if (state.Display.lighter) {
        // Lightening raises every channel by a third of the smallest headroom: 255 - 226 = 29 and
        // 29 / 3 = 9, giving (221, 225, 235), so no channel passes 255.
        const int headroom = 255 - std::max({band.red(), band.green(), band.blue()});
        const int raise = headroom / 3;
        band = QColor(band.red() + raise, band.green() + raise, band.blue() + raise);
    }
    // Both flags may be set; darkening is then applied after lightening.
    if (state.Display.darker) band = band.darker(115);
    return band;
}

QColor WarningColour()
{
    return QColor(220, 0, 0);
}

} // namespace tv::app
