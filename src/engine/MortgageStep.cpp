// What sets a mortgage apart from a loan: the property bought (its down payment and closing
// costs) and its yearly property taxes.
#include "engine/EventSupport.h"
#include "engine/MoneyText.h"

namespace tv {

void Engine::startMortgage(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const float down = ev::downPayment(ev);
    liabilities += ev.amount - down;
    totals.asset += ev.amount - down;
    if (down > 0.0f) {
        if (ev.account == 0) {
            if (journaling()) line(index, "  %s - Withdraw %s for down payment", desc, Money11(down).c_str());
            totals.equity += down;
            payForEvent(index, down);
        } else {
            if (journaling()) line(index, "  %s - %s to equity.", desc, Money11(down).c_str());
            totals.equity += down;
        }
    }
    if (ev.closingCosts > 0.0f) {
        if (journaling()) line(index, "  %s - Withdraw %s for closing costs", desc, Money11(ev.closingCosts).c_str());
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
    if (ev.applyInflation != 0)
        for (int y = WholeEventAge(ev.startAge); y < wholeAge(); ++y) tax = static_cast<float>(tax * (1.0 + inflationRate * 0.01));
    if (journaling()) line(index, "  Withdraw %s for property taxes", Money11(tax).c_str());
    flows.propertyTaxes += tax;
    flows.taxes += tax;
    payForEvent(index, tax);
}

} // namespace tv
