// The mortgage calculator and the accelerated mortgage payment analysis.
#pragma once

#include "calculators/FieldCheck.h"
#include "model/PlanEvents.h"

#include <string>

namespace tv {

// The yearly rate % as the monthly fraction every mortgage uses: rate x 0.01 x (1/12).
float MonthlyRate(float ratePercent);

// Effective yearly rate of a nominal rate % compounded n times a year (n below 1: the nominal).
float EffectiveYearlyRate(float nominal, int n);

struct MortgageCalcInput {
    std::string amount, downPayment, rate, years; // as typed
};

struct MortgageCalcResult {
    float payment = 0;
    std::string paymentText; // "%-9.2f"
};

// "Calculate": checks rate, amount, down payment and years, then the monthly payment.
CalcOutcome<MortgageCalcResult> CalculateMortgage(const MortgageCalcInput& in);

struct AcceleratedInput {
    std::string amount, years, yearsLeft, rate, extra, investmentRate, taxRate, inflationRate;
};

struct AcceleratedResult {
    // Existing mortgage.
    std::string payment, totalPayments, totalInterest;
    // Accelerated mortgage.
    std::string paymentYears; // "%-6.2f"
    std::string acceleratedPayment, acceleratedTotalPayments, acceleratedTotalInterest;
    std::string savings;
    // Investing the additional payment instead.
    std::string investedValue; // "%13.2f"
    std::string investedYears; // "%3d"
    int payoffMonthsCounted = 0; // one more than the accelerated mortgage's last payment month
};

// The analysis opened from the mortgage being entered: amount less down payment, its years, rate
// and additional payment (when not 0), and the years left at the scenario's start age. Fields the
// mortgage does not give keep their text from `remembered`; an event that is no mortgage gives
// none.
AcceleratedInput AcceleratedInputFromMortgage(const plan::Event& mortgage, float scenarioStartAge,
                                              AcceleratedInput remembered);

// "Calculate" of the accelerated payment analysis.
CalcOutcome<AcceleratedResult> AnalyzeAcceleratedPayment(const AcceleratedInput& in);

} // namespace tv
