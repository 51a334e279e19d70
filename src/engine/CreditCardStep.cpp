// A credit card's year: month by month the charges are added and the payment made until the
// balance is paid; at the end age the rest is paid off. Cards are never sold.
#include "engine/EventSupport.h"

namespace tv {

void Engine::creditCardStep(int index, const char* desc)
{
    ScenarioEvent& ev = s.events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    std::uint16_t& paidOff = ev::paidOff(ev);
    if (currentAge < ev.endAge && paidOff == 0 && ev.currentAmount > 0.0f) {
        float paid = 0;
        const int months = static_cast<int>(12.0 * fraction);
        for (int m = 0; m < months; ++m) {
            ev.currentAmount += ev::monthlyCharges(ev);
            const float balance = ev.currentAmount;
            const float interest = static_cast<float>(balance * ev.rate * (1.0 / 365.0) * 30.0 * 0.01);
            if (balance - ev.payment < ev.payment) {
                flows.interestPaid += interest;
                paid += balance;
                flows.withdrawals += balance;
                liabilities -= balance;
                ev.currentAmount = 0;
                break;
            }
            const float part = ev.payment - interest;
            ev.currentAmount -= part;
            flows.interestPaid += interest;
            liabilities -= part;
            paid += ev.payment;
            flows.withdrawals += ev.payment;
        }
        journal.cardPayments(index, desc, paid);
        if (paid > 0.0f) payForEvent(index, paid);
    }
    if (ev.endAge <= currentAge && paidOff == 0) {
        paidOff = 1;
        if (ev.currentAmount > 0.0f) {
            const float balance = ev.currentAmount;
            journal.cardPaidOff(index, desc, balance);
            liabilities -= balance;
            flows.withdrawals += balance;
            ev.currentAmount = 0;
            payForEvent(index, balance);
        }
    }
}

} // namespace tv
