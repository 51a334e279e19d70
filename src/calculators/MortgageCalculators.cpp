#include "calculators/MortgageCalculators.h"

#include "engine/Loan.h"
#include "model/PlanRules.h"
#include "model/Text.h"

#include <algorithm>

namespace tv {

float MonthlyRate(float ratePercent)
{
    return static_cast<float>(ratePercent * 0.01 * (1.0 / 12.0));
}

float EffectiveYearlyRate(float nominal, int n)
{
    if (n < 1) return nominal;
    volatile float p = static_cast<float>(nominal * 0.01 / n);
    volatile float grown = PowerInt(1.0f + p, n);
    return (grown - 1.0f) * 100.0f;
}

CalcOutcome<MortgageCalcResult> CalculateMortgage(const MortgageCalcInput& in)
{
    CalcOutcome<MortgageCalcResult> out;
    float rate = 0, amount = 0, down = 0;
    int years = 0;
    if (Refused(out, "rate", ReadInto(Field::LoanRate, in.rate, rate))) return out;
    if (Refused(out, "amount", ReadInto(Field::EventAmount, in.amount, amount))) return out;
    if (Refused(out, "downPayment", ReadInto(Field::MortgageDownPayment, in.downPayment, down))) return out;
    // A down payment above the price would answer a negative payment.
    if (Refused(out, "downPayment", CheckDownPayment(amount, down, "DOWN PAYMENT ERROR"))) return out;
    if (Refused(out, "years", ReadInto(Field::LoanYears, in.years, years))) return out;

    // The payment as the plan keeps it: to the cent, whatever the size of the loan (single
    // precision loses cents above a few hundred thousand a month).
    const double payment = PaymentToTheCentExact(static_cast<double>(amount) - down, rate, years * 12);
    out.result.payment = static_cast<float>(payment);
    out.result.paymentText = Format("%-9.2f", payment);
    return out;
}

AcceleratedInput AcceleratedInputFromMortgage(const plan::Event& mortgage, float scenarioStartAge,
                                              AcceleratedInput remembered)
{
    AcceleratedInput in = std::move(remembered);
    const auto* m = std::get_if<plan::Mortgage>(&mortgage.detail);
    if (!m) return in;
    in.amount = Format("%.2f", static_cast<double>(m->price - m->downPayment));
    in.years = Format("%d", m->years);
    in.rate = Format("%.2f", static_cast<double>(m->ratePercent));
    if (m->acceleratedPayment != 0.0f) in.extra = Format("%.2f", static_cast<double>(m->acceleratedPayment));
    int left = m->years;
    const int scenarioStart = WholePart(scenarioStartAge);
    const int mortgageStart = WholePart(mortgage.startAge);
    if (mortgageStart < scenarioStart) left -= scenarioStart - mortgageStart;
    in.yearsLeft = Format("%d", left);
    return in;
}

CalcOutcome<AcceleratedResult> AnalyzeAcceleratedPayment(const AcceleratedInput& in)
{
    CalcOutcome<AcceleratedResult> out;
    float amount = 0, rate = 0, extra = 0, investRate = 0, taxRate = 0, inflation = 0;
    int years = 0, yearsLeft = 0;
    if (Refused(out, "amount", ReadInto(Field::CalcAcceleratedAmount, in.amount, amount))) return out;
    if (Refused(out, "years", ReadInto(Field::CalcAcceleratedYears, in.years, years))) return out;
    if (Refused(out, "yearsLeft", ReadInto(Field::CalcAcceleratedYearsLeft, in.yearsLeft, yearsLeft))) return out;
    if (yearsLeft > years &&
        Refused(out, "yearsLeft", NotMoreThanMessage(Field::CalcAcceleratedYearsLeft, Field::CalcAcceleratedYears)))
        return out;
    if (Refused(out, "rate", ReadInto(Field::CalcAcceleratedRate, in.rate, rate))) return out;
    if (Refused(out, "extra", ReadInto(Field::CalcAcceleratedExtra, in.extra, extra))) return out;
    if (Refused(out, "investmentRate", ReadInto(Field::CalcInvestmentRate, in.investmentRate, investRate))) return out;
    if (Refused(out, "taxRate", ReadInto(Field::CalcTaxRate, in.taxRate, taxRate))) return out;
    if (Refused(out, "inflationRate", ReadInto(Field::CalcInflationRate, in.inflationRate, inflation))) return out;

    const float mr = MonthlyRate(rate);
    const int n = years * 12;
    const float payment = monthlyPayment(amount, mr, n);
    const int accelerateAfter = (years - yearsLeft) * 12;

    // O is the mortgage as it stands, A the one paid with the additional amount.
    volatile float balanceO = amount, balanceA = amount;
    volatile float interestO = 0, interestA = 0;
    volatile float principalO = 0, principalA = 0;
    int payoffCount = 0;
    for (int m = 1; m <= n; ++m) {
        volatile float iO = mr * balanceO;
        volatile float iA = mr * balanceA;
        if (balanceO != 0.0f) {
            principalO = payment - iO;
            principalA = m > accelerateAfter ? payment + extra - iA : payment - iA;
            if (m > accelerateAfter && balanceA - principalA < 0.0f) {
                // The payment that clears the balance counts like any other: otherwise a
                // rounding residue of a few cents decides whether the last month is counted.
                if (balanceA > 0.0f) payoffCount = m + 1;
                principalA = balanceA;
                balanceA = 0.0f;
            }
            if (balanceO > 0.0f) balanceO = balanceO - principalO;
        } else {
            principalO = 0.0f;
        }
        if (balanceA != 0.0f) {
            if (balanceA >= 0.0f) {
                balanceA = balanceA - principalA;
                payoffCount = m + 1;
            }
            if (balanceO < 0.0f) balanceO = 0.0f;
            if (balanceA < 0.0f) {
                principalA = principalA + balanceA;
                balanceA = 0.0f;
            }
        } else {
            principalA = 0.0f;
        }
        interestO = interestO + iO;
        interestA = interestA + iA;
    }

    AcceleratedResult& r = out.result;
    r.payoffMonthsCounted = payoffCount;
    const float totalO = interestO + amount;
    const float totalA = interestA + amount;
    r.payment = Plain13(payment);
    r.totalPayments = Plain13(totalO);
    r.totalInterest = Plain13(interestO);
    // payoffCount is one past the last payment month, counted from the mortgage's start.
    const int lastPayment = payoffCount > 0 ? payoffCount - 1 : 0;
    r.paymentYears = Format("%-6.2f", lastPayment / 12.0);
    r.acceleratedPayment = Plain13(payment + extra);
    r.acceleratedTotalPayments = Plain13(totalA);
    r.acceleratedTotalInterest = Plain13(interestA);
    r.savings = Plain13(totalO - totalA);

    // The extra payments run from the start of the acceleration to the payoff; invested
    // instead, a year's worth goes in at the end of each of those whole years.
    const int investYears = std::max(lastPayment - accelerateAfter, 0) / 12;
    volatile float b = 0.0f;
    for (int y = 0; y < investYears; ++y) {
        volatile float interest = static_cast<float>(investRate * 0.01 * b);
        b = static_cast<float>(b - interest * taxRate * 0.01);
        b = static_cast<float>(b - b * inflation * 0.01);
        b = b + interest + 12.0f * extra;
    }
    r.investedValue = Format("%13.2f", static_cast<double>(b));
    r.investedYears = Format("%3d", investYears);
    return out;
}

} // namespace tv
