// A credit card's year: month by month the purchases are added, a month's interest (the yearly
// rate / 12) is charged and the payment made until the balance is paid; at the end age the rest
// is paid off. Cards are never sold. The months and interest are those the card's dialog and the
// payoff calculator show, so the results pay what the event promised.
#include "engine/EventSupport.h"

#include <algorithm>

namespace tv {

void Engine::creditCardStep(int index, const char* desc)
{
    const auto i = static_cast<std::size_t>(index);
    RunEvent& ev = event(index);
    const plan::CreditCard& card = ev.as<plan::CreditCard>();
    double& balance = cardBalance[i];
    const double fraction = firstYearFraction;
    if (currentAge < ev.endAge && !ev.paidOff && balance > 0.0) {
        const double monthlyRate = static_cast<double>(card.ratePercent) * 0.01 / 12.0;
        const double payment = card.monthlyPayment;
        const double purchases = card.monthlyCharges;
        const CardYear year = WalkCardYear(balance, monthlyRate, payment, purchases, static_cast<int>(12.0 * fraction));
        const double paid = year.paid;
        const double interestSum = year.interest;
        const double owedChange = year.owedChange;
        ev.current = static_cast<float>(balance);
        flows.interestPaid += static_cast<float>(interestSum);
        flows.withdrawals += static_cast<float>(paid);
        liabilities += static_cast<float>(owedChange);
        journal.cardPayments(index, desc, static_cast<float>(paid));
        if (paid > 0.0) payForEvent(index, static_cast<float>(paid));
    }
    if (ev.endAge <= currentAge && !ev.paidOff) {
        ev.paidOff = true;
        if (balance > 0.0) {
            const float rest = static_cast<float>(balance);
            journal.cardPaidOff(index, desc, rest);
            liabilities -= rest;
            flows.withdrawals += rest;
            balance = 0;
            ev.current = 0;
            payForEvent(index, rest);
        }
    }
}

} // namespace tv
