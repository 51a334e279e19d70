// What sets a mortgage apart from a loan: the property bought (its down payment and closing
// costs) and its yearly property taxes.
#include "engine/EventSupport.h"

namespace tv {

void Engine::startMortgage(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const float down = ev::downPayment(ev);
    liabilities += ev.amount - down;
    totals.asset += ev.amount - down;
    if (down > 0.0f) {
        if (ev.account == 0) {
            journal.downPayment(index, desc, down);
            totals.equity += down;
            payForEvent(index, down);
        } else {
            journal.downPaymentToEquity(index, desc, down);
            totals.equity += down;
        }
    }
    if (ev.closingCosts > 0.0f) {
        journal.closingCosts(index, desc, ev.closingCosts);
        flows.closingCosts += ev.closingCosts;
        payForEvent(index, ev.closingCosts);
    }
}

void Engine::payPropertyTaxes(int index)
{
    const ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    // A sold property pays no more taxes; a tax under 1 a year is none.
    if (sold[static_cast<std::size_t>(index)] || !(static_cast<float>(ev::propertyTax(ev) * fraction) >= 1.0f)) return;
    float tax = static_cast<float>(ev::propertyTax(ev) * fraction);
    if (ev.applyInflation != 0) {
        // The tax grows by the inflation of each year since the start. The grown tax is kept, so
        // that the next year multiplies once more instead of growing it from the start again;
        // a new base or inflation rate starts it over.
        PropertyTaxGrowth& g = propertyTaxGrowth[static_cast<std::size_t>(index)];
        const float base = tax;
        int y = WholeEventAge(ev.startAge);
        if (!ctx.market.empty()) {
            // With market rates each year has its own inflation: the tax grows by each past year's.
            if (g.valid && g.base == base && g.year >= y && g.year <= wholeAge()) {
                tax = g.tax;
                y = g.year;
            }
            for (; y < wholeAge(); ++y) tax = static_cast<float>(tax * (1.0 + inflationOfYear(y) * 0.01));
        } else {
            if (g.valid && g.base == base && g.inflation == inflationRate && g.year >= y && g.year <= wholeAge()) {
                tax = g.tax;
                y = g.year;
            }
            for (; y < wholeAge(); ++y) tax = static_cast<float>(tax * (1.0 + inflationRate * 0.01));
        }
        g = {true, base, inflationRate, y, tax};
    }
    journal.propertyTaxes(index, tax);
    flows.propertyTaxes += tax;
    flows.taxes += tax;
    payForEvent(index, tax);
}

} // namespace tv
