#include "charts/Comparison.h"

#include "charts/ChartColours.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tv::charts {

namespace {

struct AgeSpan {
    int first = 0;
    int last = -1;
};

AgeSpan SpanOf(const std::vector<ComparedScenario>& scenarios)
{
    AgeSpan s;
    bool any = false;
    for (const ComparedScenario& c : scenarios) {
        if (c.data.rowCount() == 0) continue;
        int a = c.data.ageOfRow(0), b = c.data.ageOfRow(c.data.rowCount() - 1);
        if (!any) {
            s = {a, b};
            any = true;
        }
        s.first = std::min(s.first, a);
        s.last = std::max(s.last, b);
    }
    s.first = std::clamp(s.first, 0, MaxAge + 1);
    s.last = std::clamp(s.last, s.first - 1, MaxAge + 1);
    return s;
}

// The value of `column` in the scenario's row of `age` (NaN when it has none).
float ValueAt(const ChartData& d, int column, int age)
{
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.ageOfRow(r) == age) return d.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
    return NAN;
}

} // namespace

const std::vector<ComparedFigure>& ComparedFigures()
{
    static const std::vector<ComparedFigure> figures = {
        {ColNetWorth, "Net Worth"},           {ColInvestment, "Investment Accounts"},
        {ColTaxFree, "Tax-free Accounts"},    {ColRetirement, "Retirement Accounts"},
        {ColAsset, "Asset Accounts"},         {ColEquity, "Equity"},
        {ColTotalIncoming, "Total Incoming"}, {ColDeposits, "Deposits"},
        {ColTaxableIncome, "Taxable Income"}, {ColNonTaxableIncome, "Non Taxable Income"},
        {ColLoans, "Loans"},                  {ColAppreciation, "Assets"},
        {ColAssetSales, "Asset Sales"},       {ColTotalOutgoing, "Total Outgoing"},
        {ColWithdrawals, "Withdrawals"},      {ColInterestPaid, "Interest Paid"},
        {ColDepreciation, "Other/Loan/Mortgage"}, {ColTaxes, "Taxes Paid"},
        {ColPenalties, "Penalties Paid"},
    };
    return figures;
}

ChartDescription BuildComparison(const std::vector<ComparedScenario>& scenarios, int column)
{
    column = std::clamp(column, 1, YearRowSize - 1);
    ChartDescription d;
    for (const ComparedFigure& f : ComparedFigures())
        if (f.column == column) d.title = f.name;
    AgeSpan span = SpanOf(scenarios);
    for (int age = span.first; age <= span.last; ++age) d.xLabels.push_back(std::to_string(age));
    for (std::size_t n = 0; n < scenarios.size(); ++n) {
        ChartSeries s{scenarios[n].name, SeriesColour(static_cast<int>(n)), {}};
        s.values.assign(d.xLabels.size(), NAN);
        const ChartData& data = scenarios[n].data;
        for (int r = 0; r < data.rowCount(); ++r) {
            int slot = data.ageOfRow(r) - span.first;
            if (slot >= 0 && slot < static_cast<int>(s.values.size()))
                s.values[static_cast<std::size_t>(slot)] = data.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
        }
        d.series.push_back(std::move(s));
    }
    d.skipZeroSegments = false;
    return d;
}

std::vector<DifferenceRow> ComparisonTable(const std::vector<ComparedScenario>& scenarios, int column,
                                           const std::vector<int>& ages)
{
    column = std::clamp(column, 1, YearRowSize - 1);
    std::vector<DifferenceRow> rows;
    for (int age : ages) {
        DifferenceRow row;
        row.age = age;
        for (const ComparedScenario& c : scenarios) row.values.push_back(ValueAt(c.data, column, age));
        for (std::size_t n = 1; n < row.values.size(); ++n) row.differences.push_back(row.values[n] - row.values[0]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> DefaultComparisonAges(const std::vector<ComparedScenario>& scenarios)
{
    AgeSpan span = SpanOf(scenarios);
    std::vector<int> ages;
    for (int age = span.first; age <= span.last; age += 5) ages.push_back(age);
    if (span.last >= span.first && (ages.empty() || ages.back() != span.last)) ages.push_back(span.last);
    return ages;
}

std::optional<std::vector<int>> ParseAges(const std::string& text)
{
    std::set<int> ages;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto number = [&]() -> std::optional<int> {
        skipBlanks();
        int v = 0, digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            v = v * 10 + (text[i++] - '0');
            ++digits;
        }
        if (digits == 0 || v > MaxAge) return std::nullopt;
        skipBlanks();
        return v;
    };
    skipBlanks();
    if (i == text.size()) return std::nullopt;
    while (i < text.size()) {
        auto a = number();
        if (!a) return std::nullopt;
        int b = *a;
        if (i < text.size() && text[i] == '-') {
            ++i;
            auto e = number();
            if (!e || *e < *a) return std::nullopt;
            b = *e;
        }
        for (int age = *a; age <= b; ++age) ages.insert(age);
        if (i < text.size()) {
            if (text[i] != ',') return std::nullopt;
            ++i;
            skipBlanks();
            if (i == text.size()) return std::nullopt; // a comma with no age after it
        }
    }
    return std::vector<int>(ages.begin(), ages.end());
}

} // namespace tv::charts
