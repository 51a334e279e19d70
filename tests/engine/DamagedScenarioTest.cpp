// Scenarios holding any bytes at all project without overrunning a table or looping long.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace tv::test {
namespace {

// Fills each of the sizeof(T) bytes of `value` with the low 8 bits of one generator draw, so
// counts, ids and floats come out as arbitrary bit patterns, NaN and infinities included.
template <typename T>
void Scramble(T& value, std::mt19937& random)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(random());
}

TEST(DamagedScenario, RandomBytesEverywhere)
{
    // A fixed seed gives the same 150 damaged scenarios on every run, so a failure traced with its
    // round number can be reproduced.
    std::mt19937 random(2026);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Scenario s = MakeScenario(30, 90);
        Scramble(s.accounts, random);
        Scramble(s.events, random);
        Scramble(s.slots, random);
        Scramble(s.groups, random);
        Scramble(s.budgets, random);
        // Only odd rounds also damage the initial ages and rates, so half the rounds keep the 30
        // to 90 range and reach deeper into the run with damaged tables.
        if (round % 2) Scramble(s.initial, random);
        // random() % 200 - 20 gives counts from -20 to 179, so negative event counts are among
        // those tried.
        s.eventCount = static_cast<int>(random() % 200) - 20;
        RunOptions options;
        // Over 150 rounds, every mix of the round % 3, % 4 and % 5 choices occurs at least twice,
        // since the pattern repeats every 60 rounds.
        options.detailedResults = round % 3 == 0;
        options.showSummary = true;
        options.showAccounts = round % 4 == 0;
        options.randomAccountRates = round % 5 == 1;
        options.randomGroupRates = round % 5 == 2;
        auto run = Project(s, options);
        const RunResults& r = *run->results;
        EXPECT_LE(r.rowCount(), MaxYearRows);
        EXPECT_GE(r.currentAge, 0.0f);
        EXPECT_LE(r.currentAge, static_cast<float>(MaxAge) + 1.0f);
    }
}

TEST(DamagedScenario, AgesOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float start, end, eventStart; int rows; };
    const Case cases[] = {
        {nan, nan, nan, 1},         // everything read as 0: only the closing row
        {-50, 500, -1e30f, 121},    // ages 0..119 and the closing row 120
        {1e9f, 30, 10, 1},          // a start past the end: only the closing row
        {45, 120, 200, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Scenario s = MakeScenario(c.start, c.end);
        const unsigned cash = AddAccount(s, "Cash", KindInvestment, 1000, 5);
        ScenarioEvent& e = AddEvent(s, EventMortgage, "House", c.eventStart, c.eventStart + 30);
        e.amount = 100000;
        e.rate = 6;
        e.years = 65000;
        e.thirdAmount = 1000;
        e.applyInflation = 1;
        e.paymentAccount = static_cast<std::uint16_t>(cash);
        e.paymentAccountMark = AccountChosenMark;
        auto run = Project(s);
        // Counts include the closing row: in the last case the ages 45 to 119 give 75 rows plus
        // the closing row 120, so 76.
        EXPECT_EQ(run->results->rowCount(), c.rows);
    }
}

} // namespace
} // namespace tv::test
