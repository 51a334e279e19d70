/*
 * Turns a monthly market series (price, dividend, CPI and long rate) into yearly stock, bond and
 * inflation returns, and then into the mean, spread and correlation of their log returns.
 * AnnualMarketYears keeps each readable row in a map keyed by month and measures each year from
 * its January to the next. MarketHistory joins the text pieces built into the program and parses
 * them once. LogReturnMoments works on any such list of years, including the cached one.
 */
#include "engine/MarketHistory.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>

namespace tv {

// The monthly series as text pieces, generated from data/market-history at build time.
extern const std::string_view MarketHistoryCsvPieces[];
extern const int MarketHistoryCsvPieceCount;

namespace {

struct Month {
    double price = 0;
    double dividend = 0;
    double cpi = 0;
    double yield = 0; // percent
};

bool ReadNumber(std::string_view text, double& out)
{
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    // A field counts only if all of it is read and the number is finite, so "1.5x", "inf" and an
    // empty field are refused.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

bool ReadInt(std::string_view text, int& out)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Year * 12 + month - 1 of a "YYYY-MM-DD" date.
bool MonthKey(std::string_view date, int& key)
{
    int year = 0, month = 0;
    if (date.size() < 7 || date[4] != '-' || !ReadInt(date.substr(0, 4), year) || !ReadInt(date.substr(5, 2), month) ||
        month < 1 || month > 12)
        return false;
    // For "1990-03-15" the key is 1990 * 12 + 3 - 1 = 23882, so consecutive months have
    // consecutive keys and key / 12 gives the year back.
    key = year * 12 + month - 1;
    return true;
}

// A 10-year bond bought at par at yield y0 and valued a year later as a 9-year bond at yield y1.
double BondReturn(double y0, double y1)
{
    double value = 0;
    // Nine coupons of y0 and the face value are discounted at the new yield; adding y0 back counts
    // the year's coupon. If y1 equals y0 the price stays 1 and the return is exactly y0.
    for (int t = 1; t <= 9; ++t) value += y0 / std::pow(1.0 + y1, t);
    value += 1.0 / std::pow(1.0 + y1, 9);
    return value - 1.0 + y0;
}

} // namespace

std::vector<MarketYear> AnnualMarketYears(std::string_view csv)
{
    std::map<int, Month> months;
    while (!csv.empty()) {
        const std::size_t end = csv.find('\n');
        std::string_view line = csv.substr(0, end);
        // A last line with no newline is still read, and an empty line is skipped because it
        // yields too few fields.
        csv = end == std::string_view::npos ? std::string_view() : csv.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::array<std::string_view, 6> field;
        std::size_t n = 0;
        // At most six fields are taken; anything after a sixth comma is dropped.
        while (n < field.size()) {
            const std::size_t comma = line.find(',');
            field[n++] = line.substr(0, comma);
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
        int key = 0;
        Month m;
        // Date, price, dividend, earnings (unused), CPI, long interest rate.
        if (n < 6 || !MonthKey(field[0], key) || !ReadNumber(field[1], m.price) || !ReadNumber(field[2], m.dividend) ||
            !ReadNumber(field[4], m.cpi) || !ReadNumber(field[5], m.yield) || !(m.price > 0) || !(m.cpi > 0))
            continue;
        // A later row for the same month replaces the earlier one.
        months[key] = m;
    }
    std::vector<MarketYear> years;
    if (months.empty()) return years;
    const int first = months.begin()->first / 12;
    const int last = months.rbegin()->first / 12;
    // The last year has no next January, so it is never measured.
    for (int y = first; y < last; ++y) {
        const auto jan = months.find(y * 12);
        const auto next = months.find((y + 1) * 12);
        if (jan == months.end() || next == months.end()) continue;
        double dividends = 0;
        bool whole = true;
        // A year with any month missing is skipped, because its dividend sum would be short.
        for (int m = 0; m < 12 && whole; ++m) {
            const auto it = months.find(y * 12 + m);
            if (it == months.end()) whole = false;
            else dividends += it->second.dividend;
        }
        if (!whole) continue;
        const Month& a = jan->second;
        const Month& b = next->second;
        MarketYear my;
        my.year = y;
        // The twelve monthly dividends are averaged and set against January's price: 100 rising to
        // 110 with each month's dividend at 4 gives 10 % + 4 % = 14 %.
        my.stocks = 100.0 * (b.price / a.price - 1.0 + dividends / 12.0 / a.price);
        my.bonds = 100.0 * BondReturn(a.yield / 100.0, b.yield / 100.0);
        my.inflation = 100.0 * (b.cpi / a.cpi - 1.0);
        years.push_back(my);
    }
    return years;
}

const std::vector<MarketYear>& MarketHistory()
{
    // Worked out on first use and never changed after; initialisation is thread-safe.
    static const std::vector<MarketYear> years = [] {
        std::string text;
        for (int i = 0; i < MarketHistoryCsvPieceCount; ++i) text += MarketHistoryCsvPieces[i];
        return AnnualMarketYears(text);
    }();
    return years;
}

MarketMoments LogReturnMoments(const std::vector<MarketYear>& years)
{
    MarketMoments m;
    const std::size_t n = years.size();
    // With fewer than two years the defaults are returned, because the sample spread divides by n
    // - 1.
    if (n < 2) return m;
    auto value = [](const MarketYear& y, int k) {
        const double r = k == 0 ? y.stocks : (k == 1 ? y.bonds : y.inflation);
        return std::log1p(r / 100.0);
    };
    for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (const MarketYear& y : years) sum += value(y, k);
        m.mean[k] = sum / static_cast<double>(n);
    }
    double cov[3][3] = {};
    for (const MarketYear& y : years)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) cov[a][b] += (value(y, a) - m.mean[a]) * (value(y, b) - m.mean[b]);
    for (int a = 0; a < 3; ++a) m.sd[a] = std::sqrt(cov[a][a] / static_cast<double>(n - 1));
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            m.correlation[a][b] = (m.sd[a] > 0 && m.sd[b] > 0)
                                      ? cov[a][b] / static_cast<double>(n - 1) / (m.sd[a] * m.sd[b])
                                      : (a == b ? 1.0 : 0.0);
    return m;
}

} // namespace tv
