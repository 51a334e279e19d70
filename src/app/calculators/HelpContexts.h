// Pages of the help file the calculators open with their Help buttons.
#pragma once

namespace tv::app::help {

inline constexpr int Refinance = 1537;
// The other calculators' pages are found under their menu command numbers.
inline constexpr int MortgageCalculator = 881;
inline constexpr int Accelerated = 883;
inline constexpr int Inflation = 177;
inline constexpr int Investment = 180;
inline constexpr int TradeOff = 179;
inline constexpr int EffectiveRate = 886;

} // namespace tv::app::help
