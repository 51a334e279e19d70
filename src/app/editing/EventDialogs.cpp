#include "app/editing/EventDialogs.h"

namespace tv::app {

bool AddEventOfKind(QWidget* parent, AppState& state, int kind, const ScenarioEvent* preset)
{
    (void)parent;
    (void)state;
    (void)kind;
    (void)preset;
    return false;
}

bool EditEventAt(QWidget* parent, AppState& state, int eventIndex)
{
    (void)parent;
    (void)state;
    (void)eventIndex;
    return false;
}

} // namespace tv::app
