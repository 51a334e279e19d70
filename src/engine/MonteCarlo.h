// Many projections of one scenario with its random rates drawn afresh in each: how often the plan
// holds and how wide the results spread. Each trial runs the ordinary projection without journal
// or run files; trial t draws from a generator seeded by the master seed and t alone, so the
// result is the same whatever the number of threads.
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

struct MonteCarloOptions {
    int trials = MonteCarloDefaultTrials;
    std::uint64_t seed = 1;
    MonteCarloRates rates = MonteCarloRates::Groups;
    int jobs = 0; // threads; 0 = every core
    // Called on the calling thread about every 50 ms while the trials run: trials done, total.
    std::function<void(int, int)> progress;
    // Set (from any thread) to stop; the run then returns with `cancelled` set.
    const std::atomic<bool>* cancel = nullptr;
    std::optional<DateTime> today; // birthday fraction; LocalNow() if empty
};

// The 5th, 10th, 25th, 50th, 75th, 90th and 95th percentiles per projected row.
inline constexpr std::array<int, 7> MonteCarloPercentiles = {5, 10, 25, 50, 75, 90, 95};
struct PercentileBands {
    std::array<std::vector<float>, 7> p; // p[k][row] for MonteCarloPercentiles[k]
};

struct MonteCarloResult {
    std::optional<Message> failure; // bad trial count or a scenario that cannot run
    bool cancelled = false;
    int trials = 0;    // asked for
    int completed = 0; // run (all of them unless cancelled)
    std::uint64_t seed = 0;
    MonteCarloRates rates = MonteCarloRates::Groups;

    // A trial holds when its projection raised no liquid-accounts-depleted red flag (money no
    // account could cover) up to the end age. Other red flags do not count.
    int successes = 0;
    double successProbability = 0; // successes / completed
    std::map<int, int> shortfallAges; // first whole age of a shortfall -> trials

    std::vector<float> ages;  // the age of each projected row (the closing row last)
    PercentileBands netWorth; // per row
    PercentileBands liquid;   // investment + tax-free + retirement, per row
    std::vector<YearRow> medianRows; // median of every yearly-table column, per row
};

// Runs the trials. Refuses a trial count below 1 or above MonteCarloMaxTrials with a message.
MonteCarloResult RunMonteCarlo(const Scenario& scenario, const MonteCarloOptions& options);

// The nearest-rank percentile (1..100) of values, which it reorders.
float NearestRankPercentile(std::vector<float>& values, int percent);

} // namespace tv
