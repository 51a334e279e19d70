// The market history the program ships: calendar years worked out by hand from the monthly rows,
// the whole series against its published averages, and years left out when their months are not
// all there.
#include "engine/MarketHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace tv {
namespace {

// A 10-year bond bought at par at yield y0, sold a year later as a 9-year bond at yield y1.
double Bond(double y0, double y1)
{
    double v = 0;
    for (int t = 1; t <= 9; ++t) v += y0 / std::pow(1 + y1, t);
    return v + 1 / std::pow(1 + y1, 9) - 1 + y0;
}

const MarketYear& Year(int y)
{
    const std::vector<MarketYear>& h = MarketHistory();
    return h.at(static_cast<std::size_t>(y - h.front().year));
}

TEST(MarketHistory, YearsWorkedOutByHandFromTheMonthlyRows)
{
    // January prices, CPIs and yields of the year and the next, and the twelve monthly dividends,
    // copied from data/market-history/us-stocks-monthly.csv.
    struct Case {
        int year;
        double p0, p1, cpi0, cpi1, y0, y1;
        std::array<double, 12> dividends;
    };
    const Case cases[] = {
        {1871, 4.44, 4.86, 12.46, 12.65, 5.32, 5.36, {0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26, 0.26}},
        {1929, 24.86, 21.71, 17.1, 17.1, 3.6, 3.29, {0.86, 0.87, 0.88, 0.89, 0.9, 0.91, 0.92, 0.93, 0.94, 0.95, 0.96, 0.97}},
        {2008, 1378.76, 865.58, 211.08, 211.14, 3.74, 2.52,
         {27.92, 28.11, 28.3, 28.436666666666667, 28.573333333333334, 28.71, 28.756666666666668, 28.803333333333335,
          28.85, 28.696666666666665, 28.543333333333333, 28.39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const double dividendYield = std::accumulate(c.dividends.begin(), c.dividends.end(), 0.0) / 12 / c.p0;
        const MarketYear& y = Year(c.year);
        EXPECT_EQ(y.year, c.year);
        EXPECT_NEAR(y.stocks, 100 * (c.p1 / c.p0 - 1 + dividendYield), 1e-9);
        EXPECT_NEAR(y.bonds, 100 * Bond(c.y0 / 100, c.y1 / 100), 1e-9);
        EXPECT_NEAR(y.inflation, 100 * (c.cpi1 / c.cpi0 - 1), 1e-9);
    }
    // 1929 by the numbers themselves: stocks lost about 9 %; the 3.6 % coupon plus the premium of a
    // 9-year bond at 3.29 % (0.31 % a year over an annuity factor of 7.68) made 5.98 % on bonds.
    EXPECT_NEAR(Year(1929).stocks, -8.99, 0.01);
    EXPECT_NEAR(Year(1929).bonds, 5.98, 0.005);
    EXPECT_EQ(Year(1929).inflation, 0.0);
}

TEST(MarketHistory, WholeSeriesMatchesItsPublishedAverages)
{
    const std::vector<MarketYear>& h = MarketHistory();
    ASSERT_EQ(h.size(), 152u);
    EXPECT_EQ(h.front().year, 1871);
    EXPECT_EQ(h.back().year, 2022);
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_EQ(h[i].year, h[i - 1].year + 1);
    // About 8.2 % a year real for stocks and 2.7 % for bonds, arithmetic means.
    double stocks = 0, bonds = 0;
    for (const MarketYear& y : h) {
        stocks += (1 + y.stocks / 100) / (1 + y.inflation / 100) - 1;
        bonds += (1 + y.bonds / 100) / (1 + y.inflation / 100) - 1;
    }
    EXPECT_NEAR(100 * stocks / 152, 8.2, 0.05);
    EXPECT_NEAR(100 * bonds / 152, 2.7, 0.05);
}

TEST(MarketHistory, YearsNeedTheirTwelveMonthsAndTheNextJanuary)
{
    // The March of 2001 cannot be read and 2003 has no January after it: only 2000 and 2002
    // come out.
    std::string csv = "Date,SP500,Dividend,Earnings,Consumer Price Index,Long Interest Rate\n";
    for (int y = 2000; y <= 2003; ++y)
        for (int m = 1; m <= 12; ++m)
            csv += std::to_string(y) + "-" + (m < 10 ? "0" : "") + std::to_string(m) +
                   (y == 2001 && m == 3 ? "-01,100,x,1,200,5\n" : "-01,100,4,1,200,5\n");
    const std::vector<MarketYear> years = AnnualMarketYears(csv);
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0].year, 2000);
    EXPECT_NEAR(years[0].stocks, 4.0, 1e-12); // flat price, 4 of dividends on 100
    EXPECT_NEAR(years[0].bonds, 5.0, 1e-12);  // unchanged yield: the coupon
    EXPECT_EQ(years[1].year, 2002);
    EXPECT_TRUE(AnnualMarketYears("").empty());
}

} // namespace
} // namespace tv
