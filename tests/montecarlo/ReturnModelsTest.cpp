// The market return models: a historical backtest and the solver against a computation written
// here from the annual series, bootstrap and lognormal draws reproducible by seed and faithful to
// the history, and the uniform model unchanged by a market mix.
#include "engine/MarketHistory.h"
#include "engine/MonteCarlo.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <span>
#include <string>

namespace tv {
namespace {

const DateTime Today{2026, 3, 15, 14, 5, 9};

// One tax-free account of 1,000,000 all in stocks; `amount` withdrawn from 65 to 94 and raised
// with inflation every year; no tax.
Scenario StockPlan(double amount)
{
    const std::string text = R"({
        "initial": {"startAge": 65, "endAge": 95, "taxRate": 0, "inflationRate": 3},
        "accounts": [{"name": "Stocks", "accessOrderText": "1", "kind": 4, "initialAmount": 1000000,
                      "initialRate": 2, "marketMix": {"stocks": 100}}],
        "events": [{"kind": 6, "description": "Spending", "account": 65535, "startAge": 65, "endAge": 95,
                    "amount": )" + std::to_string(amount) + R"(, "applyInflation": 1, "applyRate": 0, "oneTime": 0}]
    })";
    Scenario s;
    NewScenario(s);
    const auto error = ScenarioFromJsonText(text, s);
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

MonteCarloOptions Options(ReturnModel model, int trials = 200, int jobs = 2)
{
    MonteCarloOptions o;
    o.model = model;
    o.trials = trials;
    o.jobs = jobs;
    o.seed = 77;
    o.today = Today;
    return o;
}

// The highest first-year spending start year `first` (index into the history) survives over 30
// years: the balance before the withdrawal of year k is a_k - W b_k, the withdrawal W c_k, and
// the plan holds while W c_k <= a_k - W b_k.
double SustainableSpending(const std::vector<MarketYear>& h, std::size_t first)
{
    double a = 1000000, b = 0, c = 1, best = 1e300;
    for (std::size_t k = 0; k < 30; ++k) {
        best = std::min(best, a / (b + c));
        const double growth = 1 + h[first + k].stocks / 100;
        a *= growth;
        b = (b + c) * growth;
        c *= 1 + h[first + k].inflation / 100;
    }
    return best;
}

TEST(ReturnModels, HistoricalShareOfHoldingStartYears)
{
    const std::vector<MarketYear>& h = MarketHistory();
    const double spending = 50000;
    const MonteCarloResult r = RunMonteCarlo(*std::make_unique<Scenario>(StockPlan(spending)), Options(ReturnModel::Historical));
    ASSERT_FALSE(r.failure) << r.failure->text;
    EXPECT_EQ(r.model, ReturnModel::Historical);
    // 30 plan years fit from 1871 through 1993.
    ASSERT_EQ(r.trials, 123);
    ASSERT_EQ(r.startYears.size(), 123u);
    int held = 0;
    for (std::size_t t = 0; t < r.startYears.size(); ++t) {
        const double sustainable = SustainableSpending(h, t);
        EXPECT_EQ(r.startYears[t].year, 1871 + static_cast<int>(t));
        // The projection works in floats: a start year within a dollar of the edge may go either way.
        if (std::fabs(sustainable - spending) > 1.0) {
            EXPECT_EQ(r.startYears[t].held, sustainable >= spending) << r.startYears[t].year;
        }
        held += r.startYears[t].held;
    }
    EXPECT_EQ(r.successes, held);
    EXPECT_DOUBLE_EQ(r.successProbability, held / 123.0);
    // 5 % raised with prices does not survive every history: 1929 and 1966 are among the failures.
    EXPECT_GT(held, 60);
    EXPECT_LT(held, 123);
    EXPECT_FALSE(r.startYears[1929 - 1871].held);
    EXPECT_FALSE(r.startYears[1966 - 1871].held);
    // The worst start year ran short first.
    const std::vector<StartYearOutcome> worst = WorstStartYears(r, 3);
    ASSERT_EQ(worst.size(), 3u);
    for (const StartYearOutcome& y : r.startYears)
        if (!y.held) {
            EXPECT_GE(y.shortfallAge, worst[0].shortfallAge);
        }
    EXPECT_GT(r.shortfallAmountMedian, 0.0f);
    EXPECT_LE(r.shortfallAmountP10, r.shortfallAmountMedian);
}

TEST(ReturnModels, SolverFindsTheSpendingThatHoldsInTheTargetShare)
{
    const std::vector<MarketYear>& h = MarketHistory();
    std::vector<double> sustainable;
    for (std::size_t t = 0; t < 123; ++t) sustainable.push_back(SustainableSpending(h, t));
    std::sort(sustainable.begin(), sustainable.end(), std::greater<>());
    for (double target : {0.9, 0.5}) {
        SCOPED_TRACE(target);
        // At least ceil(target x 123) start years must hold: the spending of the one that ranks there.
        const double expected = std::floor(sustainable[static_cast<std::size_t>(std::ceil(target * 123)) - 1]);
        const auto plan = std::make_unique<Scenario>(StockPlan(40000));
        const SolveResult solved = SolveWithdrawalAmount(*plan, Options(ReturnModel::Historical), 0, target);
        ASSERT_FALSE(solved.failure);
        ASSERT_TRUE(solved.found);
        // Float balances over 30 years move the edge by a few dollars in a million.
        EXPECT_NEAR(solved.amount, expected, 3.0);
        EXPECT_GE(solved.probability, target);
    }
    // The earliest start age of a spending that holds in 90 %: a start of 65 does not, a later one
    // leaves the money longer invested and fewer years to pay.
    const auto plan = std::make_unique<Scenario>(StockPlan(80000));
    const SolveResult age = SolveWithdrawalStartAge(*plan, Options(ReturnModel::Historical), 0, 0.9);
    ASSERT_FALSE(age.failure);
    ASSERT_TRUE(age.found);
    EXPECT_GT(age.startAge, 65);
    EXPECT_LT(age.startAge, 95);
    auto earlier = std::make_unique<Scenario>(StockPlan(80000));
    earlier->events[0].startAge = static_cast<float>(age.startAge - 1);
    MonteCarloOptions o = Options(ReturnModel::Historical);
    EXPECT_LT(RunMonteCarlo(*earlier, o).successProbability, 0.9);
    earlier->events[0].startAge = static_cast<float>(age.startAge);
    EXPECT_GE(RunMonteCarlo(*earlier, o).successProbability, 0.9);
}

TEST(ReturnModels, SolverRefusesWhatIsNotAWithdrawal)
{
    const auto plan = std::make_unique<Scenario>(StockPlan(40000));
    for (int index : {-1, 1, 119}) EXPECT_TRUE(SolveWithdrawalAmount(*plan, Options(ReturnModel::Historical), index, 0.9).failure);
}

TEST(ReturnModels, RandomModelsReproducibleWhateverTheThreads)
{
    for (ReturnModel model : {ReturnModel::Bootstrap, ReturnModel::Lognormal}) {
        SCOPED_TRACE(ReturnModelName(model));
        const auto plan = std::make_unique<Scenario>(StockPlan(55000));
        const MonteCarloResult one = RunMonteCarlo(*plan, Options(model, 300, 1));
        const MonteCarloResult two = RunMonteCarlo(*plan, Options(model, 300, 2));
        ASSERT_FALSE(one.failure);
        EXPECT_EQ(one.successes, two.successes);
        EXPECT_EQ(one.shortfallAges, two.shortfallAges);
        for (std::size_t k = 0; k < one.netWorth.p.size(); ++k) EXPECT_EQ(one.netWorth.p[k], two.netWorth.p[k]);
        // Neither all nor none: the draws move the outcome.
        EXPECT_GT(one.successes, 0);
        EXPECT_LT(one.successes, 300);
        MonteCarloOptions other = Options(model, 300, 2);
        other.seed = 78;
        EXPECT_NE(RunMonteCarlo(*plan, other).netWorth.p[3], one.netWorth.p[3]);
    }
}

struct Sample {
    std::vector<double> v[3];
    void add(double s, double b, double i)
    {
        v[0].push_back(s);
        v[1].push_back(b);
        v[2].push_back(i);
    }
    double mean(int k) const { return std::accumulate(v[k].begin(), v[k].end(), 0.0) / static_cast<double>(v[k].size()); }
    double sd(int k) const
    {
        const double m = mean(k);
        double q = 0;
        for (double x : v[k]) q += (x - m) * (x - m);
        return std::sqrt(q / static_cast<double>(v[k].size() - 1));
    }
    double correlation(int a, int b) const
    {
        const double ma = mean(a), mb = mean(b);
        double q = 0;
        for (std::size_t i = 0; i < v[a].size(); ++i) q += (v[a][i] - ma) * (v[b][i] - mb);
        return q / static_cast<double>(v[a].size() - 1) / (sd(a) * sd(b));
    }
};

TEST(ReturnModels, DrawsKeepTheHistorysMeansAndCorrelations)
{
    Sample history, historyLog;
    for (const MarketYear& y : MarketHistory()) {
        history.add(y.stocks, y.bonds, y.inflation);
        historyLog.add(std::log1p(y.stocks / 100), std::log1p(y.bonds / 100), std::log1p(y.inflation / 100));
    }
    Sample bootstrap, lognormal;
    for (int t = 0; t < 1000; ++t) {
        for (const MarketYearRates& y : MarketPathOfTrial(ReturnModel::Bootstrap, 5, t, 40))
            bootstrap.add(y.stocks, y.bonds, y.inflation);
        for (const MarketYearRates& y : MarketPathOfTrial(ReturnModel::Lognormal, 5, t, 40))
            lognormal.add(std::log1p(y.stocks / 100.0), std::log1p(y.bonds / 100.0), std::log1p(y.inflation / 100.0));
    }
    // 40,000 draws: a mean lands within 4 standard errors (4 sd / 200), a correlation within 0.03.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bootstrap.mean(k), history.mean(k), 4 * history.sd(k) / 200) << k;
        EXPECT_NEAR(lognormal.mean(k), historyLog.mean(k), 4 * historyLog.sd(k) / 200) << k;
        EXPECT_NEAR(lognormal.sd(k), historyLog.sd(k), 0.03 * historyLog.sd(k)) << k;
    }
    for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        EXPECT_NEAR(bootstrap.correlation(a, b), history.correlation(a, b), 0.03) << a << b;
        EXPECT_NEAR(lognormal.correlation(a, b), historyLog.correlation(a, b), 0.03) << a << b;
    }
    // The same trial draws the same years, another trial others.
    EXPECT_EQ(MarketPathOfTrial(ReturnModel::Bootstrap, 5, 3, 40)[7].stocks, MarketPathOfTrial(ReturnModel::Bootstrap, 5, 3, 40)[7].stocks);
    const auto a = MarketPathOfTrial(ReturnModel::Lognormal, 5, 3, 40), b = MarketPathOfTrial(ReturnModel::Lognormal, 5, 4, 40);
    EXPECT_NE(a[0].stocks, b[0].stocks);
}

std::unique_ptr<Scenario> Couple()
{
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    const auto error = LoadScenarioAnyFormat(*s, std::string(TV_EXAMPLES_JSON) + "/couple.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

std::unique_ptr<RunResults> Project(const Scenario& plan, std::span<const MarketYearRates> market)
{
    auto s = std::make_unique<Scenario>(plan);
    RunOptions options;
    options.today = Today;
    RunContext context;
    context.writeRunFiles = false;
    context.market = market;
    auto results = std::make_unique<RunResults>();
    EXPECT_EQ(RunProjection(*s, options, context, *results), 1);
    return results;
}

TEST(ReturnModels, MarketYearsDriveInflationYearByYear)
{
    // Without a mix, a market that repeats the plan's 3 % inflation changes nothing.
    const auto couple = Couple();
    const auto plain = Project(*couple, {});
    const std::vector<MarketYearRates> steady(35, MarketYearRates{-50, -50, 3});
    const auto same = Project(*couple, steady);
    ASSERT_EQ(same->rowCount(), plain->rowCount());
    for (int row = 0; row < plain->rowCount(); ++row)
        EXPECT_EQ(same->yearTable[static_cast<std::size_t>(row)], plain->yearTable[static_cast<std::size_t>(row)]) << row;

    // Inflation of 2 % and 20 % by turns: the home's property tax of 5,200 (from 60, raised with
    // inflation) grows by each year's rate in turn, not by the current year's since the start.
    std::vector<MarketYearRates> turns(35);
    for (std::size_t k = 0; k < turns.size(); ++k) turns[k] = {5, 3, k % 2 ? 20.0f : 2.0f};
    const auto r = Project(*couple, turns);
    std::vector<double> paid;
    for (int i = 0; i < r->list.size(); ++i) {
        std::string line(r->list.lineText(i));
        const std::size_t at = line.find(" for property taxes");
        if (at == std::string::npos) continue;
        std::string digits;
        for (char c : line.substr(0, at))
            if ((c >= '0' && c <= '9') || c == '.') digits += c;
        paid.push_back(std::stod(digits));
    }
    ASSERT_GE(paid.size(), 10u);
    double tax = 5200;
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_NEAR(paid[k], tax, 0.01 + tax * 1e-6) << "age " << 60 + k;
        tax *= 1 + (k % 2 ? 0.20 : 0.02);
    }
}

TEST(ReturnModels, DefaultModelFollowsTheMix)
{
    auto plan = std::make_unique<Scenario>(StockPlan(1000));
    EXPECT_EQ(DefaultReturnModel(*plan), ReturnModel::Historical);
    plan->marketMix.fill(MarketMix{});
    EXPECT_EQ(DefaultReturnModel(*plan), ReturnModel::Uniform);
}

} // namespace
} // namespace tv
