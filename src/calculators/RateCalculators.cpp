#include "calculators/RateCalculators.h"

#include "calculators/MortgageCalculators.h"
#include "engine/Loan.h"
#include "model/Text.h"

namespace tv {

CalcOutcome<InflationResult> CalculateInflation(const InflationInput& in)
{
    CalcOutcome<InflationResult> out;
    const float startAge = FieldFloat(in.startAge);
    if (Refused(out, "startAge", CheckRange(startAge, 1, 120, "Start Age Error!",
                                  "Start age must be a value from 1 - 120.")))
        return out;
    const float endAge = FieldFloat(in.endAge);
    if (Refused(out, "endAge", CheckRange(endAge, 1, 120, "End Age Error!",
                                  "End Age must be a value from 1 - 120.")))
        return out;
    if (endAge <= startAge) {
        out.field = "endAge";
        out.failure = Message{"End Age Error!", "End Age must be greater the Start Age."};
        return out;
    }
    const float rate = FieldFloat(in.rate);
    if (Refused(out, "rate", CheckRange(rate, -100, 100, "Rate Error!",
                                  "Inflation Rate must be a value from -100 - 100.")))
        return out;
    const float start = FieldFloat(in.startAmount);
    if (Refused(out, "startAmount", CheckRange(start, 1, 99999999, "Amount Error!",
                                  "This amount must be a value from 1.0 - 99999999.00")))
        return out;

    float amount = start;
    for (int age = static_cast<int>(startAge); age < static_cast<int>(endAge); ++age)
        amount = static_cast<float>(amount * rate * 0.01 + amount);
    out.result.amount = amount;
    out.result.amountText = Format("%-13.2f", static_cast<double>(amount));
    return out;
}

CalcOutcome<EffectiveRateResult> CalculateEffectiveRate(const EffectiveRateInput& in)
{
    CalcOutcome<EffectiveRateResult> out;
    const float nominal = FieldFloat(in.nominal);
    if (Refused(out, "nominal", CheckRange(nominal, -200, 200, "Rate Error!",
                                  "The Nominal Rate must be a value greater than -200 and less "
                                  "than 200.00")))
        return out;
    int n = 1;
    switch (in.compounding) {
    case Compounding::None: n = 1; break;
    case Compounding::Daily: n = 365; break;
    case Compounding::Monthly: n = 12; break;
    case Compounding::Quarterly: n = 4; break;
    case Compounding::Semiannually: n = 2; break;
    case Compounding::Other: {
        const float typed = FieldFloat(in.otherPeriods);
        if (!(typed >= 1.0f && WholePart(typed) <= 365)) {
            out.field = "otherPeriods";
            out.failure = Message{"Period Error!",
                                  "The number of compounding periods per year must be greater "
                                  "than or equal to 1 and less than 365"};
            return out;
        }
        n = WholePart(typed);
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
    const float amount = FieldFloat(in.amount);
    if (!(amount > 0.0f)) {
        out.field = "amount";
        out.failure = Message{"Amount Error!", "The investment amount must be greater than $0.00."};
        return out;
    }
    const int years = FieldInt(in.years);
    if (years < 1) {
        out.field = "years";
        out.failure = Message{"Number of Years Error!", "The number of years be greater than 0."};
        return out;
    }
    // The rates have no range; only text that is no number is refused.
    const struct {
        const std::string& text;
        const char* field;
        const char* message;
    } rates[] = {{in.rateOfReturn, "rateOfReturn", "The rate of return must be a number."},
                 {in.taxRate, "taxRate", "The tax rate must be a number."},
                 {in.inflationRate, "inflationRate", "The inflation rate must be a number."}};
    for (const auto& rate : rates) {
        if (FieldIsNumber(rate.text)) continue;
        out.field = rate.field;
        out.failure = Message{"Rate Error!", rate.message};
        return out;
    }
    const float r = FieldFloat(in.rateOfReturn);
    const float t = FieldFloat(in.taxRate);
    const float i = FieldFloat(in.inflationRate);

    const float afterTax = static_cast<float>(r - t * 0.01 * r);
    const float growthBase = static_cast<float>(1 + afterTax * 0.01);
    const float growth = PowerInt(growthBase, years) - 1.0f;
    const float value = growth * amount + amount;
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
    res.effectiveRate =
        Format("%-4.2f%%", static_cast<double>((realValue - amount) / amount * 100.0f / years));
    return out;
}

} // namespace tv
