// The trade-off analysis: three options compared over a number of periods.
#pragma once

#include "calculators/FieldCheck.h"

#include <array>
#include <filesystem>
#include <string>

namespace tv {

struct TradeOffData {
    std::array<std::string, 3> names{"Option 1", "Option 2", "Option 3"}; // at most 29 characters
    std::array<float, 3> fixedCost{};
    std::array<float, 3> costPerPeriod{};
    std::array<float, 3> fixedAmount{};     // income at the start
    std::array<float, 3> incomePerPeriod{};
    float periods = 0;
    float useTax = 0; // 1: "Use Initial Values Tax Rate"
    float spare = 0;
};

struct TradeOffResult {
    std::array<float, 3> values{};
    std::array<std::string, 3> valueTexts;      // "%-10.2f"
    std::array<std::string, 3> differenceTexts; // 1-2, 2-3, 1-3 with their signs, "%-10.2f"
};

// "tradeinf.dat" in `dir`; the defaults when it is missing.
TradeOffData ReadTradeOffData(const std::filesystem::path& dir);
// "OK": writes "tradeinf.dat" into `dir`.
std::optional<Message> WriteTradeOffData(const std::filesystem::path& dir, const TradeOffData& d);

// The texts the dialog opens with: the twelve amounts in file order with "%-6.2f", then the
// number of periods as a whole number.
std::array<std::string, 13> TradeOffFieldTexts(const TradeOffData& d);

// The dialog's thirteen amount fields (TradeOffFieldTexts order) read into `d`; the names and
// the use-tax flag are left as they are. An amount that is not a number within the money limits,
// or a number of periods that is not a whole number 0..100, is refused with the index of the
// field in `field`.
CalcOutcome<TradeOffData> TradeOffFromTexts(TradeOffData d, const std::array<std::string, 13>& texts);

// "Calculate". `taxRate` is the scenario's base tax rate %.
TradeOffResult CalculateTradeOff(const TradeOffData& d, float taxRate);

// "Graph": calculates, then checks the number of periods and writes "trade.tmp" into `dir`.
// The results are there even when the graph is refused.
CalcOutcome<TradeOffResult> GraphTradeOff(const TradeOffData& d, float taxRate,
                                          const std::filesystem::path& dir);

// The command line that shows the graph.
inline constexpr const char* TradeOffPlotCommand = "bwtplot.exe trade.tmp";

} // namespace tv
