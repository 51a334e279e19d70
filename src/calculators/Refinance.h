// The refinance analysis: keeping a mortgage compared month by month with refinancing it.
#pragma once

#include "calculators/FieldCheck.h"
#include "model/PlanEvents.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {

struct RefinanceInput {
    std::string startAge, amount, rate, years;       // existing mortgage
    std::string refinanceAge;                        // "Age at Refinancing"
    std::string refinancedAmount;                    // field 110: computed when not above 0
    std::string cashOut;
    bool cashOutAsSavings = false;
    std::string newRate, newYears;
    std::string closingCosts;
    bool includeClosingCosts = false;
    std::string points;
    bool includePoints = false;
    std::string taxRate, savingsRate;
};

// One row of the details list: a label ("%3d O" / "%3d R") and nine "%16.2f" values.
struct RefinanceDetailRow {
    std::string label;
    std::array<std::string, 9> values;
};

// The columns of the details list after the age column.
extern const std::array<const char*, 9> RefinanceDetailColumns;

enum class RefinanceMode { Analysis = 0, Details = 1, Graph = 2 };

struct RefinanceResult {
    std::string refinancedAmountField; // field 110 when it was computed here ("%-12.2f"), else empty
    std::string paymentExisting;       // field 108: money text from "%-9.2f"
    std::string totalCosts;            // field 126: "%-12.2f"
    std::string paymentRefinanced;     // field 113: "%-12.2f"
    std::string refinancedAmount;      // field 125: "%-12.2f"
    std::string monthsToBreakEven;     // field 127: "%-3d"
    bool breakEven = false;
    int monthsCompared = 0;
    std::vector<RefinanceDetailRow> details; // Details mode only
};

// The principal still owed at the age at refinancing plus the cash out; `startAge`, `years` and
// `refinanceAge` are whole ages and years.
float RemainingPrincipalAt(float amount, float ratePercent, int years, int startAge,
                           int refinanceAge, float cashOut);

// The existing mortgage's fields filled from the mortgage being entered; the others keep their
// remembered text. Also gives the monthly payment text shown in field 108. An event that is no
// mortgage fills nothing.
RefinanceInput RefinanceInputFromMortgage(const plan::Event& mortgage, RefinanceInput remembered,
                                          std::string* paymentText = nullptr);

// Leaving the "Age at Refinancing" field (holding a value other than 0) or the "Cash Out" field
// (holding a value at or above 0) checks it and recomputes the refinanced amount: the text for
// fields 110 and 125 ("%-12.2f"). Nothing is computed (an empty text) while the field does not
// call for it or the existing mortgage is not complete.
enum class RefinanceField { RefinanceAge, CashOut };
CalcOutcome<std::string> RefinancedAmountOnLeave(const RefinanceInput& in, RefinanceField left);

// "Do Analysis", "Show Details" or "Graph" (which also writes "ref.tmp" into `dir`).
CalcOutcome<RefinanceResult> AnalyzeRefinance(const RefinanceInput& in, RefinanceMode mode,
                                              const std::filesystem::path& dir);

// "Create This Refinance Event": a new mortgage event, the refinanced mortgage, starting at the
// age at refinancing with the new rate and years, its closing costs and points either added to
// its amount or kept as its closing costs as the two "Include" boxes say, and sold at 120; its
// other values are the refinanced mortgage's. On success the mortgage being entered is given the
// age at refinancing as its sale age. `mortgage` must hold a mortgage.
CalcOutcome<plan::Event> MakeRefinanceEvent(plan::Event& mortgage, const RefinanceInput& in);

inline constexpr const char* RefinancePlotCommand = "bwref.exe ref.tmp";

} // namespace tv
