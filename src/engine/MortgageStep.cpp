// What sets a mortgage apart from a loan: the property bought (its down payment and closing
// costs) and its yearly property taxes.
#include "engine/EventSupport.h"

namespace tv {

void Engine::startMortgage(int index, const char* desc)
{
    const plan::Mortgage& m = event(index).as<plan::Mortgage>();
    const float down = m.downPayment;
    liabilities += m.price - down;
    totals.asset += m.price - down;
    if (down > 0.0f) {
        if (!m.keepDownPayment) {
            journal.downPayment(index, desc, down);
            totals.equity += down;
            payForEvent(index, down);
        } else {
            journal.downPaymentToEquity(index, desc, down);
            totals.equity += down;
        }
    }
    if (m.closingCosts > 0.0f) {
        journal.closingCosts(index, desc, m.closingCosts);
        flows.closingCosts += m.closingCosts;
        payForEvent(index, m.closingCosts);
    }
}

void Engine::payPropertyTaxes(int index)
{
    const RunEvent& ev = event(index);
    const plan::Mortgage& m = ev.as<plan::Mortgage>();
    const double fraction = firstYearFraction;
    // A sold property pays no more taxes; a tax under 1 a year is none.
    if (sold[static_cast<std::size_t>(index)] || !(static_cast<float>(m.propertyTax * fraction) >= 1.0f)) return;
    float tax = static_cast<float>(m.propertyTax * fraction);
    if (m.inflatePropertyTax) {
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
