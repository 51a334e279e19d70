#include "app/calculators/CalculatorWindows.h"

#include "app/AppState.h"
#include "app/accounts/AccountDialog.h"
#include "app/calculators/CalcForm.h"
#include "app/calculators/MortgageDialogs.h"
#include "app/calculators/MortgageScheduleWindow.h"
#include "app/calculators/RateDialogs.h"
#include "app/calculators/RefinanceDialog.h"
#include "engine/MortgageSchedule.h"

#include <QPointer>

namespace tv::app {

void ShowMortgageSchedule(QWidget* parent, AppState& state, const ScenarioEvent& mortgage)
{
    const std::vector<MortgageScheduleRow> rows =
        fillMortgageSchedule(mortgage, state.scenario.initial.startAge);
    // The file the Print button pages comes first: without it there is no schedule.
    if (auto failure = writeMortgageScheduleFile(state.DataDirectory, rows)) {
        Tell(parent, *failure);
        return;
    }
    MortgageScheduleWindow window(state, rows, parent);
    window.exec();
}

void OpenAcceleratedAnalysis(QWidget* parent, AppState& state, const ScenarioEvent& mortgage)
{
    AcceleratedDialog dialog(state, &mortgage, parent);
    dialog.exec();
}

std::optional<int> OpenRefinanceAnalysis(QWidget* parent, AppState& state, ScenarioEvent& mortgage,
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

void InstallCalculatorLinks(AppState& state)
{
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
