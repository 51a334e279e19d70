// The windows the mortgage dialog opens that belong to the calculators: the amortisation
// schedule, the refinance analysis and the accelerated-payment analysis. The calculators install
// them; without them the schedule is a plain table and the analyses are not offered.
#pragma once

#include "model/Records.h"

#include <functional>

class QWidget;

namespace tv::app {

class EventDialog;

enum class RefinanceOutcome { NotApplied, Applied };

struct MortgageHooks {
    // The monthly schedule of the mortgage being entered.
    std::function<void(QWidget* parent, const ScenarioEvent& mortgage, float scenarioStartAge)> schedule;
    // The refinance calculator on this mortgage; Applied when it created the refinance event
    // (the mortgage dialog then closes as cancelled).
    std::function<RefinanceOutcome(QWidget* parent, const ScenarioEvent& mortgage)> refinance;
    // The accelerated-payment calculator on this mortgage (its years are those still to run).
    std::function<void(QWidget* parent, const ScenarioEvent& mortgage)> accelerated;
};

MortgageHooks& MortgageAnalysisHooks();

// A read-only table of the mortgage's yearly schedule.
void ShowPlainMortgageSchedule(QWidget* parent, const ScenarioEvent& mortgage, float scenarioStartAge);

// True when `dialog` is a mortgage dialog closed because a refinancing was applied.
bool MortgageRefinanced(const EventDialog* dialog);

} // namespace tv::app
