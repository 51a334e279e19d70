/*
 * Three calculators that read typed text into numbers and return results both as numbers and as
 * display text. Each one reads its fields in a fixed order and returns at the first one Refused
 * reports, so later fields are not checked once one fails. Inflation compounds year by year in a
 * loop, the effective rate hands the chosen period count to EffectiveYearlyRate, and the
 * investment analysis builds after-tax and inflation-adjusted values from the same growth base.
 */
#include "calculators/RateCalculators.h"

#include "calculators/MortgageCalculators.h"
#include "engine/Loan.h"
#include "model/NumberText.h"
#include "model/Text.h"

#include <cmath>

namespace tv {

CalcOutcome<InflationResult> CalculateInflation(const InflationInput& in)
{
    CalcOutcome<InflationResult> out;
    float startAge = 0, endAge = 0, rate = 0, start = 0;
    // Refused fills `out` with the field key and returns true, leaving the default result.
    if (Refused(out, "startAge", ReadInto(Field::CalcStartAge, in.startAge, startAge))) return out;
    if (Refused(out, "endAge", ReadInto(Field::CalcEndAge, in.endAge, endAge))) return out;
    if (Refused(out, "rate", ReadInto(Field::CalcInflationCalcRate, in.rate, rate))) return out;
    if (Refused(out, "startAmount", ReadInto(Field::CalcStartAmount, in.startAmount, start))) return out;

    // Forwards, the amount grows once for every whole year from the start age to the end age;
    // backwards (an end age before the start age) it is what the amount was worth that many
    // years earlier.
    float amount = start;
    // Ages are cut to whole years: 30.9 counts as 30.
    const int from = static_cast<int>(startAge), to = static_cast<int>(endAge);
    // Forwards, start 30, end 32, rate 3, amount 100: 103, then 106.09.
    for (int age = from; age < to; ++age) amount = static_cast<float>(amount * rate * 0.01 + amount);
    // Backwards, start 32, end 30, rate 3, 106.09 gives 103, then 100; at a rate of -100 or below
    // the divisor would be zero or negative, so the amount stays as typed.
    if (to < from && rate > -100.0f)
        for (int age = to; age < from; ++age) amount = static_cast<float>(amount / (1 + rate * 0.01));
    out.result.amount = amount;
    out.result.amountText = Format("%-13.2f", Printable(amount));
    return out;
}

CalcOutcome<EffectiveRateResult> CalculateEffectiveRate(const EffectiveRateInput& in)
{
    CalcOutcome<EffectiveRateResult> out;
    float nominal = 0;
    if (Refused(out, "nominal", ReadInto(Field::CalcNominalRate, in.nominal, nominal))) return out;
    int n = 1;
    switch (in.compounding) {
    // Compounding once a year leaves the nominal rate unchanged.
    case Compounding::None: n = 1; break;
    case Compounding::Daily: n = 365; break;
    case Compounding::Monthly: n = 12; break;
    case Compounding::Quarterly: n = 4; break;
    case Compounding::Semiannually: n = 2; break;
    case Compounding::Other: {
        int typed = 0;
        // Only the Other choice reads the period field; per EffectiveYearlyRate, a typed count
        // below 1 gives the nominal rate back.
        if (Refused(out, "otherPeriods", ReadInto(Field::CalcPeriods, in.otherPeriods, typed))) return out;
        n = typed;
        break;
    }
    }
    out.result.rate = EffectiveYearlyRate(nominal, n);
    out.result.rateText = Format("%-8.4f", static_cast<double>(out.result.rate));
    return out;
}

CalcOutcome<InvestmentResult> CalculateInvestment(const InvestmentInput& in)
{
    CalcOutcome<InvestmentResult> out;
    float amount = 0, r = 0, t = 0, i = 0;
    int years = 0;
    if (Refused(out, "amount", ReadInto(Field::CalcInvestedAmount, in.amount, amount))) return out;
    if (Refused(out, "years", ReadInto(Field::CalcInvestedYears, in.years, years))) return out;
    if (Refused(out, "rateOfReturn", ReadInto(Field::CalcRateOfReturn, in.rateOfReturn, r))) return out;
    if (Refused(out, "taxRate", ReadInto(Field::CalcTaxRate, in.taxRate, t))) return out;
    if (Refused(out, "inflationRate", ReadInto(Field::CalcInflationCalcRate, in.inflationRate, i))) return out;

    // The return less tax on it: 8% taxed at 25% leaves 6%.
    const float afterTax = static_cast<float>(r - t * 0.01 * r);
    const float growthBase = static_cast<float>(1 + afterTax * 0.01);
    const float growth = PowerInt(growthBase, years) - 1.0f;
    // The nominal value: the amount plus its growth over `years` at the after-tax rate.
    const float value = growth * amount + amount;
    // Inflation is divided out, not subtracted: 6% return with 3% inflation gives about 2.91%
    // real.
    const float realRate = static_cast<float>(growthBase / (1 + i * 0.01) - 1);
    const float realGrowth = PowerInt(1.0f + realRate, years) - 1.0f;
    const float realValue = realGrowth * amount + amount;

    // The percent sign follows each rate.
    InvestmentResult& res = out.result;
    res.years = Format("%d", years);
    res.taxRate = Format("%-4.2f%%", static_cast<double>(t));
    res.value = Plain13(value);
    res.inflationRate = Format("%-4.2f%%", static_cast<double>(i));
    res.realValue = Plain13(realValue);
    // The yearly rate that, compounded over the years, gives the real value.
    const double ratio = static_cast<double>(realValue) / amount;
    // Undoes the real growth: a ratio of about 1.332 over 10 years gives back about 2.91%; a real
    // value at or below zero shows as -100%.
    const double effective = ratio > 0 ? (std::pow(ratio, 1.0 / years) - 1.0) * 100.0 : -100.0;
    res.effectiveRate = Format("%-4.2f%%", Printable(effective));
    return out;
}

} // namespace tv
