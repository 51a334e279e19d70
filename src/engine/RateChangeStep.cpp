// A rate change: in the year it starts, an account's rate, the tax rate and the inflation rate
// take their new values; the event is then done.
#include "engine/EngineState.h"
#include "model/Text.h"

namespace tv {

void Engine::changeRates(int index, const char* desc)
{
    RunEvent& ev = event(index);
    const plan::RateChange& r = ev.as<plan::RateChange>();
    journal.rateChanges(index, desc);
    if (RunAccount* a = accountById(r.account); a && a->rate != r.accountRatePercent) {
        a->rate = r.accountRatePercent;
        journal.newRate(index, std::string(a->name), r.accountRatePercent);
    }
    if (taxRate != r.taxPercent) {
        taxRate = r.taxPercent;
        journal.newRate(index, "Tax Rate", taxRate);
    }
    // Years with market rates take their inflation from the market.
    if (ctx.market.empty() && inflationRate != r.inflationPercent) {
        inflationRate = r.inflationPercent;
        journal.newRate(index, "Inflation Rate", inflationRate);
    }
    ev.state = 2;
}

} // namespace tv
