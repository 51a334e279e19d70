// Moving money between two accounts.
#include "engine/EventSupport.h"

namespace tv {

// A lump transfer is one made once only, or one that moves all funds. A lump is marked done (state
// 2) up to its start age. A recurring transfer is marked done once its end age is reached, yet it
// still moves money that year.
void Engine::transferStep(int index)
{
    RunEvent& ev = event(index);
    const plan::Transfer& tr = ev.as<plan::Transfer>();
    const bool lump = tr.growth.oneTime || tr.allFunds;
    if (!lump) {
        if (ev.endAge <= currentAge) ev.state = 2;
    } else if (currentAge <= ev.startAge) {
        ev.state = 2;
    }
    // A lump still runs in the whole year of its start age, even when the current age is past its
    // end age.
    if (currentAge > ev.endAge && !(lump && wholeAge() == WholeEventAge(ev.startAge))) return;
    if (tr.allFunds) transferFunds(index, 0);
    else transferFunds(index, YearAmount(ev, tr.growth, inflationRate, firstYearFraction));
}

void Engine::transferFunds(int index, float amount)
{
    if (currentAge < projectionStartAge) return;
    const RunEvent& ev = event(index);
    const plan::Transfer& tr = ev.as<plan::Transfer>();
    RunAccount* from = accountById(tr.from);
    RunAccount* to = accountById(tr.to);
    if (!from || !to) {
        flagMissingAccount(index, !from, !to);
        return;
    }
    float moved = amount;
    float shortfall = 0;
    // Moving all funds ignores `amount` and empties the source. Otherwise an overdraw moves only
    // what is there: with a balance of 300 and an amount of 500, 300 moves and the shortfall is
    // 200.
    if (tr.allFunds) {
        moved = from->balance;
    } else if (from->balance - amount < 0.0f) {
        shortfall = amount - from->balance;
        moved = from->balance;
    }
    // Money leaving retirement money is taxed at taxRate percent of what moved. At a rate of 20
    // with 300 moved, that adds 60.
    if (from->kind == KindRetirement && to->kind != KindRetirement) {
        const float tax = static_cast<float>(taxRate * 0.01 * moved);
        flows.taxes += tax;
        flows.withdrawalTaxes += tax;
    }
    from->balance -= moved;
    to->balance += moved;
    kindTotal(from->kind) -= moved;
    kindTotal(to->kind) += moved;
    // A shortfall is counted even when no journal is written. The age of the first failure is
    // kept.
    if (!journaling()) {
        if (shortfall > 0.0f) {
            if (res.redFlags.transferFailures == 0) res.redFlags.transferFailureAge = wholeAge();
            ++res.redFlags.transferFailures;
        }
        return;
    }
    const std::string& desc = ev.description();
    journal.transfer(index, desc, moved, *from, *to);
    if (shortfall > 0.0f) {
        journal.transferShort(index, desc, *from, shortfall);
        if (res.redFlags.transferFailures == 0) res.redFlags.transferFailureAge = wholeAge();
        ++res.redFlags.transferFailures;
    }
}

} // namespace tv
