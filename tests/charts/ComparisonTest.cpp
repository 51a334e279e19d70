/*
 * Tests the chart builders. BuildComparison lays one series per scenario over the union of their
 * ages, with NaN where a scenario has no year. ComparisonTable lists each scenario's value at
 * chosen ages with differences against the first, and DefaultComparisonAges picks the ages to
 * start with. ParseAges reads typed age lists and gives a reason when it refuses one. BuildChart
 * and BuildComposition turn one scenario's rows into the series of a chart kind, or a pie for one
 * row.
 */
#include "charts/ChartColours.h"
#include "charts/ChartKinds.h"
#include "charts/Comparison.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tv;
using namespace tv::charts;

namespace {

// Builds rows for ages from..to whose net worth grows by 100 a year from netWorthStart, with an
// empty balance list per row.
ChartData Years(int from, int to, float netWorthStart)
{
    ChartData d;
    for (int age = from; age <= to; ++age) {
        YearRow row{};
        row[ColAge] = static_cast<float>(age);
        row[ColNetWorth] = netWorthStart + 100.0f * static_cast<float>(age - from);
        d.rows.push_back(row);
        d.balances.emplace_back();
    }
    return d;
}

} // namespace

TEST(Comparison, OneSeriesPerScenarioOverTheUnionOfAges)
{
    std::vector<ComparedScenario> s = {{"A", Years(60, 63, 1000)}, {"B", Years(62, 65, 5000)}};
    ChartDescription d = BuildComparison(s, ColNetWorth);
    EXPECT_EQ(d.title, "Net Worth");
    // The x axis is the union of both scenarios' ages, 60 to 65.
    EXPECT_EQ(d.xLabels, (std::vector<std::string>{"60", "61", "62", "63", "64", "65"}));
    ASSERT_EQ(d.series.size(), 2u);
    // Index 3 is age 63: 1000 + 3 × 100 = 1300. A has no age 64, so index 4 is NaN, as is B at age
    // 60.
    EXPECT_EQ(d.series[0].values[3], 1300.0f);
    EXPECT_TRUE(std::isnan(d.series[0].values[4]));
    EXPECT_TRUE(std::isnan(d.series[1].values[0]));
    EXPECT_EQ(d.series[1].values[5], 5300.0f);
    EXPECT_FALSE(d.series[0].colour == d.series[1].colour);

    std::vector<DifferenceRow> rows = ComparisonTable(s, ColNetWorth, {60, 62, 63, 65});
    ASSERT_EQ(rows.size(), 4u);
    // At 62, A has 1200 and B has 5000, so the difference is B − A = 3800. There is one difference
    // fewer than scenarios.
    EXPECT_EQ(rows[1].values, (std::vector<float>{1200, 5000}));
    EXPECT_EQ(rows[1].differences, (std::vector<float>{3800}));
    EXPECT_EQ(rows[2].differences[0], 5100.0f - 1300.0f);
    // B has no age 60, so the difference there is NaN.
    EXPECT_TRUE(std::isnan(rows[0].differences[0]));
    // The defaults are the first and last ages of the union.
    EXPECT_EQ(DefaultComparisonAges(s), (std::vector<int>{60, 65}));
    // No scenarios give no labels.
    EXPECT_TRUE(BuildComparison({}, ColNetWorth).xLabels.empty());
}

TEST(Comparison, AgesAsTyped)
{
    // Ages are sorted and deduplicated, ranges are expanded, and 0 to 120 is allowed. Reversed
    // ranges, trailing commas, words, overflow and exponents are refused, while 60.0 reads as 60.
    struct Case { const char* text; std::optional<std::vector<int>> ages; } cases[] = {
        {"60, 65, 70", std::vector<int>{60, 65, 70}},
        {"70-72,60", std::vector<int>{60, 70, 71, 72}},
        {" 65 ,65", std::vector<int>{65}},
        {"", std::nullopt},
        {"60,", std::nullopt},
        {"72-70", std::nullopt},
        {"121", std::nullopt},
        {"sixty", std::nullopt},
        {"99999999999", std::nullopt},
        {"0, 120", std::vector<int>{0, 120}},
        {"60.0", std::vector<int>{60}},
        {"6o", std::nullopt},
        {"1e2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AgesRead read = ParseAges(c.text);
        EXPECT_EQ(read.ages, c.ages);
        EXPECT_EQ(read.error.has_value(), !c.ages.has_value()); // a refusal always says why
    }
}

TEST(ChartKinds, SeriesTitlesAndCompositions)
{
    ChartData d = Years(60, 62, 1000);
    for (auto& row : d.rows) {
        // Every column but the age gets ten times its index, so each series' last value shows
        // which column it reads.
        for (int c = 1; c < YearRowSize; ++c) row[c] = static_cast<float>(c * 10);
    }
    d.accountNames = {"One", "Two", "Three"};
    d.accountGroups = {0, 2, 2};
    d.groupNames[0] = "Cash";
    d.groupNames[2] = "Shares";
    // Each year has balances 1, 20 and 300 for the three accounts. Groups add by group: Shares is
    // 20 + 300 = 320.
    for (auto& b : d.balances) b = {1, 20, 300};
    struct Case {
        ChartKind kind;
        const char* title;
        std::vector<std::string> names;
        std::vector<float> lastValues; // each series in the last year
    } cases[] = {
        {ChartKind::NetWorth, "NET WORTH",
         {"Net Worth", "Investment Accounts", "Tax-free Accounts", "Retirement Accounts", "Asset Accounts", "Equity"},
         {60, 10, 20, 30, 40, 50}},
        {ChartKind::IncomingOutgoing, "INCOMING / OUTGOING", {"Incoming", "Outgoing"}, {70, 110}},
        {ChartKind::Incoming, "INCOMING",
         {"Total Incoming", "Deposits", "Taxable Income", "Non Taxable Income", "Loans", "Assets", "Equity"},
         {70, 80, 90, 100, 160, 180, 170}},
        {ChartKind::Outgoing, "OUTGOING",
         {"Total Outgoing", "Withdrawals", "Interest Paid", "Other/Loan/Mortgage", "Taxes Paid", "Penalties Paid"},
         {110, 120, 140, 190, 130, 150}},
        {ChartKind::Accounts, "ACCOUNTS", {"Two", "Three"}, {20, 300}},
        {ChartKind::Groups, "GROUPS", {"Cash", "Shares"}, {1, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ChartDescription chart = BuildChart(d, c.kind, {1, 5});
        EXPECT_EQ(chart.title, c.title);
        ASSERT_EQ(chart.series.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(chart.series[i].name, c.names[i]);
            EXPECT_EQ(chart.series[i].values.back(), c.lastValues[i]);
            // Series colours start at ColourTable[1].
            EXPECT_TRUE(chart.series[i].colour == ColourTable[i + 1]);
        }
        // The pie for row 2 is titled with its age, 62. NetWorth, Incoming and Outgoing drop their
        // leading total series, and only IncomingOutgoing shows no total.
        PieDescription pie = BuildComposition(d, c.kind, 2, {1, 5});
        EXPECT_EQ(pie.title, "Age 62");
        bool dropsTotal = c.kind == ChartKind::NetWorth || c.kind == ChartKind::Incoming || c.kind == ChartKind::Outgoing;
        ASSERT_EQ(pie.names.size(), c.names.size() - (dropsTotal ? 1 : 0));
        EXPECT_EQ(pie.names.front(), c.names[dropsTotal ? 1 : 0]);
        EXPECT_EQ(pie.showTotal, c.kind != ChartKind::IncomingOutgoing);
    }
    // Without the second argument, the labels are still the ages.
    EXPECT_EQ(BuildChart(d, ChartKind::NetWorth).xLabels, (std::vector<std::string>{"60", "61", "62"}));
}
