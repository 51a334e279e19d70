// The rules of every number a person can type: its form, the range it must lie in and the
// message (with its caption) that says so. One table serves the editing dialogs, the calculators,
// the text form, the scenario file reader and the command line, so a value refused in one place
// is refused everywhere, and each message states exactly the range that is checked.
#pragma once

#include "model/Message.h"
#include "model/NumberText.h"

#include <optional>
#include <string>
#include <string_view>

namespace tv {

enum class Field {
    // Initial values.
    InitialStartAge,
    InitialEndAge,
    BirthMonth,
    BirthDay,
    InitialInflationRate,
    InitialTaxRate,
    // Events.
    EventStartAge,
    EventEndAge,
    PayoffAge,
    EventAmount,
    ApplyRate,
    SmartMinimum,
    RateChangeTaxRate,
    RateChangeInflationRate,
    ChangedAccountRate,
    LoanRate,
    LoanDownPayment,
    LoanSellAge,
    LoanYears,
    CardBalance,
    CardPayment,
    CardPurchases,
    PropertyTaxes,
    ClosingCosts,
    MortgageDownPayment,
    MortgageSellAge,
    AppreciationRate,
    SellingExpenses,
    AcceleratedPayment,
    AllocationStartAge,
    AllocationMinimum,
    // Accounts and groups.
    AccountAmount,
    AccountRate,
    RandomRate,
    PenaltyAge,
    PenaltyRate,
    GroupRate,
    // Required minimum distributions.
    RmdPenaltyRate,
    RmdStartAge,
    RmdValue,
    // Budgets.
    BudgetStartAge,
    BudgetEndAge,
    BudgetItemAmount,
    BudgetItemInflation,
    // Calculators.
    CalcAcceleratedAmount,
    CalcAcceleratedYears,
    CalcAcceleratedRate,
    CalcAcceleratedExtra,
    CalcInvestmentRate,
    CalcTaxRate,
    CalcInflationRate,
    CalcStartAge,
    CalcEndAge,
    CalcInflationCalcRate,
    CalcStartAmount,
    CalcNominalRate,
    CalcPeriods,
    CalcInvestedAmount,
    CalcInvestedYears,
    CalcRateOfReturn,
    CalcTradeOffAmount,
    CalcTradeOffPeriods,
    CalcCashOut,
    CalcAcceleratedYearsLeft,
    CalcRefinanceStartAge,
    CalcRefinanceYears,
    CalcRefinanceAge,
    CalcRefinancedAmount,
    CalcRefinanceNewYears,
    CalcClosingCosts,
    CalcMortgagePoints,
    CalcRefinanceTaxRate,
    CalcSavingsRate,
    // Other typed numbers.
    MarketMixStocks,
    MarketMixBonds,
    GoToAge,
    // Monte Carlo settings.
    MonteCarloTrials,
    MonteCarloSeed,
    MonteCarloJobs,
    SolveTarget,
    // Numbers given on the command line.
    RunSeed,
    EventNumber,
    BudgetNumber,
    AccountNumber,
    ChartWidth,
    ChartHeight,
    ChartAge,
    ImportSkipLines,
    ImportColumn,
    ImportTable,
    ImportRow,
    // The scenario comparison.
    ComparedAge,
    ComparedSpanFirst,
    ComparedSpanLast,
    Count_
};

struct FieldRule {
    Field field;
    const char* name; // the field as the text form and messages about files name it
    NumberForm form;
    double min;
    double max;
    const char* caption;
    const char* subject; // "This age", "The Applied Rate": the message begins with it
};

// The rule of a field.
const FieldRule& RuleOf(Field f);

// "<subject> must be between <min> and <max>." with the bounds in the field's form
// ("$0.00 and $100,000,000.00", "-20.00% and 20.00%", "1 and 120").
std::string RangeText(const FieldRule& rule);
// The bounds alone: "-$100,000,000.00 and $100,000,000.00".
std::string RangeBounds(Field f);
// The refusal of a value outside the rule: its caption and RangeText.
Message RangeMessage(Field f);
// Two fields out of order, under the first one's caption: "<a's subject> must not be more than
// <b's subject>." and "<a's subject> must not be below <b's subject>.".
Message NotMoreThanMessage(Field a, Field b);
Message NotBelowMessage(Field a, Field b);

struct FieldRead {
    std::optional<float> value; // set when accepted
    std::optional<Message> error; // set when refused
    bool ok() const { return value.has_value(); }
};

// Reads the whole of `text` as the field's number (a blank field reads as 0) and checks its range.
// Accepted values are finite floats; -0 reads as 0.
FieldRead ReadField(Field f, std::string_view text);

struct WideFieldRead {
    std::optional<double> value;  // set when accepted
    std::optional<Message> error; // set when refused
    bool ok() const { return value.has_value(); }
};

// As ReadField for the fields whose values a float cannot hold (a seed of 16 digits), and without
// the dialogs' reading of a blank field as 0: a blank is refused like any other text that is not
// the field's number.
WideFieldRead ReadWideField(Field f, std::string_view text);

// Whether a stored value obeys the rule: finite, within the range and, for whole-number fields,
// whole.
bool ObeysRule(Field f, double value);

} // namespace tv
