// The windows the mortgage dialog opens that belong to the calculators: the amortisation
// schedule, the refinance analysis and the accelerated-payment analysis. The calculators install
// them; without them the schedule is a plain table and the analyses are not offered.
#pragma once

#include "model/PlanEvents.h"

#include <functional>
#include <optional>

class QWidget;

namespace tv::app {

class EventDialog;

struct MortgageHooks {
    // The monthly schedule of the mortgage being entered.
    std::function<void(QWidget* parent, const plan::Event& mortgage, float scenarioStartAge)> schedule;
    // The refinance calculator on the mortgage at `index` of the event table; the index of the
    // refinance event it created, if it did (the mortgage dialog then closes as cancelled and is
    // opened again on that event).
    std::function<std::optional<int>(QWidget* parent, plan::Event& mortgage, int index)> refinance;
    // The accelerated-payment calculator on this mortgage (its whole term: the calculator works
    // out the years still to run at the plan's start).
    std::function<void(QWidget* parent, const plan::Event& mortgage)> accelerated;
};

MortgageHooks& MortgageAnalysisHooks();

// A read-only table of the mortgage's yearly schedule.
void ShowPlainMortgageSchedule(QWidget* parent, const plan::Event& mortgage, float scenarioStartAge);

// The event to open next when `dialog` is a mortgage dialog closed because a refinancing was
// applied.
std::optional<int> MortgageRefinanced(const EventDialog* dialog);

} // namespace tv::app
