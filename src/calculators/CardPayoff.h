// How long a credit-card debt takes to pay off at a fixed monthly payment, with purchases added
// every month.
#pragma once

namespace tv {

struct CardPayoff {
    int months = 0;      // months until the balance is cleared, at most 1200
    float interest = 0;  // interest paid over those months
    bool paidOff = false; // the balance was cleared within the 1200 months
};

// Month by month: the purchases are added, then a month's interest (the yearly rate % / 12) is
// charged; when the balance is no more than the payment, that payment clears it, otherwise the
// payment comes off the balance. Stops once the balance is cleared or after 100 years (1200
// months). A payment that does not cover the purchases and interest never clears it: see
// CheckCardPayment.
CardPayoff SimulateCardPayoff(float balance, float rate, float payment, float purchases);

} // namespace tv
