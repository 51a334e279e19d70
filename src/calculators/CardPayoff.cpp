#include "calculators/CardPayoff.h"

namespace tv {

CardPayoff SimulateCardPayoff(float balance, float rate, float payment, float purchases)
{
    constexpr int MaxMonths = 100 * 12;
    CardPayoff out;
    double b = balance;
    double interestSum = 0;
    const double monthly = static_cast<double>(rate) * 0.01 / 12.0;
    while (out.months < MaxMonths && b > 0.0) {
        b += purchases;
        const double interest = b * monthly;
        interestSum += interest;
        b += interest;
        b = b <= payment ? 0.0 : b - payment;
        ++out.months;
        // A debt that only grows is never cleared; stop before its interest leaves the floats.
        if (b > 1e15) {
            out.months = MaxMonths;
            break;
        }
    }
    out.paidOff = !(b > 0.0);
    out.interest = static_cast<float>(interestSum);
    return out;
}

} // namespace tv
