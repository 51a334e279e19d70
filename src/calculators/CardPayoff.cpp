#include "calculators/CardPayoff.h"

namespace tv {

CardPayoff SimulateCardPayoff(float balance, float rate, float payment, float purchases)
{
    constexpr int MaxMonths = 100 * 12;
    CardPayoff out;
    float b = balance;
    while (out.months < MaxMonths && b > 0.0f) {
        b += purchases;
        float interest = b * rate;
        interest *= 1.0f / 365.0f;
        interest *= 30.0f;
        interest *= 0.01f;
        if (b - payment <= payment) {
            out.interest += interest;
            b = 0.0f;
        } else {
            b -= payment - interest;
            out.interest += interest;
        }
        ++out.months;
    }
    return out;
}

} // namespace tv
