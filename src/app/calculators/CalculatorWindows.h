// The calculator windows other parts of the program open: the mortgage event dialog shows the
// schedule of the mortgage being entered and hands it to the accelerated payment and refinance
// analyses; the account dialogs hand their rate field to the effective rate calculator.
#pragma once

#include "model/PlanEvents.h"

#include <QString>

#include <optional>

class QWidget;

namespace tv::app {

class AppState;

// The "Mortgage Schedule" window of the mortgage being entered (modal, OK and Print).
void ShowMortgageSchedule(QWidget* parent, AppState& state, const plan::Event& mortgage);

// The accelerated payment analysis filled from the mortgage being entered.
void OpenAcceleratedAnalysis(QWidget* parent, AppState& state, const plan::Event& mortgage);

// The refinance analysis filled from the mortgage being entered, which stands at `mortgageIndex`
// of the event table. When the user presses "Create This Refinance Event" the refinanced
// mortgage is added after the last event (the true count is used while an event is edited in
// place), the mortgage at `mortgageIndex` and `mortgage` itself are given the age at refinancing
// as their sale age, the scenario is marked edited, and the new event's index comes back: the
// mortgage dialog then closes as cancelled and the shell reopens it on that event. Nothing comes
// back when the analysis was closed otherwise.
std::optional<int> OpenRefinanceAnalysis(QWidget* parent, AppState& state, plan::Event& mortgage,
                                         int mortgageIndex);

// The effective rate calculator with a receiver: the rate text the user took over with "Use This
// Effective Yearly Rate" ("%-8.4f"), or nothing when it was closed without.
std::optional<QString> OpenEffectiveRateFor(QWidget* parent, AppState& state);

// Hands the account dialogs' "Calculate Effective Yearly Rate" to the effective rate calculator.
void InstallCalculatorLinks(AppState& state);

} // namespace tv::app
