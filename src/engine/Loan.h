// Loan arithmetic shared by the projection, the mortgage schedule and the calculators.
// Everything here is single precision: each product is rounded to a 32-bit float, because the
// printed figures (a payment of 599.55 on 100000 at 6 % over 30 years) depend on it.
#pragma once

namespace tv {

// x multiplied by itself n - 1 times; for n below 1 the result is x itself.
float PowerInt(float x, int n);

// Level monthly payment of an amortised loan: principal x r / (1 - 1 / (1 + r)^n).
// r is the periodic rate as a fraction (yearly % x 0.01 / 12), n the number of payments.
// A rate of 0 spreads the principal evenly over the payments.
float monthlyPayment(float principal, float r, int n);

// The level monthly payment as the user sees and keeps it: the same formula worked out in double
// precision and rounded to the cent (977.96 on 130000 at 4.25 % over 15 years, where the
// single-precision monthlyPayment gives 977.954). yearlyRate is a percentage.
float PaymentToTheCent(float principal, float yearlyRate, int months);
// The same in double precision, for a figure shown as text: a float cannot hold the cents of a
// payment above about 131,072 (599,550.52 on 100,000,000 at 6 % over 30 years).
double PaymentToTheCentExact(double principal, double yearlyRate, int months);

// What one range of loan months pays.
struct AmortizedRange {
    float principal = 0; // principal paid in months first..last
    float interest = 0;  // interest paid in those months
    int payments = 0;    // payments made in those months
};

// Walks the loan from month 0 to `lastMonth` (months before `firstMonth` only move the balance)
// and sums what months firstMonth..lastMonth pay. From month `extraFrom` on, `extra` is paid on
// top of the level payment each month. The walk stops at the month that clears the loan.
AmortizedRange amortizeMonths(float principal, float r, int months, int firstMonth, int lastMonth,
                              float extra, int extraFrom);

// A loan walked month by month that can be resumed where it stopped, so that a projection
// paying one year after the other does not walk the earlier months again.
struct LoanWalk {
    float principal = 0;
    float r = 0;
    int months = 0;
    float payment = 0;    // monthlyPayment(principal, r, months)
    float balance = 0;    // the balance before month `next`
    int next = 0;         // the next month to walk
    bool cleared = false; // the loan was cleared before month `next`
};

LoanWalk StartLoanWalk(float principal, float r, int months);

// What amortizeMonths(principal, r, months, firstMonth, lastMonth, extra, extraFrom) returns,
// walking on from walk.next (the months before it walked with the same extra payments); the walk
// then stands after lastMonth.
AmortizedRange ContinueLoanWalk(LoanWalk& walk, int firstMonth, int lastMonth, float extra, int extraFrom);

// The principal part of one month m of a loan without extra payments.
float monthPrincipal(float principal, float r, int months, int m);

// A credit card's months of one year: each month the purchases are added, the month's interest
// charged and the payment made, until the balance is paid. Walked in double so that the months
// and interest are those the card's dialog shows; `balance` is left where the year ends.
struct CardYear {
    double paid = 0;
    double interest = 0;
    double owedChange = 0; // what the year adds to (purchases) or takes off (principal) the debt
};
CardYear WalkCardYear(double& balance, double monthlyRate, double payment, double purchases, int months);

} // namespace tv
