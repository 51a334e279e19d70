// A deposit's year: its amount (taxed first when it is taxable income) into its account.
#include "engine/EventSupport.h"

namespace tv {

void Engine::depositStep(int index, const char* desc)
{
    RunEvent& ev = event(index);
    const plan::Deposit& d = ev.as<plan::Deposit>();
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    if (!d.growth.oneTime) {
        if (ev.endAge <= currentAge) ev.state = 2;
    } else if (wholeStart >= whole) {
        ev.state = 2;
    }
    if (currentAge > ev.endAge && !(d.growth.oneTime && whole == wholeStart)) return;
    RunAccount* a = accountById(d.account);
    if (!a) {
        // Deposited nowhere: nothing is counted, and the red flags say which deposit to mend.
        if (projected()) flagMissingAccount(index, false, true);
        return;
    }
    keepEventRecord(index, ev.current);
    float amount = YearAmount(ev, d.growth, inflationRate, firstYearFraction);
    float tax = 0;
    if (d.taxed) {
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
    if (d.taxed) journal.taxedDeposit(index, desc, amount, a, tax);
    else journal.deposit(index, desc, amount, a);
}

} // namespace tv
