#include "engine/MonteCarlo.h"

#include "engine/CompiledTrial.h"
#include "model/FieldRules.h"
#include "model/GroupRules.h"
#include "engine/MarketHistory.h"
#include "model/MarketMix.h"
#include "model/PlanCodec.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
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

// splitmix64 as a stream: the draws of the market models.
struct MarketRandom {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1 by the top 32 bits (n is at most a few hundred: the bias is below 1e-7).
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(((next() >> 32) * n) >> 32); }
    // Uniform in (0, 1).
    double open01() { return (static_cast<double>(next() >> 11) + 0.5) * 0x1.0p-53; }
    // Two standard normal draws (Box-Muller).
    void normals(double& a, double& b)
    {
        const double r = std::sqrt(-2.0 * std::log(open01()));
        const double t = 6.283185307179586 * open01();
        a = r * std::cos(t);
        b = r * std::sin(t);
    }
};

// What the trials of a market model draw from: the history, and for the lognormal model the
// means and the Cholesky factor of the covariance of the yearly log returns.
struct MarketPlan {
    ReturnModel model = ReturnModel::Uniform;
    const std::vector<MarketYear>* history = nullptr;
    int years = 0; // plan years of a trial
    double mean[3] = {};
    double factor[3][3] = {};
};

MarketPlan MakeMarketPlan(ReturnModel model, int years)
{
    MarketPlan p;
    p.model = model;
    p.years = years;
    // The uniform model draws no market year: the history is not read for it.
    if (model == ReturnModel::Uniform) return p;
    p.history = &MarketHistory();
    if (model != ReturnModel::Lognormal) return p;
    const MarketMoments m = LogReturnMoments(*p.history);
    double cov[3][3];
    for (int a = 0; a < 3; ++a) {
        p.mean[a] = m.mean[a];
        for (int b = 0; b < 3; ++b) cov[a][b] = m.correlation[a][b] * m.sd[a] * m.sd[b];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = cov[i][j];
            for (int k = 0; k < j; ++k) sum -= p.factor[i][k] * p.factor[j][k];
            p.factor[i][j] = i == j ? std::sqrt(std::max(sum, 0.0)) : (p.factor[j][j] > 0 ? sum / p.factor[j][j] : 0.0);
        }
    return p;
}

MarketYearRates RatesOf(const MarketYear& y)
{
    return {static_cast<float>(y.stocks), static_cast<float>(y.bonds), static_cast<float>(y.inflation)};
}

// The market years of trial `trial`.
void DrawMarketPath(const MarketPlan& plan, std::uint64_t seed, int trial, std::vector<MarketYearRates>& path)
{
    const std::vector<MarketYear>& h = *plan.history;
    path.resize(static_cast<std::size_t>(plan.years));
    if (plan.model == ReturnModel::Historical) {
        for (std::size_t k = 0; k < path.size(); ++k) path[k] = RatesOf(h[static_cast<std::size_t>(trial) + k]);
        return;
    }
    // A stream apart from the one the uniform model's generator would take for this trial.
    MarketRandom random{TrialSeed(seed ^ 0x6D61726B6574ull, static_cast<std::uint64_t>(trial))};
    if (plan.model == ReturnModel::Bootstrap) {
        for (MarketYearRates& y : path) y = RatesOf(h[random.below(h.size())]);
        return;
    }
    for (MarketYearRates& y : path) {
        double z[4];
        random.normals(z[0], z[1]);
        random.normals(z[2], z[3]);
        double x[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = plan.mean[i];
            for (int k = 0; k <= i; ++k) x[i] += plan.factor[i][k] * z[k];
        }
        y = {static_cast<float>(100.0 * std::expm1(x[0])), static_cast<float>(100.0 * std::expm1(x[1])),
             static_cast<float>(100.0 * std::expm1(x[2]))};
    }
}

// What one trial leaves for the summary, kept by column: the values of one row (and one
// yearly-table column) of every trial stand side by side, so that a summary selects its ranks in
// place, without gathering or sorting.
struct TrialStore {
    int rows = 0;
    int percentileTrials = 0;
    int medianTrials = 0;
    std::vector<std::int16_t> shortfallAge; // per trial: -1 when the plan held, -2 when not run
    std::vector<float> shortfallAmount;     // per trial: what no account could cover at the first shortfall
    std::vector<float> endNetWorth;         // per trial: net worth at the closing row
    // Not cleared when made: every trial writes all of its entries, every row of them.
    std::unique_ptr<float[]> netWorth;      // [row * percentileTrials + trial]
    std::unique_ptr<float[]> liquid;
    std::unique_ptr<float[]> columns;       // [(row * YearRowSize + column) * medianTrials + trial]

    float* netWorthOf(int row) { return netWorth.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(percentileTrials); }
    float* liquidOf(int row) { return liquid.get() + static_cast<std::size_t>(row) * static_cast<std::size_t>(percentileTrials); }
    float* columnOf(int row, int column)
    {
        return columns.get() + (static_cast<std::size_t>(row) * YearRowSize + static_cast<std::size_t>(column)) *
                                    static_cast<std::size_t>(medianTrials);
    }
};

// The plan every trial projects, decoded once for the analysis, with its accounts' market mixes.
struct TrialPlan {
    plan::Plan plan;
    std::vector<MarketMix> mixes;
};

// The per-thread working state of a trial, reused from one trial to the next.
struct TrialWorker {
    RunResults results;
    std::vector<MarketYearRates> path;
    CompiledTrialResult compiled;
};

// What trial `trial` leaves for the summary: its outcome and its rows.
void StoreTrial(TrialStore& store, int trial, bool shortfall, int shortfallAge, float shortfallAmount, const YearRow* table,
                int rowCount)
{
    const std::size_t index = static_cast<std::size_t>(trial);
    store.shortfallAge[index] = static_cast<std::int16_t>(shortfall ? shortfallAge : -1);
    store.shortfallAmount[index] = shortfall ? shortfallAmount : 0.0f;
    store.endNetWorth[index] = rowCount > 0 ? table[rowCount - 1][ColNetWorth] : 0.0f;
    // Rows the trial does not have (every trial of a plan has the same) are 0.
    const int rows = std::min(store.rows, rowCount);
    static const YearRow none{};
    if (trial < store.percentileTrials) {
        for (int row = 0; row < store.rows; ++row) {
            const YearRow& y = row < rows ? table[row] : none;
            store.netWorthOf(row)[trial] = y[ColNetWorth];
            store.liquidOf(row)[trial] = y[ColInvestment] + y[ColTaxFree] + y[ColRetirement];
        }
    }
    if (trial < store.medianTrials) {
        for (int row = 0; row < store.rows; ++row) {
            const YearRow& y = row < rows ? table[row] : none;
            for (int c = 0; c < YearRowSize; ++c) store.columnOf(row, c)[trial] = y[static_cast<std::size_t>(c)];
        }
    }
}

// One trial as a plain projection (no journal, no run files) into the worker's results; returns
// what RunProjection returns.
int ProjectTrial(const TrialPlan& base, const RunOptions& options, const MarketPlan& market, std::uint64_t seed,
                 int trial, TrialWorker& w)
{
    RunContext context;
    context.keepJournal = false;
    context.writeRunFiles = false;
    context.random.seed(TrialSeed(seed, static_cast<std::uint64_t>(trial)));
    context.marketMix = base.mixes;
    if (market.model != ReturnModel::Uniform) {
        DrawMarketPath(market, seed, trial, w.path);
        context.market = w.path;
    }
    return RunProjection(base.plan, options, context, w.results);
}

void RunTrial(const TrialPlan& base, const RunOptions& options, const MarketPlan& market, const CompiledTrial& compiled,
              std::uint64_t seed, int trial, TrialWorker& w, TrialStore& store)
{
    if (compiled.compiled) {
        CompiledTrialResult& c = w.compiled;
        if (market.model != ReturnModel::Uniform) DrawMarketPath(market, seed, trial, w.path);
        // Past the trials the bands and medians take, only the outcome is kept.
        const bool kept = trial < store.percentileTrials || trial < store.medianTrials;
        RunCompiledTrial(compiled, TrialSeed(seed, static_cast<std::uint64_t>(trial)), c, w.path, kept);
        StoreTrial(store, trial, c.shortfall, c.shortfallAge, c.shortfallAmount, c.rows.data(), static_cast<int>(c.rows.size()));
        return;
    }
    ProjectTrial(base, options, market, seed, trial, w);
    const RunResults& r = w.results;
    const RedFlag& flag = r.redFlags.liquidDepleted;
    StoreTrial(store, trial, flag.raised, flag.age, r.firstShortfallAmount, r.yearTable.data(), r.rowCount());
}

// Whether the compiled trial gives the projection's figures for the first two trials: a last
// guard against a plan whose steps the compiler took for something they are not.
bool CompiledTrialAgrees(const TrialPlan& base, const RunOptions& options, const MarketPlan& market,
                         const CompiledTrial& compiled, std::uint64_t seed, int trials, TrialWorker& w)
{
    for (int trial = 0; trial < std::min(trials, 2); ++trial) {
        if (ProjectTrial(base, options, market, seed, trial, w) != 1) return false;
        RunCompiledTrial(compiled, TrialSeed(seed, static_cast<std::uint64_t>(trial)), w.compiled, w.path);
        const RunResults& r = w.results;
        const CompiledTrialResult& c = w.compiled;
        const RedFlag& flag = r.redFlags.liquidDepleted;
        if (flag.raised != c.shortfall || (flag.raised && (flag.age != c.shortfallAge ||
                                                           std::memcmp(&r.firstShortfallAmount, &c.shortfallAmount, sizeof(float)) != 0)))
            return false;
        if (static_cast<std::size_t>(r.rowCount()) != c.rows.size()) return false;
        if (std::memcmp(r.yearTable.data(), c.rows.data(), c.rows.size() * sizeof(YearRow)) != 0) return false;
    }
    return true;
}

float MedianOfThree(float a, float b, float c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// What std::nth_element does for values without NaN: *nth becomes the value a full sort would put
// there, with nothing greater before it and nothing smaller after it. The partitions move every
// value without a branch on its size, which on the spread of trial outcomes is several times
// quicker than a partition that branches on each comparison.
void SelectNth(float* first, float* nth, float* last)
{
    while (last - first > 16) {
        const std::ptrdiff_t n = last - first;
        // The pivot: the median of three, or of three such medians on a long range.
        float pivot;
        if (n > 256) {
            const std::ptrdiff_t step = n / 8;
            const float* m = first + n / 2;
            pivot = MedianOfThree(MedianOfThree(first[0], first[step], first[2 * step]), MedianOfThree(m[-step], m[0], m[step]),
                                  MedianOfThree(last[-1 - 2 * step], last[-1 - step], last[-1]));
        } else {
            pivot = MedianOfThree(first[0], first[n / 2], last[-1]);
        }
        // [first, below) < pivot <= [below, last)
        float* below = first;
        for (float* j = first; j < last; ++j) {
            const float v = *j;
            const bool less = v < pivot;
            *j = *below;
            *below = v;
            below += less;
        }
        if (nth < below) {
            last = below;
            continue;
        }
        if (below > first) {
            first = below;
            continue;
        }
        // The pivot is the smallest value: [first, equal) == pivot < [equal, last). The pivot is
        // one of the values, so this part is never empty.
        float* equal = first;
        for (float* j = first; j < last; ++j) {
            const float v = *j;
            const bool same = !(pivot < v);
            *j = *equal;
            *equal = v;
            equal += same;
        }
        if (nth < equal) return;
        first = equal;
    }
    for (float* i = first + 1; i < last; ++i) {
        const float v = *i;
        float* j = i;
        for (; j > first && v < j[-1]; --j) *j = j[-1];
        *j = v;
    }
}

// The nearest-rank percentiles `percents` (ascending) of values[0..n), found by selection: each
// rank is selected in the part above the one before, which the selection leaves holding the
// larger values. The values are reordered.
template <std::size_t N>
void SelectPercentiles(float* values, std::size_t n, const std::array<int, N>& percents, std::array<float, N>& out)
{
    if (n == 0) {
        out.fill(0.0f);
        return;
    }
    // A column every trial gives the same value, bit for bit (an age, a deposit no draw changes),
    // has it at every rank: no selection needed.
    std::uint32_t first;
    std::memcpy(&first, values, sizeof first);
    std::size_t same = 1;
    for (; same < n; ++same) {
        std::uint32_t bits;
        std::memcpy(&bits, values + same, sizeof bits);
        if (bits != first) break;
    }
    if (same == n) {
        out.fill(values[0]);
        return;
    }
    bool nan = false;
    for (std::size_t i = 0; i < n; ++i) nan |= values[i] != values[i];
    std::size_t from = 0;
    for (std::size_t k = 0; k < N; ++k) {
        std::size_t rank = static_cast<std::size_t>(std::ceil(static_cast<double>(percents[k]) / 100.0 * static_cast<double>(n)));
        rank = std::clamp<std::size_t>(rank, 1, n) - 1;
        if (rank >= from) {
            if (nan) std::nth_element(values + from, values + rank, values + n);
            else SelectNth(values + from, values + rank, values + n);
            from = rank + 1;
        }
        out[k] = values[rank];
    }
}

// The bands and medians of rows first..last-1, in place in the store.
void SummarizeRows(TrialStore& store, int first, int last, MonteCarloResult& result)
{
    std::array<float, MonteCarloPercentiles.size()> at{};
    const std::array<int, 1> median = {50};
    std::array<float, 1> mid{};
    for (int row = first; row < last; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        for (auto [values, bands] : {std::pair{store.netWorthOf(row), &result.netWorth}, std::pair{store.liquidOf(row), &result.liquid}}) {
            SelectPercentiles(values, static_cast<std::size_t>(store.percentileTrials), MonteCarloPercentiles, at);
            for (std::size_t k = 0; k < at.size(); ++k) bands->p[k][r] = at[k];
        }
        for (int c = 0; c < YearRowSize; ++c) {
            SelectPercentiles(store.columnOf(row, c), static_cast<std::size_t>(store.medianTrials), median, mid);
            result.medianRows[r][static_cast<std::size_t>(c)] = mid[0];
        }
    }
}

// The bands and medians of all rows, the rows shared out among `jobs` threads; each row is worked
// out alone, so the figures do not depend on the number of threads.
void Summarize(TrialStore& store, int jobs, MonteCarloResult& result)
{
    const int rows = store.rows;
    for (PercentileBands* b : {&result.netWorth, &result.liquid})
        for (auto& p : b->p) p.assign(static_cast<std::size_t>(rows), 0.0f);
    result.medianRows.assign(static_cast<std::size_t>(rows), YearRow{});
    auto part = [&](int first, int last) { SummarizeRows(store, first, last, result); };
    jobs = std::clamp(std::min(jobs, rows), 1, 256);
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(part, rows * j / jobs, rows * (j + 1) / jobs);
    part(0, rows / jobs);
    for (std::thread& t : threads) t.join();
}

} // namespace

std::uint64_t MonteCarloTrialSeed(std::uint64_t master, int trial)
{
    return TrialSeed(master, static_cast<std::uint64_t>(trial));
}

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

const char* ReturnModelName(ReturnModel model)
{
    switch (model) {
    case ReturnModel::Uniform: return "uniform";
    case ReturnModel::Historical: return "historical";
    case ReturnModel::Bootstrap: return "bootstrap";
    case ReturnModel::Lognormal: return "lognormal";
    }
    return "uniform";
}

std::optional<ReturnModel> ReturnModelFromName(std::string_view name)
{
    for (ReturnModel m : {ReturnModel::Uniform, ReturnModel::Historical, ReturnModel::Bootstrap, ReturnModel::Lognormal})
        if (name == ReturnModelName(m)) return m;
    return std::nullopt;
}

ReturnModel DefaultReturnModel(const Scenario& s)
{
    return HasMarketMix(s) ? ReturnModel::Historical : ReturnModel::Uniform;
}

MonteCarloResult RunMonteCarlo(const Scenario& scenario, const MonteCarloOptions& options)
{
    MonteCarloResult result;
    result.model = options.model;
    result.trials = options.trials;
    result.seed = options.seed;
    result.rates = options.rates;
    const bool uniform = options.model == ReturnModel::Uniform;
    if (options.model != ReturnModel::Historical && !ObeysRule(Field::MonteCarloTrials, options.trials)) {
        result.failure = RangeMessage(Field::MonteCarloTrials);
        return result;
    }

    RunOptions run;
    // The market models replace the random ranges: accounts without a mix keep their own rates.
    run.randomAccountRates = uniform && options.rates == MonteCarloRates::Accounts;
    run.randomGroupRates = uniform && options.rates == MonteCarloRates::Groups;
    run.today = options.today ? *options.today : LocalNow();

    const TrialPlan base{plan::DecodePlan(scenario), PlanMarketMixes(scenario)};

    // A first run on this thread finds the rows, and a scenario that cannot run says so once.
    auto probe = std::make_unique<TrialWorker>();
    RunContext probeContext;
    probeContext.keepJournal = false;
    probeContext.writeRunFiles = false;
    probeContext.marketMix = base.mixes;
    if (RunProjection(base.plan, run, probeContext, probe->results) != 1) {
        result.failure = probe->results.failure ? *probe->results.failure
                                                : Message{"Monte Carlo", "The scenario cannot be projected."};
        return result;
    }
    const RunResults& shape = probe->results;
    for (int row = 0; row < shape.rowCount(); ++row) result.ages.push_back(shape.yearTable[static_cast<std::size_t>(row)][ColAge]);
    const int shapeRows = shape.rowCount();

    // Every projected row but the closing one is a plan year with its market returns.
    const int planYears = std::max(shapeRows - 1, 1);
    const MarketPlan market = MakeMarketPlan(options.model, planYears);
    int trials = options.trials;
    if (options.model == ReturnModel::Historical) {
        const int years = static_cast<int>(market.history->size());
        trials = years - planYears + 1;
        if (trials < 1) {
            result.failure = Message{"Monte Carlo", "The projection runs " + std::to_string(planYears) +
                                                        " years, longer than the " + std::to_string(years) +
                                                        " years of market history."};
            result.ages.clear();
            return result;
        }
        result.trials = trials;
    }

    // The trials run compiled where the plan allows it.
    CompiledTrial compiled;
    if (options.compiledTrials) compiled = CompileTrial(base.plan, base.mixes, run, !uniform);
    if (compiled.compiled &&
        (compiled.rows != shapeRows || !CompiledTrialAgrees(base, run, market, compiled, options.seed, trials, *probe))) {
        compiled.compiled = false;
        compiled.unsupported = "a trial that differs from the projection";
    }
    result.compiledTrial = compiled.compiled;

    TrialStore store;
    store.rows = shapeRows;
    store.percentileTrials = options.outcomesOnly ? 0 : std::min(trials, MonteCarloPercentileTrials);
    store.medianTrials = options.outcomesOnly ? 0 : std::min(trials, MonteCarloMedianTrials);
    store.shortfallAge.assign(static_cast<std::size_t>(trials), -2);
    store.shortfallAmount.assign(static_cast<std::size_t>(trials), 0.0f);
    store.endNetWorth.assign(static_cast<std::size_t>(trials), 0.0f);
    const std::size_t rows = static_cast<std::size_t>(store.rows);
    store.netWorth.reset(new float[static_cast<std::size_t>(store.percentileTrials) * rows]);
    store.liquid.reset(new float[static_cast<std::size_t>(store.percentileTrials) * rows]);
    store.columns.reset(new float[static_cast<std::size_t>(store.medianTrials) * rows * YearRowSize]);

    int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
    jobs = std::clamp(jobs, 1, 256);
    jobs = std::min(jobs, trials);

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
            if (first >= trials) return;
            const int last = std::min(first + Block, trials);
            for (int t = first; t < last; ++t) {
                if (stop.load(std::memory_order_relaxed) || cancelled()) {
                    stop = true;
                    return;
                }
                RunTrial(base, run, market, compiled, options.seed, t, *worker, store);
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
                options.progress(done.load(), trials);
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads) t.join();
    if (options.progress) options.progress(done.load(), trials);

    if (stop.load() || cancelled()) {
        result.cancelled = true;
        result.completed = done.load();
        result.ages.clear();
        return result;
    }
    result.completed = trials;
    std::vector<float> amounts;
    for (std::size_t t = 0; t < store.shortfallAge.size(); ++t) {
        const std::int16_t age = store.shortfallAge[t];
        if (age == -1) ++result.successes;
        else if (age >= 0) {
            ++result.shortfallAges[age];
            amounts.push_back(store.shortfallAmount[t]);
        }
    }
    result.successProbability = static_cast<double>(result.successes) / static_cast<double>(result.completed);
    result.shortfallAmountMedian = NearestRankPercentile(amounts, 50);
    result.shortfallAmountP10 = NearestRankPercentile(amounts, 10);
    if (options.model == ReturnModel::Historical) {
        const int first = market.history->front().year;
        for (int t = 0; t < trials; ++t) {
            const std::size_t i = static_cast<std::size_t>(t);
            const int age = store.shortfallAge[i];
            result.startYears.push_back({first + t, age < 0, age < 0 ? -1 : age, store.shortfallAmount[i], store.endNetWorth[i]});
        }
    }
    if (options.outcomesOnly) result.ages.clear();
    else Summarize(store, jobs, result);
    return result;
}

std::vector<MarketYearRates> MarketPathOfTrial(ReturnModel model, std::uint64_t seed, int trial, int years)
{
    std::vector<MarketYearRates> path;
    if (model == ReturnModel::Uniform || years < 1 || trial < 0) return path;
    const MarketPlan plan = MakeMarketPlan(model, years);
    if (model == ReturnModel::Historical && static_cast<std::size_t>(trial) + static_cast<std::size_t>(years) > plan.history->size())
        return path;
    DrawMarketPath(plan, seed, trial, path);
    return path;
}

std::vector<StartYearOutcome> WorstStartYears(const MonteCarloResult& result, std::size_t count)
{
    std::vector<StartYearOutcome> years = result.startYears;
    std::stable_sort(years.begin(), years.end(), [](const StartYearOutcome& a, const StartYearOutcome& b) {
        if (a.held != b.held) return !a.held;
        if (!a.held) {
            if (a.shortfallAge != b.shortfallAge) return a.shortfallAge < b.shortfallAge;
            return a.shortfallAmount > b.shortfallAmount;
        }
        return a.endNetWorth < b.endNetWorth;
    });
    if (years.size() > count) years.resize(count);
    return years;
}

} // namespace tv
