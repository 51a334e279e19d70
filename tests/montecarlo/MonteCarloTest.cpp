// Many random projections of one scenario: same results whatever the threads, the plain
// projection when nothing is random, a probability worked out by hand, ordered bands, refusal of
// bad trial counts and a prompt cancel.
#include "engine/MonteCarlo.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

const DateTime Today{2026, 3, 15, 14, 5, 9};

Scenario Couple()
{
    Scenario s;
    NewScenario(s);
    const auto error = LoadScenarioAnyFormat(s, std::string(TV_EXAMPLES_JSON) + "/couple.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

Scenario FromJson(const char* text)
{
    Scenario s;
    NewScenario(s);
    const auto error = ScenarioFromJsonText(text, s);
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

MonteCarloOptions Options(int trials, int jobs, MonteCarloRates rates = MonteCarloRates::Groups)
{
    MonteCarloOptions o;
    o.trials = trials;
    o.jobs = jobs;
    o.seed = 20261213;
    o.rates = rates;
    o.today = Today;
    return o;
}

void ExpectSameBands(const PercentileBands& a, const PercentileBands& b)
{
    for (std::size_t k = 0; k < a.p.size(); ++k) EXPECT_EQ(a.p[k], b.p[k]) << MonteCarloPercentiles[k];
}

TEST(MonteCarlo, AReusedResultsValueRunsLikeAFreshOne)
{
    // The trials reuse one results value per thread, the run's copy of the plan inside it: a run
    // must leave nothing behind that changes the next one, random draws and all.
    const Scenario base = Couple();
    RunOptions options;
    options.randomAccountRates = true;
    options.today = Today;
    auto project = [&](RunResults& results, std::uint64_t seed) {
        RunContext context;
        context.keepJournal = false;
        context.writeRunFiles = false;
        context.random.seed(seed);
        EXPECT_EQ(RunProjection(base, options, context, results), 1);
    };
    auto again = std::make_unique<RunResults>();
    project(*again, 1);
    project(*again, 2);
    auto expected = std::make_unique<RunResults>();
    project(*expected, 2);
    ASSERT_EQ(again->rowCount(), expected->rowCount());
    for (int row = 0; row < expected->rowCount(); ++row)
        EXPECT_EQ(again->yearTable[static_cast<std::size_t>(row)], expected->yearTable[static_cast<std::size_t>(row)]) << row;
    EXPECT_EQ(again->redFlags.liquidDepleted.raised, expected->redFlags.liquidDepleted.raised);
}

TEST(MonteCarlo, SameSeedSameResultsWhateverTheThreads)
{
    const Scenario s = Couple();
    const MonteCarloResult one = RunMonteCarlo(s, Options(300, 1));
    const MonteCarloResult two = RunMonteCarlo(s, Options(300, 2));
    ASSERT_FALSE(one.failure);
    EXPECT_EQ(one.completed, 300);
    EXPECT_EQ(one.successes, two.successes);
    EXPECT_EQ(one.shortfallAges, two.shortfallAges);
    EXPECT_EQ(one.ages, two.ages);
    ExpectSameBands(one.netWorth, two.netWorth);
    ExpectSameBands(one.liquid, two.liquid);
    EXPECT_EQ(one.medianRows, two.medianRows);
    // The groups do draw: the bands are not one line.
    EXPECT_LT(one.netWorth.p[0].back(), one.netWorth.p[6].back());
    // Another seed draws other rates.
    MonteCarloOptions other = Options(300, 2);
    other.seed = 7;
    EXPECT_NE(RunMonteCarlo(s, other).netWorth.p[3], one.netWorth.p[3]);
}

TEST(MonteCarlo, WithoutRandomRangesEveryTrialIsTheProjection)
{
    struct Case { float spending; double probability; };
    for (const Case c : {Case{10000, 1.0}, Case{400000, 0.0}}) {
        SCOPED_TRACE(c.spending);
        Scenario s = Couple();
        for (int g = 0; g < GroupCount; ++g) s.groups.groupRandomMin[g] = s.groups.groupRandomMax[g] = 0;
        ScenarioEvent& spend = s.events[static_cast<std::size_t>(s.eventCount++)];
        spend.kind = EventWithdrawal;
        SetText(spend.description, "Spending");
        spend.startAge = 60;
        spend.endAge = 95;
        spend.amount = c.spending;
        spend.account = NoAccount;
        Scenario plain = s;
        RunOptions options;
        options.today = Today;
        RunContext context;
        context.keepJournal = false;
        context.writeRunFiles = false;
        auto deterministic = std::make_unique<RunResults>();
        ASSERT_EQ(RunProjection(plain, options, context, *deterministic), 1);

        const MonteCarloResult r = RunMonteCarlo(s, Options(50, 2, MonteCarloRates::Accounts));
        ASSERT_FALSE(r.failure);
        EXPECT_EQ(r.successProbability, c.probability);
        ASSERT_EQ(static_cast<int>(r.ages.size()), deterministic->rowCount());
        for (std::size_t row = 0; row < r.ages.size(); ++row) {
            const YearRow& y = deterministic->yearTable[row];
            for (std::size_t k = 0; k < MonteCarloPercentiles.size(); ++k) {
                EXPECT_EQ(r.netWorth.p[k][row], y[ColNetWorth]);
                EXPECT_EQ(r.liquid.p[k][row], y[ColInvestment] + y[ColTaxFree] + y[ColRetirement]);
            }
            EXPECT_EQ(r.medianRows[row], y);
        }
        if (c.probability == 0.0) {
            const RedFlag& flag = deterministic->redFlags.liquidDepleted;
            ASSERT_TRUE(flag.raised);
            EXPECT_EQ(r.shortfallAges, (std::map<int, int>{{flag.age, 50}}));
        } else {
            EXPECT_TRUE(r.shortfallAges.empty());
        }
    }
}

TEST(MonteCarlo, ProbabilityWorkedOutByHand)
{
    // 1000 earning 0 % or 1 % a year (equally likely), 333.34 spent at 60, 61 and 62, no tax.
    // Only two years at 0 % (60 and 61) leave 333.32 for a spending of 333.34 at 62: one trial
    // in four falls short, at 62. With one year at 1 % at least 336.65 is left.
    const Scenario s = FromJson(R"({
        "initial": {"startAge": 60, "endAge": 63, "taxRate": 0, "inflationRate": 0},
        "accounts": [{"name": "Savings", "accessOrderText": "1", "kind": 2, "initialAmount": 1000,
                      "initialRate": 0, "randomMinRate": 0, "randomMaxRate": 1}],
        "events": [{"kind": 6, "description": "Spending", "account": 65535, "startAge": 60, "endAge": 63,
                    "amount": 333.34, "applyInflation": 0, "applyRate": 0, "oneTime": 0}]
    })");
    const int n = 4000;
    const MonteCarloResult r = RunMonteCarlo(s, Options(n, 2, MonteCarloRates::Accounts));
    ASSERT_FALSE(r.failure);
    // Four standard errors of a share of 0.75 over 4000 trials: 4 x sqrt(0.75 x 0.25 / 4000).
    EXPECT_NEAR(r.successProbability, 0.75, 0.028);
    ASSERT_EQ(r.shortfallAges.size(), 1u);
    EXPECT_EQ(r.shortfallAges.begin()->first, 62);
    EXPECT_EQ(r.shortfallAges.begin()->second, n - r.successes);
}

TEST(MonteCarlo, PercentilesOrderedAtEveryAge)
{
    const MonteCarloResult r = RunMonteCarlo(Couple(), Options(400, 2));
    ASSERT_FALSE(r.failure);
    ASSERT_FALSE(r.ages.empty());
    EXPECT_EQ(r.ages.front(), 60.0f);
    for (const PercentileBands* bands : {&r.netWorth, &r.liquid}) {
        for (std::size_t row = 0; row < r.ages.size(); ++row) {
            SCOPED_TRACE(r.ages[row]);
            for (std::size_t k = 1; k < bands->p.size(); ++k) EXPECT_LE(bands->p[k - 1][row], bands->p[k][row]);
        }
    }
}

TEST(MonteCarlo, RefusesTrialCountsOutOfRange)
{
    const Scenario s = Couple();
    for (int trials : {0, -5, MonteCarloMaxTrials + 1}) {
        SCOPED_TRACE(trials);
        const MonteCarloResult r = RunMonteCarlo(s, Options(trials, 1));
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(*r.failure, (Message{"Monte Carlo", "The number of trials must be between 1 and 1000000."}));
        EXPECT_EQ(r.completed, 0);
    }
    EXPECT_FALSE(RunMonteCarlo(s, Options(1, 1)).failure);
}

TEST(MonteCarlo, CancelStopsTheTrialsAtOnce)
{
    const Scenario s = Couple();
    // Cancelled before the start: no trial runs.
    std::atomic<bool> cancel{true};
    MonteCarloOptions before = Options(1000, 2);
    before.cancel = &cancel;
    MonteCarloResult r = RunMonteCarlo(s, before);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.completed, 0);
    EXPECT_TRUE(r.ages.empty());

    // Cancelled at the first progress report (after about 50 ms) of a run of a million trials:
    // the threads stop after the trial they are on, long before a tenth of the trials has run
    // (a bound loose enough for a loaded machine).
    cancel = false;
    int doneAtCancel = -1;
    MonteCarloOptions during = Options(MonteCarloMaxTrials, 2);
    during.cancel = &cancel;
    during.progress = [&](int done, int) {
        if (doneAtCancel < 0) {
            doneAtCancel = done;
            cancel = true;
        }
    };
    r = RunMonteCarlo(s, during);
    EXPECT_TRUE(r.cancelled);
    ASSERT_GE(doneAtCancel, 0);
    EXPECT_LT(r.completed, MonteCarloMaxTrials / 10);
    EXPECT_GE(r.completed, doneAtCancel);
}

} // namespace
} // namespace tv
