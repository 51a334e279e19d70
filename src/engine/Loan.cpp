#include "engine/Loan.h"

#include <algorithm>

#include <cfloat>
#include <cmath>

namespace tv {

// Plain float arithmetic is exactly single precision only where the compiler evaluates float
// expressions in float (SSE, not the x87 stack) and fuses no multiply-add (the core is built with
// -ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "single-precision results need float evaluation");

float PowerInt(float x, int n)
{
    float v = x;
    for (int i = 1; i < n; ++i) {
        const float next = x * v;
        // Once a product repeats (1, 0, an infinity) or is NaN, every later one is the same.
        if ((next == v && std::signbit(next) == std::signbit(v)) || next != next) return next;
        v = next;
    }
    return v;
}

float monthlyPayment(float principal, float r, int n)
{
    // Without interest the level payment formula divides by zero: the principal is repaid in
    // equal months instead.
    if (r == 0.0f) return n > 1 ? principal / static_cast<float>(n) : principal;
    volatile float power = PowerInt(1.0f + r, n);
    volatile float payment = principal * r / (1.0f - 1.0f / power);
    return payment;
}

float PaymentToTheCent(float principal, float yearlyRate, int months)
{
    return static_cast<float>(PaymentToTheCentExact(principal, yearlyRate, months));
}

double PaymentToTheCentExact(double principal, double yearlyRate, int months)
{
    const double r = yearlyRate * 0.01 / 12.0;
    const int n = months < 1 ? 1 : months;
    const double payment = r == 0.0 ? principal / n : principal * r / (1.0 - std::pow(1.0 + r, -n));
    if (!std::isfinite(payment) || std::fabs(payment) > 1e15) return payment;
    return std::round(payment * 100.0) / 100.0;
}

LoanWalk StartLoanWalk(float principal, float r, int months)
{
    LoanWalk walk;
    walk.principal = principal;
    walk.r = r;
    walk.months = months;
    walk.payment = monthlyPayment(principal, r, months);
    walk.balance = principal;
    return walk;
}

AmortizedRange ContinueLoanWalk(LoanWalk& walk, int firstMonth, int lastMonth, float extra, int extraFrom)
{
    AmortizedRange range;
    if (walk.cleared) return range;
    const float payment = walk.payment;
    const float r = walk.r;
    float balance = walk.balance;
    float paid = 0.0f;
    float interestSum = 0.0f;
    for (int m = walk.next; m <= lastMonth; ++m) {
        const float interest = balance * r;
        float part = payment - interest;
        if (m >= extraFrom) part = part + extra;
        if (m >= firstMonth) {
            interestSum = interestSum + interest;
            ++range.payments;
            if (balance < part) {
                // The last payment clears what is left.
                range.principal = paid + balance;
                range.interest = interestSum;
                walk.cleared = true;
                return range;
            }
            paid = paid + part;
        }
        balance = balance - part;
        if (balance <= 0.0f) {
            float p = paid + balance; // the overshoot is not principal
            range.principal = p < 0.0f ? 0.0f : p;
            range.interest = interestSum;
            walk.cleared = true;
            return range;
        }
    }
    walk.balance = balance;
    walk.next = lastMonth + 1 > walk.next ? lastMonth + 1 : walk.next;
    range.principal = paid;
    range.interest = interestSum;
    return range;
}

AmortizedRange amortizeMonths(float principal, float r, int months, int firstMonth, int lastMonth,
                              float extra, int extraFrom)
{
    LoanWalk walk = StartLoanWalk(principal, r, months);
    return ContinueLoanWalk(walk, firstMonth, lastMonth, extra, extraFrom);
}

float monthPrincipal(float principal, float r, int months, int m)
{
    return amortizeMonths(principal, r, months, m, m, 0.0f, 0).principal;
}

CardYear WalkCardYear(double& balance, double monthlyRate, double payment, double purchases, int months)
{
    // A card whose payments never catch up is refused by the plan rules; should one run anyway,
    // its balance stops where the account balances do.
    constexpr double CardBalanceLimit = 1e30;
    CardYear y;
    for (int m = 0; m < months && balance > 0.0; ++m) {
        balance += purchases;
        y.owedChange += purchases;
        const double interest = balance * monthlyRate;
        y.interest += interest;
        if (balance + interest <= payment) {
            // The last payment: the balance and this month's interest.
            y.paid += balance + interest;
            y.owedChange -= balance;
            balance = 0;
            break;
        }
        balance = std::min(balance + interest - payment, CardBalanceLimit);
        y.owedChange -= payment - interest;
        y.paid += payment;
    }
    return y;
}

} // namespace tv
