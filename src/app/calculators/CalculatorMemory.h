// What the calculators remember between openings while the program runs (and the trade-off
// settings, which "tradeinf.dat" keeps across runs). Held by the program's AppState.
#pragma once

#include "calculators/MortgageCalculators.h"
#include "calculators/RateCalculators.h"
#include "calculators/Refinance.h"
#include "calculators/TradeOff.h"

#include <string>

namespace tv::app {

class AppState;

struct CalculatorMemory {
    MortgageCalcInput mortgage;
    std::string mortgagePayment;
    AcceleratedInput accelerated{"", "", "", "", "", "5.00", "", ""};
    RefinanceInput refinance;
    InflationInput inflation{"0.00", "0.00", "0.00", "0.00"};
    std::string inflatedAmount = "0.00";
    EffectiveRateInput effectiveRate;
    InvestmentInput investment;
    TradeOffData tradeOff; // read from "tradeinf.dat" the first time it is needed
};

// The memory of `state`'s program run, created (and the trade-off settings read) on first use.
CalculatorMemory& MemoryOf(AppState& state);

} // namespace tv::app
