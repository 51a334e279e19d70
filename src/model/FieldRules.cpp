/*
 * Holds one rule per Field (form, inclusive range, caption and subject) in a table indexed by the
 * enumerator's value and builds every range message from it. RuleOf looks a rule up, and Bound
 * prints a bound in the rule's form. RangeText and RangeMessage wrap those bounds into a sentence,
 * and the two ordering messages join two rules' subjects. ObeysRule is the single range check.
 * ReadField and ReadWideField parse text with ReadNumberText in the rule's form and then apply
 * ObeysRule, so each message states exactly the range that is checked.
 */
#include "model/FieldRules.h"

#include "model/Text.h"

#include <array>
#include <cmath>

namespace tv {
namespace {

using F = Field;
using N = NumberForm;

// Used as both bounds of the signed money fields and as the top of most others; Bound prints it as
// "$100,000,000.00".
constexpr double MoneyLimit = 100000000.0; // one hundred million
// The largest seed every reader keeps exactly (2^53 - 1): a seed printed with a result can be given again.
constexpr double SeedLimit = 9007199254740991.0;

// Ages are whole years in events and budgets; the start and end of the plan may be fractional.
constexpr std::array<FieldRule, static_cast<std::size_t>(Field::Count_)> Rules{{
    {F::InitialStartAge, "initial.startAge", N::Plain, 1, 120, "START AGE ERROR", "The start age"},
    {F::InitialEndAge, "initial.endAge", N::Plain, 1, 120, "END AGE ERROR", "The end age"},
    {F::BirthMonth, "initial.birthMonth", N::Whole, 1, 12, "BIRTH MONTH ERROR", "The birth month"},
    {F::BirthDay, "initial.birthDay", N::Whole, 1, 31, "BIRTH DAY ERROR", "The birth day"},
    {F::InitialInflationRate, "initial.inflationRate", N::Rate, -20, 20, "INFLATION RATE ERROR",
     "The inflation rate"},
    {F::InitialTaxRate, "initial.taxRate", N::Rate, 0, 100, "TAX RATE ERROR", "The tax rate"},

    {F::EventStartAge, "startAge", N::Plain, 1, 120, "START AGE ERROR", "The start age"},
    {F::EventEndAge, "endAge", N::Plain, 1, 120, "END AGE ERROR", "The end age"},
    {F::PayoffAge, "endAge", N::Plain, 1, 120, "PAYOFF AGE ERROR", "The payoff age"},
    {F::EventAmount, "amount", N::Money, 1, MoneyLimit, "AMOUNT ERROR", "This amount"},
    {F::ApplyRate, "applyRate", N::Rate, -20, 20, "APPLY RATE ERROR", "The Applied Rate"},
    {F::SmartMinimum, "thirdAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The minimum smart withdrawal"},
    {F::RateChangeTaxRate, "amount", N::Rate, 0, 100, "TAX RATE ERROR", "The tax rate"},
    {F::RateChangeInflationRate, "secondAmount", N::Rate, -20, 20, "INFLATION RATE ERROR", "The inflation rate"},
    {F::ChangedAccountRate, "rate", N::Rate, -200, 200, "RATE ERROR", "This rate"},
    {F::LoanRate, "rate", N::Rate, 0, 1000, "RATE ERROR", "The loan rate"},
    {F::LoanDownPayment, "secondAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The down payment"},
    {F::LoanSellAge, "applyRate", N::Plain, 0, 120, "SELL AGE ERROR", "The sell age"},
    {F::LoanYears, "years", N::Whole, 1, 100, "NO OF YEARS ERROR", "The number of years"},
    {F::CardBalance, "amount", N::Money, 1, MoneyLimit, "AMOUNT ERROR", "The balance"},
    {F::CardPayment, "payment", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The monthly payment"},
    {F::CardPurchases, "thirdAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The monthly purchases"},
    {F::PropertyTaxes, "thirdAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The property taxes"},
    {F::ClosingCosts, "closingCosts", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The closing costs"},
    {F::MortgageDownPayment, "secondAmount", N::Money, 0, MoneyLimit, "DOWN PAYMENT ERROR", "The down payment"},
    {F::MortgageSellAge, "applyRate", N::Plain, 0, 120, "AGE ERROR", "The sell age"},
    {F::AppreciationRate, "secondRate", N::Rate, -100, 100, "RATE ERROR", "The appreciation rate"},
    {F::SellingExpenses, "sellingExpenses", N::Rate, 0, 100, "RATE ERROR", "The selling expenses"},
    {F::AcceleratedPayment, "acceleratedPayment", N::Money, 0, 100000, "Additional Monthly Amount Error",
     "The accelerated payment"},
    {F::AllocationStartAge, "startAge", N::Plain, 1, 120, "START AGE ERROR", "The start age"},
    {F::AllocationMinimum, "amount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The minimum withdrawal"},

    {F::AccountAmount, "initialAmount", N::Money, -MoneyLimit, MoneyLimit, "AMOUNT ERROR", "This amount"},
    {F::AccountRate, "initialRate", N::Rate, -200, 200, "RATE ERROR", "This rate"},
    {F::RandomRate, "randomRate", N::Rate, -200, 200, "RATE ERROR", "This rate"},
    {F::PenaltyAge, "penaltyAge", N::Plain, 0, 120, "PENALTY AGE ERROR", "The penalty age"},
    {F::PenaltyRate, "penaltyRate", N::Rate, -200, 200, "RATE ERROR", "This rate"},
    {F::GroupRate, "groupRandomRate", N::Rate, -200, 200, "Rate Error", "The rate"},

    {F::RmdPenaltyRate, "rmdPenaltyRate", N::Rate, 0, 100, "RATE ERROR", "The penalty rate"},
    {F::RmdStartAge, "tableStartAge", N::Whole, 1, 120, "AGE ERROR", "The start age"},
    {F::RmdValue, "tableValues", N::Plain, 0, 50, "Probable RMD Value Error", "A life expectancy value"},

    {F::BudgetStartAge, "startAge", N::Whole, 1, 120, "START AGE ERROR", "The start age"},
    {F::BudgetEndAge, "endAge", N::Whole, 1, 120, "END AGE ERROR", "The end age"},
    {F::BudgetItemAmount, "itemAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The item amount"},
    {F::BudgetItemInflation, "itemInflation", N::Rate, -20, 20, "RATE ERROR", "The inflation rate"},

    {F::CalcAcceleratedAmount, "amount", N::Money, 1, 10000000, "Amount Error!", "The mortgage amount"},
    {F::CalcAcceleratedYears, "years", N::Whole, 1, 50, "Number of Years Error!", "The number of years"},
    {F::CalcAcceleratedRate, "rate", N::Rate, 0, 50, "Rate Error!", "The mortgage rate"},
    {F::CalcAcceleratedExtra, "extra", N::Money, 0, 100000, "Additional Amount Error!",
     "The additional monthly payment"},
    {F::CalcInvestmentRate, "investmentRate", N::Rate, 0, 50, "Rate Error!", "The investment rate"},
    {F::CalcTaxRate, "taxRate", N::Rate, 0, 100, "Rate Error!", "The tax rate"},
    {F::CalcInflationRate, "inflationRate", N::Rate, 0, 50, "Rate Error!", "The inflation rate"},
    {F::CalcStartAge, "startAge", N::Plain, 1, 120, "Start Age Error!", "The start age"},
    {F::CalcEndAge, "endAge", N::Plain, 1, 120, "End Age Error!", "The end age"},
    {F::CalcInflationCalcRate, "rate", N::Rate, -100, 100, "Rate Error!", "The inflation rate"},
    {F::CalcStartAmount, "startAmount", N::Money, 1, MoneyLimit, "Amount Error!", "This amount"},
    {F::CalcNominalRate, "nominal", N::Rate, -200, 200, "Rate Error!", "The nominal rate"},
    {F::CalcPeriods, "otherPeriods", N::Whole, 1, 365, "Period Error!",
     "The number of compounding periods per year"},
    {F::CalcInvestedAmount, "amount", N::Money, 0.01, MoneyLimit, "Amount Error!", "The investment amount"},
    {F::CalcInvestedYears, "years", N::Whole, 1, 100, "Number of Years Error!", "The number of years"},
    {F::CalcRateOfReturn, "rateOfReturn", N::Rate, -100, 200, "Rate Error!", "The rate of return"},
    {F::CalcTradeOffAmount, "amount", N::Money, -MoneyLimit, MoneyLimit, "AMOUNT ERROR", "This amount"},
    {F::CalcTradeOffPeriods, "periods", N::Whole, 0, 100, "PERIODS ERROR", "The number of periods"},
    {F::CalcCashOut, "cashOut", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The cash out"},
    {F::CalcAcceleratedYearsLeft, "yearsLeft", N::Whole, 1, 50, "Number of Years Error!", "The number of years left"},
    {F::CalcRefinanceStartAge, "startAge", N::Whole, 1, 120, "AGE ERROR", "The start age of the mortgage"},
    {F::CalcRefinanceYears, "years", N::Whole, 1, 50, "Number of Years Error!", "The number of years"},
    {F::CalcRefinanceAge, "refinanceAge", N::Plain, 1, 120, "AGE ERROR", "The age at refinancing"},
    {F::CalcRefinancedAmount, "refinancedAmount", N::Money, 0, MoneyLimit, "AMOUNT ERROR", "The refinanced amount"},
    {F::CalcRefinanceNewYears, "newYears", N::Whole, 1, 50, "Number of Years Error!",
     "The number of years of the new mortgage"},
    {F::CalcClosingCosts, "closingCosts", N::Money, 0, MoneyLimit, "Closing Costs Error!", "The closing costs"},
    {F::CalcMortgagePoints, "points", N::Rate, 0, 100, "Mortgage points Error!", "The mortgage points"},
    {F::CalcRefinanceTaxRate, "taxRate", N::Rate, 1, 100, "RATE ERROR", "The Tax Rate"},
    {F::CalcSavingsRate, "savingsRate", N::Rate, -200, 200, "RATE ERROR", "The Savings Rate"},

    {F::MarketMixStocks, "stocksPercent", N::Rate, 0, 100, "MARKET MIX ERROR", "The stocks share"},
    {F::MarketMixBonds, "bondsPercent", N::Rate, 0, 100, "MARKET MIX ERROR", "The bonds share"},
    {F::GoToAge, "age", N::Plain, 1, 120, "AGE ERROR", "This age"},

    {F::MonteCarloTrials, "trials", N::Whole, 1, 1000000, "Monte Carlo", "The number of trials"},
    {F::MonteCarloSeed, "seed", N::Whole, 0, SeedLimit, "Monte Carlo", "The seed"},
    {F::MonteCarloJobs, "jobs", N::Whole, 1, 256, "Monte Carlo", "The number of threads"},
    {F::SolveTarget, "target", N::Plain, 0, 1, "Monte Carlo", "The target share"},

    {F::RunSeed, "seed", N::Whole, 0, SeedLimit, "SEED ERROR", "The seed"},
    {F::EventNumber, "event", N::Whole, 1, 120, "EVENT ERROR", "The event number"},
    {F::BudgetNumber, "budget", N::Whole, 1, 5, "BUDGET ERROR", "The budget number"},
    {F::AccountNumber, "account", N::Whole, 1, 50, "ACCOUNT ERROR", "The account number"},
    {F::ChartWidth, "width", N::Whole, 50, 10000, "Chart", "The width in pixels"},
    {F::ChartHeight, "height", N::Whole, 50, 10000, "Chart", "The height in pixels"},
    {F::ChartAge, "age", N::Whole, 1, 120, "Chart", "The age"},
    {F::ImportSkipLines, "skipLines", N::Whole, 0, 100000, "Import Assistant", "The number of lines to skip"},
    {F::ImportColumn, "column", N::Whole, 1, 64, "Import Assistant", "The column number"},
    {F::ImportTable, "table", N::Whole, 1, 1000, "Import Assistant", "The table number"},
    {F::ImportRow, "row", N::Whole, 1, 5000, "Import Assistant", "The row number"},

    {F::ComparedAge, "ages", N::Whole, 0, 120, "AGE ERROR", "Each age"},
    {F::ComparedSpanFirst, "ages", N::Whole, 0, 120, "AGE ERROR", "The first age of a span"},
    {F::ComparedSpanLast, "ages", N::Whole, 0, 120, "AGE ERROR", "The last age of a span"},
}};

constexpr bool InOrder()
{
    // Runs at compile time over every row.
    for (std::size_t i = 0; i < Rules.size(); ++i)
        if (static_cast<std::size_t>(Rules[i].field) != i) return false;
    return true;
}
// RuleOf indexes Rules by the enumerator's value, so each row must sit at its Field's position. A
// Field added without a row in the same place fails here: a missing row is zero-filled, so its
// field reads as InitialStartAge at a later index.
static_assert(InOrder(), "the rules are listed in the order of Field");

// Prints one bound as the messages show it, so the text matches the numbers ObeysRule compares.
std::string Bound(double v, NumberForm form)
{
    switch (form) {
    case NumberForm::Money: {
        // "$100,000,000.00", "-$5.00"
        std::string digits = Format("%.2f", std::fabs(v));
        // Removes the last three characters, the point and two decimals, leaving the whole part to
        // group.
        std::string whole = digits.substr(0, digits.size() - 3);
        std::string grouped;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A comma goes before each digit that has a multiple of three digits after it. With
            // "100000000" (9 digits), commas go before i = 3 and i = 6, giving "100,000,000".
            if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
            grouped += whole[i];
        }
        return (v < 0 ? "-$" : "$") + grouped + digits.substr(digits.size() - 3);
    }
    // "%%" prints a literal percent: -20 gives "-20.00%".
    case NumberForm::Rate: return Format("%.2f%%", v);
    case NumberForm::Whole:
    // Whole bounds print without decimals, so 120 gives "120" and SeedLimit gives all 16 digits. A
    // fractional bound of a Plain field would show two decimals.
    case NumberForm::Plain: return v == std::trunc(v) ? Format("%.0f", v) : Format("%.2f", v);
    }
    // Reached only for a value outside the four forms.
    return {};
}

} // namespace

// f must be one of the listed fields; Count_ has no row.
const FieldRule& RuleOf(Field f) { return Rules[static_cast<std::size_t>(f)]; }

std::string RangeBounds(Field f)
{
    const FieldRule& rule = RuleOf(f);
    // For InitialInflationRate this gives "-20.00% and 20.00%".
    return Bound(rule.min, rule.form) + " and " + Bound(rule.max, rule.form);
}

std::string RangeText(const FieldRule& rule)
{
    // For BirthMonth: "The birth month must be between 1 and 12."
    return std::string(rule.subject) + " must be between " + RangeBounds(rule.field) + ".";
}

Message RangeMessage(Field f)
{
    const FieldRule& rule = RuleOf(f);
    // The caption comes from the same row, so BirthDay refusals appear under "BIRTH DAY ERROR".
    return Message{rule.caption, RangeText(rule)};
}

namespace {
// "The number of years" as the end of a sentence: "the number of years".
std::string Lowered(const char* subject)
{
    std::string s = subject;
    // Only the first letter is lowered, and only when the second is not a capital. "A life
    // expectancy value" becomes "a life expectancy value", while a subject opening with a run of
    // capitals keeps them. Subjects of one character are left as they are.
    if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && !(s[1] >= 'A' && s[1] <= 'Z')) s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}
} // namespace

Message NotMoreThanMessage(Field a, Field b)
{
    // With a = EventStartAge and b = EventEndAge, this gives "The start age must not be more than
    // the end age." under a's caption "START AGE ERROR".
    return Message{RuleOf(a).caption, std::string(RuleOf(a).subject) + " must not be more than " + Lowered(RuleOf(b).subject) + "."};
}

Message NotBelowMessage(Field a, Field b)
{
    // Same shape as NotMoreThanMessage, with "must not be below" and again under a's caption.
    return Message{RuleOf(a).caption, std::string(RuleOf(a).subject) + " must not be below " + Lowered(RuleOf(b).subject) + "."};
}

bool ObeysRule(Field f, double value)
{
    const FieldRule& rule = RuleOf(f);
    // Both bounds are inclusive, and NaN and infinities fail before any comparison.
    if (!std::isfinite(value) || value < rule.min || value > rule.max) return false;
    // Only Whole fields demand an integer: 12.5 fails BirthMonth, while 12.5 passes RmdValue, a
    // Plain field.
    return rule.form != NumberForm::Whole || value == std::trunc(value);
}

WideFieldRead ReadWideField(Field f, std::string_view text)
{
    // A blank text is left to ReadNumberText and is refused or accepted by its result, unlike in
    // ReadField.
    const std::optional<double> v = ReadNumberText(text, RuleOf(f).form);
    if (!v || !ObeysRule(f, *v)) return WideFieldRead{std::nullopt, RangeMessage(f)};
    // The value stays a double, so seeds up to SeedLimit come back exact; -0.0 compares equal to
    // 0.0 and is returned as +0.
    return WideFieldRead{*v == 0.0 ? 0.0 : *v, std::nullopt};
}

FieldRead ReadField(Field f, std::string_view text)
{
    const FieldRule& rule = RuleOf(f);
    // A blank becomes 0 before the range check, so a field whose minimum is above 0 (BirthMonth,
    // min 1) still refuses a blank.
    std::optional<double> v = BlankText(text) ? std::optional<double>(0.0) : ReadNumberText(text, rule.form);
    if (!v || !ObeysRule(f, *v)) return FieldRead{std::nullopt, RangeMessage(f)};
    // The range is checked on the double before narrowing, so the float can round a large accepted
    // value; the wide fields use ReadWideField instead.
    const float value = static_cast<float>(*v);
    return FieldRead{value == 0.0f ? 0.0f : value, std::nullopt};
}

} // namespace tv
