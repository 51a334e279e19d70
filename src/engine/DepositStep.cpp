// A deposit's year: its amount (taxed first when it is taxable income) into its account.
#include "engine/EventSupport.h"

namespace tv {

void Engine::depositStep(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    std::uint16_t& state = ev::state(ev);
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    if (ev.oneTime == 0) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (wholeStart >= whole) {
        state = 2;
    }
    if (currentAge > ev.endAge && !(ev.oneTime != 0 && whole == wholeStart)) return;
    Account* a = accountById(ev.account);
    if (!a) {
        // Deposited nowhere: nothing is counted, and the red flags say which deposit to mend.
        if (projected()) flagMissingAccount(index, false, true);
        return;
    }
    keepEventRecord(index, ev.currentAmount);
    float amount = YearAmount(ev, inflationRate, firstYearFraction);
    float tax = 0;
    const bool taxed = ev::depositTaxed(ev);
    if (taxed) {
        tax = static_cast<float>(taxRate * 0.01 * amount);
        flows.depositTaxes += tax;
        amount = static_cast<float>((1.0 - taxRate * 0.01) * amount);
    }
    flows.totalIncoming += amount;
    flows.deposits += amount;
    if (projected()) {
        a->balance += amount;
        kindTotal(a->kind) += amount;
    }
    keepIncoming(a, amount);
    if (taxed) journal.taxedDeposit(index, desc, amount, a, tax);
    else journal.deposit(index, desc, amount, a);
}

} // namespace tv
