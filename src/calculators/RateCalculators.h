// The inflation, effective yearly rate and taxes/inflation/investment calculators.
#pragma once

#include "calculators/FieldCheck.h"

#include <string>

namespace tv {

struct InflationInput {
    std::string startAge, endAge, rate, startAmount;
};

struct InflationResult {
    float amount = 0;
    std::string amountText; // "%-13.2f"
};

// "Calculate": the start amount inflated once for every whole year from start to end age.
CalcOutcome<InflationResult> CalculateInflation(const InflationInput& in);

// The compounding choices of the effective rate calculator.
enum class Compounding { None, Daily, Monthly, Quarterly, Semiannually, Other };

struct EffectiveRateInput {
    std::string nominal;
    Compounding compounding = Compounding::None;
    std::string otherPeriods; // read only when compounding is Other
};

struct EffectiveRateResult {
    float rate = 0;
    std::string rateText; // "%-8.4f"; also what "Use This Effective Yearly Rate" hands over
};

CalcOutcome<EffectiveRateResult> CalculateEffectiveRate(const EffectiveRateInput& in);

struct InvestmentInput {
    std::string amount, years, rateOfReturn, taxRate, inflationRate;
};

struct InvestmentResult {
    std::string years;         // "%d"
    std::string taxRate;       // "%-4.2f%"
    std::string value;         // "%13.2f", blanks removed
    std::string inflationRate; // "%-4.2f%"
    std::string realValue;     // "%13.2f", blanks removed
    std::string effectiveRate; // "%-4.2f%": the real gain averaged over the years
};

// "Calculate" of the taxes, inflation and your investment analysis.
CalcOutcome<InvestmentResult> CalculateInvestment(const InvestmentInput& in);

} // namespace tv
