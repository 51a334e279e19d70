#include "engine/MonteCarlo.h"

#include "model/GroupRules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tv {

namespace {

// splitmix64: spreads the master seed and the trial number over the generator's whole state.
std::uint64_t TrialSeed(std::uint64_t master, std::uint64_t trial)
{
    std::uint64_t z = master + (trial + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// What one trial leaves for the summary.
struct TrialStore {
    int rows = 0;
    int percentileTrials = 0;
    int medianTrials = 0;
    std::vector<std::int16_t> shortfallAge; // per trial: -1 when the plan held, -2 when not run
    std::vector<float> netWorth;            // [trial * rows + row], first percentileTrials trials
    std::vector<float> liquid;
    std::vector<YearRow> columns;           // [trial * rows + row], first medianTrials trials
};

// The per-thread working state of a trial, reused from one trial to the next (the run keeps its
// copy of the plan there).
struct TrialWorker {
    RunResults results;
};

void RunTrial(const Scenario& base, const RunOptions& options, std::uint64_t seed, int trial, TrialWorker& w,
              TrialStore& store)
{
    RunContext context;
    context.keepJournal = false;
    context.writeRunFiles = false;
    context.random.seed(TrialSeed(seed, static_cast<std::uint64_t>(trial)));
    RunProjection(base, options, context, w.results);
    const RunResults& r = w.results;
    const RedFlag& flag = r.redFlags.liquidDepleted;
    store.shortfallAge[static_cast<std::size_t>(trial)] = static_cast<std::int16_t>(flag.raised ? flag.age : -1);
    const int rows = std::min(store.rows, r.rowCount());
    if (trial < store.percentileTrials) {
        const std::size_t at = static_cast<std::size_t>(trial) * static_cast<std::size_t>(store.rows);
        for (int row = 0; row < rows; ++row) {
            const YearRow& y = r.yearTable[static_cast<std::size_t>(row)];
            store.netWorth[at + static_cast<std::size_t>(row)] = y[ColNetWorth];
            store.liquid[at + static_cast<std::size_t>(row)] = y[ColInvestment] + y[ColTaxFree] + y[ColRetirement];
        }
    }
    if (trial < store.medianTrials) {
        const std::size_t at = static_cast<std::size_t>(trial) * static_cast<std::size_t>(store.rows);
        for (int row = 0; row < rows; ++row)
            store.columns[at + static_cast<std::size_t>(row)] = r.yearTable[static_cast<std::size_t>(row)];
    }
}

// The percentiles of rows first..last-1 of `values` ([trial * rows + row]) into `bands`.
void BandRows(const std::vector<float>& values, int trials, int rows, int first, int last, PercentileBands& bands)
{
    std::vector<float> column(static_cast<std::size_t>(trials));
    for (int row = first; row < last; ++row) {
        for (int t = 0; t < trials; ++t)
            column[static_cast<std::size_t>(t)] = values[static_cast<std::size_t>(t) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row)];
        std::sort(column.begin(), column.end());
        for (std::size_t k = 0; k < MonteCarloPercentiles.size(); ++k)
            bands.p[k][static_cast<std::size_t>(row)] = NearestRankPercentile(column, MonteCarloPercentiles[k]);
    }
}

// The medians of every column of rows first..last-1 over the stored trials.
void MedianRows(const TrialStore& store, std::size_t first, std::size_t last, std::vector<YearRow>& medians)
{
    // One row of every trial is gathered first, so that each stored row is read from memory once
    // rather than once per column.
    const std::size_t rows = static_cast<std::size_t>(store.rows);
    const std::size_t trials = static_cast<std::size_t>(store.medianTrials);
    std::vector<YearRow> rowOfTrials(trials);
    std::vector<float> column(trials);
    for (std::size_t row = first; row < last; ++row) {
        for (std::size_t t = 0; t < trials; ++t) rowOfTrials[t] = store.columns[t * rows + row];
        for (std::size_t c = 0; c < static_cast<std::size_t>(YearRowSize); ++c) {
            for (std::size_t t = 0; t < trials; ++t) column[t] = rowOfTrials[t][c];
            medians[row][c] = NearestRankPercentile(column, 50);
        }
    }
}

// The bands and medians of all rows, the rows shared out among `jobs` threads; each row is worked
// out alone, so the figures do not depend on the number of threads.
void Summarize(const TrialStore& store, int jobs, MonteCarloResult& result)
{
    const int rows = store.rows;
    for (PercentileBands* b : {&result.netWorth, &result.liquid})
        for (auto& p : b->p) p.assign(static_cast<std::size_t>(rows), 0.0f);
    result.medianRows.assign(static_cast<std::size_t>(rows), YearRow{});
    auto part = [&](int first, int last) {
        BandRows(store.netWorth, store.percentileTrials, rows, first, last, result.netWorth);
        BandRows(store.liquid, store.percentileTrials, rows, first, last, result.liquid);
        MedianRows(store, static_cast<std::size_t>(first), static_cast<std::size_t>(last), result.medianRows);
    };
    jobs = std::clamp(std::min(jobs, rows), 1, 256);
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(part, rows * j / jobs, rows * (j + 1) / jobs);
    part(0, rows / jobs);
    for (std::thread& t : threads) t.join();
}

} // namespace

float NearestRankPercentile(std::vector<float>& values, int percent)
{
    if (values.empty()) return 0.0f;
    const std::size_t n = values.size();
    std::size_t rank = static_cast<std::size_t>(std::ceil(static_cast<double>(percent) / 100.0 * static_cast<double>(n)));
    rank = std::clamp<std::size_t>(rank, 1, n);
    auto nth = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    if (!std::is_sorted(values.begin(), values.end())) std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

bool HasRandomRanges(const Scenario& s, MonteCarloRates rates)
{
    if (rates == MonteCarloRates::Groups) {
        // A group's range counts only when an account is in that group.
        for (int i = 0; i < s.accountCount(); ++i) {
            const int g = AccountGroup(s.groups, s.account(i));
            if (g >= 0 && (s.groups.groupRandomMin[g] != 0.0f || s.groups.groupRandomMax[g] != 0.0f)) return true;
        }
        return false;
    }
    for (int i = 0; i < s.accountCount(); ++i)
        if (s.account(i).randomMinRate != 0.0f || s.account(i).randomMaxRate != 0.0f) return true;
    return false;
}

MonteCarloRates DefaultMonteCarloRates(const Scenario& s)
{
    return HasRandomRanges(s, MonteCarloRates::Groups) ? MonteCarloRates::Groups : MonteCarloRates::Accounts;
}

MonteCarloResult RunMonteCarlo(const Scenario& scenario, const MonteCarloOptions& options)
{
    MonteCarloResult result;
    result.trials = options.trials;
    result.seed = options.seed;
    result.rates = options.rates;
    if (options.trials < 1 || options.trials > MonteCarloMaxTrials) {
        result.failure = Message{"Monte Carlo", "The number of trials must be between 1 and 1000000."};
        return result;
    }

    RunOptions run;
    run.randomAccountRates = options.rates == MonteCarloRates::Accounts;
    run.randomGroupRates = options.rates == MonteCarloRates::Groups;
    run.today = options.today ? *options.today : LocalNow();

    // A first run on this thread finds the rows, and a scenario that cannot run says so once.
    auto probe = std::make_unique<TrialWorker>();
    RunContext probeContext;
    probeContext.keepJournal = false;
    probeContext.writeRunFiles = false;
    if (RunProjection(scenario, run, probeContext, probe->results) != 1) {
        result.failure = probe->results.failure ? *probe->results.failure
                                                : Message{"Monte Carlo", "The scenario cannot be projected."};
        return result;
    }
    const RunResults& shape = probe->results;

    TrialStore store;
    store.rows = shape.rowCount();
    store.percentileTrials = std::min(options.trials, MonteCarloPercentileTrials);
    store.medianTrials = std::min(options.trials, MonteCarloMedianTrials);
    store.shortfallAge.assign(static_cast<std::size_t>(options.trials), -2);
    const std::size_t rows = static_cast<std::size_t>(store.rows);
    store.netWorth.assign(static_cast<std::size_t>(store.percentileTrials) * rows, 0.0f);
    store.liquid.assign(static_cast<std::size_t>(store.percentileTrials) * rows, 0.0f);
    store.columns.assign(static_cast<std::size_t>(store.medianTrials) * rows, YearRow{});
    for (int row = 0; row < store.rows; ++row) result.ages.push_back(shape.yearTable[static_cast<std::size_t>(row)][ColAge]);

    int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
    jobs = std::clamp(jobs, 1, 256);
    jobs = std::min(jobs, options.trials);

    // Trials are handed out in small blocks; each trial writes only its own entries.
    constexpr int Block = 16;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    auto work = [&] {
        auto worker = std::make_unique<TrialWorker>();
        for (;;) {
            const int first = next.fetch_add(Block);
            if (first >= options.trials) return;
            const int last = std::min(first + Block, options.trials);
            for (int t = first; t < last; ++t) {
                if (stop.load(std::memory_order_relaxed) || cancelled()) {
                    stop = true;
                    return;
                }
                RunTrial(scenario, run, options.seed, t, *worker, store);
                done.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    // The calling thread only waits and reports progress.
    std::mutex mutex;
    std::condition_variable finished;
    int running = jobs;
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            work();
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            finished.notify_all();
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(50));
            if (cancelled()) stop = true;
            if (options.progress && running > 0) {
                lock.unlock();
                options.progress(done.load(), options.trials);
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads) t.join();
    if (options.progress) options.progress(done.load(), options.trials);

    if (stop.load() || cancelled()) {
        result.cancelled = true;
        result.completed = done.load();
        result.ages.clear();
        return result;
    }
    result.completed = options.trials;
    for (std::int16_t age : store.shortfallAge) {
        if (age == -1) ++result.successes;
        else if (age >= 0) ++result.shortfallAges[age];
    }
    result.successProbability = static_cast<double>(result.successes) / static_cast<double>(result.completed);
    Summarize(store, jobs, result);
    return result;
}

} // namespace tv
