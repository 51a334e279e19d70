// How long a credit-card debt takes to pay off at a fixed monthly payment, with purchases added
// every month.
#pragma once

namespace tv {

struct CardPayoff {
    int months = 0;     // months until the balance is cleared, at most 1200
    float interest = 0; // interest paid over those months
};

// Month by month: the purchases are added, the month's interest is balance x rate % x 30/365;
// when the balance less the payment is no more than the payment the debt is cleared that month,
// otherwise the payment less the interest comes off the balance. Stops once the balance is
// cleared or after 100 years (1200 months).
CardPayoff SimulateCardPayoff(float balance, float rate, float payment, float purchases);

} // namespace tv
