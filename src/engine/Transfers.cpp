// Moving money between two accounts.
#include "engine/EventSupport.h"

namespace tv {

void Engine::transferStep(int index)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    std::uint16_t& state = ev::state(ev);
    const bool lump = ev.oneTime != 0 || ev::transferAll(ev);
    if (!lump) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (currentAge <= ev.startAge) {
        state = 2;
    }
    if (currentAge > ev.endAge && !(lump && wholeAge() == WholeEventAge(ev.startAge))) return;
    if (ev::transferAll(ev)) transferFunds(index, 0);
    else transferFunds(index, YearAmount(ev, inflationRate, firstYearFraction));
}

void Engine::transferFunds(int index, float amount)
{
    if (currentAge < projectionStartAge) return;
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    Account* from = accountById(ev::transferSource(ev));
    Account* to = accountById(ev.account);
    if (!from || !to) {
        flagMissingAccount(index, !from, !to);
        return;
    }
    float moved = amount;
    float shortfall = 0;
    if (ev::transferAll(ev)) {
        moved = from->balance;
    } else if (from->balance - amount < 0.0f) {
        shortfall = amount - from->balance;
        moved = from->balance;
    }
    if (from->kind == KindRetirement && to->kind != KindRetirement) {
        const float tax = static_cast<float>(taxRate * 0.01 * moved);
        flows.taxes += tax;
        flows.withdrawalTaxes += tax;
    }
    from->balance -= moved;
    to->balance += moved;
    kindTotal(from->kind) -= moved;
    kindTotal(to->kind) += moved;
    if (!journaling()) {
        if (shortfall > 0.0f) {
            if (res.redFlags.transferFailures == 0) res.redFlags.transferFailureAge = wholeAge();
            ++res.redFlags.transferFailures;
        }
        return;
    }
    const std::string desc(FieldView(ev.description));
    journal.transfer(index, desc, moved, *from, *to);
    if (shortfall > 0.0f) {
        journal.transferShort(index, desc, *from, shortfall);
        if (res.redFlags.transferFailures == 0) res.redFlags.transferFailureAge = wholeAge();
        ++res.redFlags.transferFailures;
    }
}

} // namespace tv
