// A Monte Carlo trial made for speed: once per analysis the plan is worked through as far as the
// drawn rates leave it alone (ages, event states, amounts raised by their fixed rates and the
// plan's inflation, budgets, mortgage schedules and property taxes, rate changes, the liabilities
// owed), which leaves each year as a short list of steps on the balances. A trial then only
// draws its rates and runs those steps: no journal, no text, no allocation, and the same float
// operations in the same order as the projection, so its figures are those of the projection bit
// for bit.
//
// With market returns (the market models) the year's inflation is the market's: the amounts that
// follow inflation (deposits, transfers, withdrawals, property taxes) are then worked out in the
// trial, from the register each of them keeps.
//
// Plans with something the compiled form does not take (events before the start age, events on
// accounts the plan does not hold, accounts of no known kind) are not compiled: their trials run
// the full projection.
#pragma once

#include "engine/Projection.h"
#include "model/Plan.h"
#include "model/Scenario.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// One step of a compiled year.
enum class TrialStep : std::uint8_t {
    AddFlow,      // flow `a` += x (or -= x when b is 1)
    AddTotal,     // kind total `a` += x (or -= x when b is 1)
    AddBalance,   // account a's balance += x (or -= x when b is 1)
    Credit,       // x into account a: its balance and kind total
    Pay,          // x paid from account a (-1: none chosen), then the accounts by access order
    Withdraw,     // withdrawals += x, then Pay
    WithdrawCut,  // a withdrawal of x cut back in shortfall years (never below y), then Pay
    Transfer,     // x (all of it when b is 2) moved from account b0 to account a
    Distribute,   // the minimum distribution of table c (life expectancy x) into account a
    // Amounts that follow the market's inflation, kept in a register per event:
    SetAmount,    // register `reg` = x (the event starts)
    LoadAmount,   // the amount = register `reg`, times the year's fraction y when b is 1, less the
                  // deposit tax when table is 1
    Raise,        // register `reg` grows by x % and the year's inflation
    GrowTax,      // the amount = register `reg` (b 1) or x (b 0), grown by the inflation of whole
                  // ages yearFrom..yearTo-1, kept in register `reg`
};

// The yearly flows a step may add to, by number.
enum TrialFlow : std::uint8_t {
    FlowIncoming,
    FlowDeposits,
    FlowTaxes,
    FlowWithdrawalTaxes,
    FlowInterestPaid,
    FlowClosingCosts,
    FlowAppreciation,
    FlowDepreciation,
    FlowLoans,
    FlowWithdrawals,
    FlowAssetSales,
    FlowCount,
};

struct TrialOp {
    TrialStep step = TrialStep::AddFlow;
    std::int8_t a = -1;
    std::int8_t b = 0;
    std::int8_t from = -1;
    std::uint8_t table = 0;
    float x = 0;
    float y = 0;
    float taxRate = 0;          // the tax rate when the step runs
    float propertyEquity = 0;   // WithdrawCut: the property equity of the year so far
    float liabilities = 0;      // WithdrawCut: the liabilities then
    std::int16_t reg = -1;      // the amount register (the event's place)
    bool useAmount = false;     // the step takes the amount worked out before it instead of x
    std::int16_t yearFrom = 0, yearTo = 0;
};

// A year of the compiled trial.
struct TrialYear {
    float age = 0;          // the projection's current age
    float shownAge = 0;     // the age of its row
    float fraction = 1;     // the part of the year projected
    float taxRate = 0;      // at the year's close
    float liabilities = 0;  // at the year's opening, as its row takes them
    int steps = 0;          // first of its steps in CompiledTrial::steps
    int stepsEnd = 0;
    int closeSteps = 0;     // first of its closing steps (property appreciation)
    int closeStepsEnd = 0;
    int rates = 0;          // first of its accounts' own rates at the close in CompiledTrial::rates
    // The flows no drawn rate touches before the close (incoming, deposits, interest paid,
    // closing costs, loans, asset sales; withdrawals when none of the year is cut back in
    // shortfall years), as the year's steps leave them: a trial opens its year with these
    // instead of adding them up again.
    std::array<float, FlowCount> opening{};
};

// How an account's rate is drawn at a year's close.
enum class TrialDraw : std::uint8_t { None, Group, Own };

struct TrialAccount {
    std::uint16_t kind = 0;
    std::int8_t group = -1;     // the group in use, -1 for none
    bool randomRange = false;   // the account has a range of its own
    bool liquid = false;        // investment, tax-free or retirement
    TrialDraw draw = TrialDraw::None; // in the trials' way of drawing
    bool mixed = false;         // part of it follows the market (market runs)
    float stocks = 0, bonds = 0;
    bool penalty = false;       // early withdrawals pay a penalty
    bool allocation = false;    // withdrawals share by asset allocation
    std::uint8_t rmdTable = 0;  // the distribution table it is assigned to (0 none)
    float initialAmount = 0;
    float randomMin = 0, randomMax = 0;
    float penaltyAge = 0, penaltyRate = 0;
};

struct CompiledTrial {
    bool compiled = false;
    std::string unsupported; // why not, when not compiled
    bool market = false;                 // compiled for market returns
    float baseInflation = 0;             // the plan's inflation before and after the market's years
    int startWholeAge = 0;               // the whole age of the first market year
    bool randomAccounts = false;
    bool randomGroups = false;
    int accountCount = 0;
    std::vector<TrialAccount> accounts;
    std::vector<std::int8_t> liquid;     // the liquid accounts' positions, in access order
    int firstInvestment = -1;
    std::array<bool, GroupCount> groupRange{};
    std::vector<std::int8_t> drawnGroups; // the groups with a range, drawn every year in order
    std::array<std::vector<std::int8_t>, RmdTableCount + 1> rmdAccounts; // per table, its accounts in order
    std::array<float, GroupCount> groupMin{}, groupMax{};
    int rmdMethod = 3;
    int allocationMethod = 0;            // 1 by balance, 2 evenly, else none
    std::vector<std::int8_t> allocationAccounts; // the accounts that share by allocation, in order
    float allocationStartAge = 0;
    float allocationMinimum = 0;
    KindTotals opening;                  // the kind totals at the start
    std::vector<TrialYear> years;
    std::vector<TrialOp> steps;
    std::vector<float> rates;            // per year, per account
    float closingAge = 0;                // the age of the closing row
    float closingLiabilities = 0;
    int rows = 0;                        // projected rows, the closing row included
};

// What a compiled trial leaves: its rows and its first shortfall.
struct CompiledTrialResult {
    std::vector<YearRow> rows;
    bool shortfall = false;
    int shortfallAge = 0;
    float shortfallAmount = 0;
};

// Compiles the plan for trials run with `options` (its random ranges), with market returns when
// `market` is set.
CompiledTrial CompileTrial(const Scenario& plan, const RunOptions& options, bool market = false);
// The same for a plan already decoded, with its accounts' market mixes in the plan's order.
CompiledTrial CompileTrial(const plan::Plan& plan, std::span<const MarketMix> mixes, const RunOptions& options,
                           bool market = false);

// Runs one trial, its generator seeded with `seed`, on the market's returns by plan year when
// the trial was compiled for them. `out.rows` is sized on first use; without `flows` the rows
// keep only their balances (the outcome and the closing net worth are the same).
void RunCompiledTrial(const CompiledTrial& trial, std::uint64_t seed, CompiledTrialResult& out,
                      std::span<const MarketYearRates> market = {}, bool flows = true);

} // namespace tv
