// A rate change: in the year it starts, an account's rate, the tax rate and the inflation rate
// take their new values; the event is then done.
#include "engine/EngineState.h"
#include "engine/MoneyText.h"
#include "model/Text.h"

namespace tv {

void Engine::changeRates(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    if (journaling()) line(index, "  %s - Rate Changes: ", desc);
    if (Account* a = accountById(ev.account); a && a->rate != ev.rate) {
        a->rate = ev.rate;
        writeLine(RateText("     " + GetText(a->name) + " = ", ev.rate).c_str(), index);
    }
    if (taxRate != ev::newTaxRate(ev)) {
        taxRate = ev::newTaxRate(ev);
        writeLine(RateText("     Tax Rate = ", taxRate).c_str(), index);
    }
    if (inflationRate != ev::newInflationRate(ev)) {
        inflationRate = ev::newInflationRate(ev);
        writeLine(RateText("     Inflation Rate = ", inflationRate).c_str(), index);
    }
    ev::state(ev) = 2;
}

} // namespace tv
