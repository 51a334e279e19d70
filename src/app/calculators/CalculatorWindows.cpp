#include "app/calculators/CalculatorWindows.h"

#include "app/AppState.h"
#include "app/accounts/AccountDialog.h"
#include "app/calculators/CalcForm.h"
#include "app/calculators/MortgageDialogs.h"
#include "app/calculators/MortgageScheduleWindow.h"
#include "app/calculators/RateDialogs.h"
#include "app/calculators/RefinanceDialog.h"
#include "app/editing/EventDialogs.h"
#include "app/editing/MortgageHooks.h"
#include "engine/MortgageSchedule.h"
#include "model/PlanCodec.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv::app {

void ShowMortgageSchedule(QWidget* parent, AppState& state, const plan::Event& mortgage)
{
    const std::vector<MortgageScheduleRow> rows =
        fillMortgageSchedule(mortgage, state.scenario.initial.startAge);
    // The file the Print button pages comes first: without it there is no schedule.
    if (auto failure = writeMortgageScheduleFile(state.RunDirectory, rows)) {
        Tell(parent, *failure);
        return;
    }
    MortgageScheduleWindow window(state, rows, fillMortgageScheduleMonths(mortgage, state.scenario.initial.startAge),
                                  parent);
    window.exec();
}

void OpenAcceleratedAnalysis(QWidget* parent, AppState& state, const plan::Event& mortgage)
{
    AcceleratedDialog dialog(state, &mortgage, parent);
    dialog.exec();
}

std::optional<int> OpenRefinanceAnalysis(QWidget* parent, AppState& state, plan::Event& mortgage,
                                         int mortgageIndex)
{
    RefinanceDialog dialog(state, &mortgage, mortgageIndex, parent);
    dialog.exec();
    return dialog.createdEvent();
}

std::optional<QString> OpenEffectiveRateFor(QWidget* parent, AppState& state)
{
    EffectiveRateDialog dialog(state, true, parent);
    dialog.exec();
    return dialog.takenRate();
}

namespace {

// The mortgage in the plan that the mortgage dialog is editing: it works on a copy, so the
// record is found again by its kind, start age and description (or, failing that, its amounts).
int PlanIndexOf(const Scenario& s, const plan::Event& mortgage)
{
    const auto* wanted = std::get_if<plan::Mortgage>(&mortgage.detail);
    if (!wanted) return -1;
    const int count = std::clamp(s.eventCount, 0, MaxEvents);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const plan::Event e = plan::DecodeEvent(s.events[static_cast<std::size_t>(i)]);
            const auto* m = std::get_if<plan::Mortgage>(&e.detail);
            if (!m || e.startAge != mortgage.startAge) continue;
            const bool same = pass == 0 ? e.description == mortgage.description
                                        : (m->price == wanted->price && m->downPayment == wanted->downPayment);
            if (same) return i;
        }
    }
    return -1;
}

} // namespace

void InstallCalculatorLinks(AppState& state)
{
    QPointer<AppState> plan(&state);
    MortgageHooks& hooks = MortgageAnalysisHooks();
    hooks.schedule = [plan](QWidget* parent, const plan::Event& mortgage, float) {
        if (plan) ShowMortgageSchedule(parent, *plan, mortgage);
    };
    // The mortgage dialog hands over the whole term; the analysis works out itself the years
    // still to run at the plan's start.
    hooks.accelerated = [plan](QWidget* parent, const plan::Event& mortgage) {
        if (plan) OpenAcceleratedAnalysis(parent, *plan, mortgage);
    };
    // The mortgage dialog closes as cancelled when a refinance event was created and opens it.
    hooks.refinance = [plan](QWidget* parent, plan::Event& mortgage, int index) -> std::optional<int> {
        if (!plan) return std::nullopt;
        if (index < 0) index = PlanIndexOf(plan->scenario, mortgage);
        return OpenRefinanceAnalysis(parent, *plan, mortgage, index);
    };

    // The program's one state outlives every dialog; the guard is for tests that make several.
    QPointer<AppState> guard(&state);
    AccountDialog::rateCalculator() = [guard](QWidget* parent) -> std::optional<QString> {
        if (!guard) return std::nullopt;
        std::optional<QString> rate = OpenEffectiveRateFor(parent, *guard);
        if (rate) return rate->trimmed();
        return std::nullopt;
    };
}

} // namespace tv::app
