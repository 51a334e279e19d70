// US market history by calendar year, for the Monte Carlo return models. The program ships the
// monthly series of data/market-history (S&P composite price and dividend, consumer prices and
// the 10-year government bond yield from January 1871; Robert Shiller's data, public domain under
// the ODC PDDL) and turns it into years here. Returns are percentages like every rate of the
// program.
#pragma once

#include <string_view>
#include <vector>

namespace tv {

// One calendar year Y, January Y to January Y + 1.
struct MarketYear {
    int year = 0;
    double stocks = 0;    // total return: price change plus the year's dividends, percent
    double bonds = 0;     // a 10-year bond bought at par in January, sold a year later, percent
    double inflation = 0; // change of the consumer price index, percent
};

// The years of monthly rows in the shipped text form ("Date,SP500,Dividend,Earnings,Consumer
// Price Index,Long Interest Rate,..." with dates "YYYY-MM-DD"). A year is made only when its
// twelve months and the January after it are all present and readable; rows that cannot be read
// are passed over. Years come out in order.
std::vector<MarketYear> AnnualMarketYears(std::string_view monthlyCsv);

// The shipped history, 1871 to 2022, worked out once.
const std::vector<MarketYear>& MarketHistory();

// Means, standard deviations (sample) and correlations of the history's yearly returns as
// log(1 + r): the parameters of the lognormal model. Index 0 stocks, 1 bonds, 2 inflation.
struct MarketMoments {
    double mean[3] = {};
    double sd[3] = {};
    double correlation[3][3] = {};
};
MarketMoments LogReturnMoments(const std::vector<MarketYear>& years);

} // namespace tv
