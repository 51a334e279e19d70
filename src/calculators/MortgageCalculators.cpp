#include "calculators/MortgageCalculators.h"

#include "engine/Loan.h"
#include "model/Text.h"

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
    const float rate = FieldFloat(in.rate);
    if (Refused(out, "rate", CheckRange(rate, 1, 1000, "RATE ERROR", LoanRateText))) return out;
    const float amount = FieldFloat(in.amount);
    if (Refused(out, "amount", CheckRange(amount, 1, 100000000, "AMOUNT ERROR", AmountRangeText))) return out;
    const float down = FieldFloat(in.downPayment);
    if (Refused(out, "downPayment", CheckRange(down, 0, 100000000, "DOWN PAYMENT ERROR", AmountRangeText)))
        return out;
    const int years = FieldInt(in.years);
    if (Refused(out, "years", CheckRange(years, 1, 100, "NO OF YEARS ERROR", YearsRangeText))) return out;

    const float principal = amount - down;
    out.result.payment = monthlyPayment(principal, static_cast<float>(rate * 0.01 / 12), years * 12);
    out.result.paymentText = Format("%-9.2f", static_cast<double>(out.result.payment));
    return out;
}

namespace {

// The analysis checks its own bounds: above 0 (or at least 0) and below a limit.
bool Within(float v, float low, bool lowIncluded, float below)
{
    return (lowIncluded ? v >= low : v > low) && v < below;
}

} // namespace

AcceleratedInput AcceleratedInputFromMortgage(const ScenarioEvent& mortgage, float scenarioStartAge,
                                              AcceleratedInput remembered)
{
    AcceleratedInput in = std::move(remembered);
    in.amount = Format("%.2f", static_cast<double>(mortgage.amount - mortgage.secondAmount));
    in.years = Format("%d", mortgage.years);
    in.rate = Format("%.2f", static_cast<double>(mortgage.rate));
    if (mortgage.acceleratedPayment != 0.0f)
        in.extra = Format("%.2f", static_cast<double>(mortgage.acceleratedPayment));
    int left = mortgage.years;
    const int scenarioStart = WholePart(scenarioStartAge);
    const int mortgageStart = WholePart(mortgage.startAge);
    if (mortgageStart < scenarioStart) left -= scenarioStart - mortgageStart;
    in.yearsLeft = Format("%d", left);
    return in;
}

CalcOutcome<AcceleratedResult> AnalyzeAcceleratedPayment(const AcceleratedInput& in)
{
    CalcOutcome<AcceleratedResult> out;
    auto fail = [&](const char* field, const char* caption, const char* text) {
        out.field = field;
        out.failure = Message{caption, text};
        return out;
    };
    const float amount = FieldFloat(in.amount);
    if (!Within(amount, 0, false, 10000000))
        return fail("amount", "Amount Error!",
                    "The mortgage amount must be greater than $0.00 and less than $10,000,000.00.");
    const int years = FieldInt(in.years);
    if (years < 1 || years > 50)
        return fail("years", "Number of Years Error!",
                    "The number of years must be greater than 0 and less than 50.");
    const int yearsLeft = FieldInt(in.yearsLeft);
    if (yearsLeft < 1 || yearsLeft > years)
        return fail("yearsLeft", "Number of Years Error!", "The number of years left must be greater than 0 "
                                              "and less than the life of the mortgage.");
    const float rate = FieldFloat(in.rate);
    if (!Within(rate, 0, false, 50))
        return fail("rate", "Rate Error!", "The mortgage rate must be greater than 0.0% and less than 50.0%");
    const float extra = FieldFloat(in.extra);
    if (!Within(extra, 0, true, 100000))
        return fail("extra", "Additional Amount Error!", "The addition monthly payment must be greater than "
                                                "$0.00 and less than $100,000.00");
    const float investRate = FieldFloat(in.investmentRate);
    if (!Within(investRate, 0, true, 50))
        return fail("investmentRate", "Rate Error!",
                    "The investment rate must be greater than 0.0% and less than 50.0%");
    const float taxRate = FieldFloat(in.taxRate);
    if (!Within(taxRate, 0, true, 50))
        return fail("taxRate", "Rate Error!", "The tax rate must be greater than 0.0% and less than 50.0%");
    const float inflation = FieldFloat(in.inflationRate);
    if (!Within(inflation, 0, true, 50))
        return fail("inflationRate", "Rate Error!",
                    "The inflation rate must be greater than 0.0% and less than 50.0%");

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
    r.paymentYears = Format("%-6.2f", static_cast<double>(static_cast<float>(payoffCount * (1.0 / 12))));
    r.acceleratedPayment = Plain13(payment + extra);
    r.acceleratedTotalPayments = Plain13(totalA);
    r.acceleratedTotalInterest = Plain13(interestA);
    r.savings = Plain13(totalO - totalA);

    const int investYears = payoffCount / 12;
    volatile float b = 12.0f * extra;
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
