// A rate change: in the year it starts, an account's rate, the tax rate and the inflation rate
// take their new values; the event is then done.
#include "engine/EngineState.h"
#include "model/Text.h"

namespace tv {

void Engine::changeRates(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    journal.rateChanges(index, desc);
    if (Account* a = accountById(ev.account); a && a->rate != ev.rate) {
        a->rate = ev.rate;
        journal.newRate(index, GetText(a->name), ev.rate);
    }
    if (taxRate != ev::newTaxRate(ev)) {
        taxRate = ev::newTaxRate(ev);
        journal.newRate(index, "Tax Rate", taxRate);
    }
    // Years with market rates take their inflation from the market.
    if (ctx.market.empty() && inflationRate != ev::newInflationRate(ev)) {
        inflationRate = ev::newInflationRate(ev);
        journal.newRate(index, "Inflation Rate", inflationRate);
    }
    ev::state(ev) = 2;
}

} // namespace tv
