/*
 * Compares one yearly column across several scenarios by age. BuildComparison lays every scenario
 * on a shared age axis spanning all their years, with NaN gaps where a scenario has no row, one
 * series per scenario. ComparisonTable lists each scenario's value at chosen ages with its
 * difference from the first scenario, and DefaultComparisonAges picks those ages when the user
 * gives none. ParseAges reads a typed age list of single ages and spans into sorted, distinct
 * ages, or the message explaining the first piece refused.
 */
#include "charts/Comparison.h"

#include "charts/ChartColours.h"
#include "model/FieldRules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace tv::charts {

namespace {

// The default is empty: last is below first.
struct AgeSpan {
    int first = 0;
    int last = -1;
};

// The union of the scenarios' ages from their first and last rows; scenarios with no rows are
// skipped. Example: 55 to 95 and 60 to 100 give 55 to 100. With none the span stays empty.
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
    // Linear search: the first row of that age wins.
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.ageOfRow(r) == age) return d.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
    return NAN;
}

} // namespace

// Built once on first use. BuildComparison takes its title from here, so a column not listed gets
// an empty title.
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
    // Columns are kept to 1..YearRowSize-1, so column 0 is never compared.
    column = std::clamp(column, 1, YearRowSize - 1);
    ChartDescription d;
    for (const ComparedFigure& f : ComparedFigures())
        if (f.column == column) d.title = f.name;
    AgeSpan span = SpanOf(scenarios);
    for (int age = span.first; age <= span.last; ++age) d.xLabels.push_back(std::to_string(age));
    for (std::size_t n = 0; n < scenarios.size(); ++n) {
        ChartSeries s{scenarios[n].name, SeriesColour(static_cast<int>(n)), {}};
        // Prefilled with NaN, so ages outside a scenario's rows are gaps and stay out of the value
        // range.
        s.values.assign(d.xLabels.size(), NAN);
        const ChartData& data = scenarios[n].data;
        for (int r = 0; r < data.rowCount(); ++r) {
            int slot = data.ageOfRow(r) - span.first;
            if (slot >= 0 && slot < static_cast<int>(s.values.size()))
                s.values[static_cast<std::size_t>(slot)] = data.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
        }
        d.series.push_back(std::move(s));
    }
    // In a comparison a zero is a real value, so segments ending at zero are drawn.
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
        // Each later scenario minus the first; a NaN on either side gives a NaN difference.
        for (std::size_t n = 1; n < row.values.size(); ++n) row.differences.push_back(row.values[n] - row.values[0]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> DefaultComparisonAges(const std::vector<ComparedScenario>& scenarios)
{
    AgeSpan span = SpanOf(scenarios);
    std::vector<int> ages;
    // Every fifth age from the first, then the last if not already there: 55 to 98 gives 55, 60,
    // ..., 95, 98.
    for (int age = span.first; age <= span.last; age += 5) ages.push_back(age);
    if (span.last >= span.first && (ages.empty() || ages.back() != span.last)) ages.push_back(span.last);
    return ages;
}

namespace {

// Only spaces and tabs are trimmed.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// How a list is written, said after any refusal.
constexpr const char* ListForm = " Separate the ages with commas, as in 60, 65, 70-75.";

// The field rule's caption is kept; the text quotes the refused piece and ends with how a list is
// written.
AgesRead Refused(const std::string& piece, const Message& rule)
{
    return AgesRead{std::nullopt, Message{rule.caption, "\"" + piece + "\": " + rule.text + ListForm}};
}

} // namespace

// The set sorts the ages and drops repeats: "70-72, 65, 70" gives 65, 70, 71, 72.
AgesRead ParseAges(const std::string& text)
{
    std::set<int> ages;
    std::size_t from = 0;
    // `<=` reads one piece after the last comma, so a trailing comma or an empty text yields an
    // empty piece, which is refused.
    while (from <= text.size()) {
        // With no comma left, find's npos becomes text.size(): the rest is the last piece.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string piece = Trimmed(std::string_view(text).substr(from, comma - from));
        from = comma + 1;
        if (piece.empty())
            return AgesRead{std::nullopt, Message{RuleOf(Field::ComparedAge).caption,
                                                  std::string("An age is missing between two commas or at an end.") + ListForm}};
        // A span "70-75": the '-' after the first character, so that "-5" reads as a (refused) age.
        const std::size_t dash = piece.find('-', 1);
        if (dash == std::string::npos) {
            // A single age is checked by the field's own rule before it is kept.
            const WideFieldRead age = ReadWideField(Field::ComparedAge, piece);
            if (!age.ok()) return Refused(piece, *age.error);
            ages.insert(static_cast<int>(*age.value));
            continue;
        }
        const WideFieldRead first = ReadWideField(Field::ComparedSpanFirst, piece.substr(0, dash));
        if (!first.ok()) return Refused(piece, *first.error);
        const WideFieldRead last = ReadWideField(Field::ComparedSpanLast, piece.substr(dash + 1));
        if (!last.ok()) return Refused(piece, *last.error);
        // A reversed span such as "75-70" is refused, not swapped.
        if (*last.value < *first.value)
            return Refused(piece, NotBelowMessage(Field::ComparedSpanLast, Field::ComparedSpanFirst));
        // Both ends are included.
        for (int age = static_cast<int>(*first.value); age <= static_cast<int>(*last.value); ++age) ages.insert(age);
    }
    return AgesRead{std::vector<int>(ages.begin(), ages.end()), std::nullopt};
}

} // namespace tv::charts
