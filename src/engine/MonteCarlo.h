// Many projections of one scenario with its rates drawn afresh in each: how often the plan holds
// and how wide the results spread. Each trial runs the ordinary projection without journal or run
// files; trial t draws from a generator seeded by the master seed and t alone, so the result is
// the same whatever the number of threads.
//
// Return models: `uniform` draws the random ranges of the accounts or groups; the others give
// the accounts' market mixes stock and bond returns and the plan its inflation rate, year by
// year: `historical` one trial per start year of the market history, `bootstrap` a historical
// year drawn at random for each plan year, `lognormal` the three drawn together from the
// history's means, deviations and correlations.
#pragma once

#include "engine/Projection.h"
#include "model/Message.h"
#include "model/Scenario.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr int MonteCarloDefaultTrials = 10000;
inline constexpr int MonteCarloMaxTrials = 1000000;
// Percentiles are taken over the first this many trials (by trial number), yearly-table medians
// over the first MonteCarloMedianTrials: memory stays bounded whatever the trial count.
inline constexpr int MonteCarloPercentileTrials = 50000;
inline constexpr int MonteCarloMedianTrials = 10000;

// Which random ranges the trials draw, like the two random runs of the results view.
enum class MonteCarloRates { Accounts, Groups };

// Groups when any group has a random range, else accounts.
MonteCarloRates DefaultMonteCarloRates(const Scenario& s);
// Whether any account (or group) has a random range.
bool HasRandomRanges(const Scenario& s, MonteCarloRates rates);

enum class ReturnModel { Uniform, Historical, Bootstrap, Lognormal };

// "uniform", "historical", "bootstrap", "lognormal".
const char* ReturnModelName(ReturnModel model);
std::optional<ReturnModel> ReturnModelFromName(std::string_view name);
// Historical when an account has a market mix, else uniform.
ReturnModel DefaultReturnModel(const Scenario& s);

struct MonteCarloOptions {
    ReturnModel model = ReturnModel::Uniform;
    int trials = MonteCarloDefaultTrials; // not used by the historical model (one per start year)
    std::uint64_t seed = 1;
    MonteCarloRates rates = MonteCarloRates::Groups;
    int jobs = 0; // threads; 0 = every core
    // Called on the calling thread about every 50 ms while the trials run: trials done, total.
    std::function<void(int, int)> progress;
    // Set (from any thread) to stop; the run then returns with `cancelled` set.
    const std::atomic<bool>* cancel = nullptr;
    std::optional<DateTime> today; // birthday fraction; LocalNow() if empty
    bool outcomesOnly = false;     // only whether and when each trial held: no bands or medians
    // Trials run compiled where the plan allows it (the same figures, bit for bit); false runs
    // every trial as a full projection, to measure one against the other.
    bool compiledTrials = true;
};

// The 5th, 10th, 25th, 50th, 75th, 90th and 95th percentiles per projected row.
inline constexpr std::array<int, 7> MonteCarloPercentiles = {5, 10, 25, 50, 75, 90, 95};
struct PercentileBands {
    std::array<std::vector<float>, 7> p; // p[k][row] for MonteCarloPercentiles[k]
};

// How the trial of one historical start year went.
struct StartYearOutcome {
    int year = 0;
    bool held = true;
    int shortfallAge = -1;       // first whole age of a shortfall, -1 when it held
    float shortfallAmount = 0;   // what no account could cover then
    float endNetWorth = 0;       // net worth at the closing row
};

struct MonteCarloResult {
    std::optional<Message> failure; // bad trial count or a scenario that cannot run
    ReturnModel model = ReturnModel::Uniform;
    bool cancelled = false;
    bool compiledTrial = false; // the trials ran compiled (else each ran the full projection)
    int trials = 0;    // asked for
    int completed = 0; // run (all of them unless cancelled)
    std::uint64_t seed = 0;
    MonteCarloRates rates = MonteCarloRates::Groups;

    // A trial holds when its projection raised no liquid-accounts-depleted red flag (money no
    // account could cover) up to the end age. Other red flags do not count.
    int successes = 0;
    double successProbability = 0; // successes / completed
    std::map<int, int> shortfallAges; // first whole age of a shortfall -> trials
    // The first shortfall amount over the trials that ran short (nearest rank; 0 when none did).
    float shortfallAmountMedian = 0;
    float shortfallAmountP10 = 0;
    std::vector<StartYearOutcome> startYears; // historical model: every start year, in order

    std::vector<float> ages;  // the age of each projected row (the closing row last)
    PercentileBands netWorth; // per row
    PercentileBands liquid;   // investment + tax-free + retirement, per row
    std::vector<YearRow> medianRows; // median of every yearly-table column, per row
};

// Runs the trials. Refuses a trial count below 1 or above MonteCarloMaxTrials with a message,
// and a historical run of a projection longer than the market history.
MonteCarloResult RunMonteCarlo(const Scenario& scenario, const MonteCarloOptions& options);

// The market years trial `trial` of a market model draws for `years` plan years (the historical
// model: the years from the trial's start year on; uniform: none).
std::vector<MarketYearRates> MarketPathOfTrial(ReturnModel model, std::uint64_t seed, int trial, int years);

// The historical start years from the worst: those that ran short by their first shortfall age
// (earliest first, then the larger amount), then those that held by their ending net worth.
std::vector<StartYearOutcome> WorstStartYears(const MonteCarloResult& result, std::size_t count);

// The solver: the share of holding trials of `scenario` with withdrawal event `eventIndex`
// (its table position) changed, found on the same trials (same model, seed and count) for every
// value tried.
struct SolveResult {
    std::optional<Message> failure; // not a plain withdrawal, or a run refused
    bool cancelled = false;
    bool found = false;       // some value holds in at least the target share
    float amount = 0;         // SolveWithdrawalAmount: the highest whole first-year amount that holds
    int startAge = 0;         // SolveWithdrawalStartAge: the earliest whole start age that holds
    double probability = 0;   // the share of holding trials at that value
    int runs = 0;             // Monte Carlo runs made
};
// The highest first-year amount, to the dollar, at which at least `target` (0..1) of the trials
// hold. Not found when even nothing withdrawn falls short of the target.
SolveResult SolveWithdrawalAmount(const Scenario& scenario, const MonteCarloOptions& options, int eventIndex,
                                  double target);
// The earliest whole start age, from the plan's start age up to the event's end age, at which at
// least `target` of the trials hold (the event keeps its end age).
SolveResult SolveWithdrawalStartAge(const Scenario& scenario, const MonteCarloOptions& options, int eventIndex,
                                    double target);
// Why event `eventIndex` cannot be solved for, or nothing.
std::optional<Message> SolvableWithdrawal(const Scenario& scenario, int eventIndex);

// The seed of trial `trial`'s generator under the master seed: each trial of the uniform model is
// the projection with RunContext::random seeded by it.
std::uint64_t MonteCarloTrialSeed(std::uint64_t master, int trial);

// The nearest-rank percentile (1..100) of values, which it reorders.
float NearestRankPercentile(std::vector<float>& values, int percent);

} // namespace tv
