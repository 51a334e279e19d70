#include "app/calculators/CalculatorWindows.h"

namespace tv::app {

void ShowMortgageSchedule(QWidget*, AppState&, const ScenarioEvent&) {}
void OpenAcceleratedAnalysis(QWidget*, AppState&, const ScenarioEvent&) {}
std::optional<int> OpenRefinanceAnalysis(QWidget*, AppState&, ScenarioEvent&, int) { return std::nullopt; }
std::optional<QString> OpenEffectiveRateFor(QWidget*, AppState&) { return std::nullopt; }

} // namespace tv::app
