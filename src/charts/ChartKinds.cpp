/*
 * Turns a projection's yearly rows into the result charts and the composition pie of one year.
 * BuildChart sets the kind's title, the run note as the x title and one age label per row, then
 * fills the series by kind: fixed column tables for net worth and flows, each account's balance,
 * or the sum of each used group's accounts. BuildComposition rebuilds the chart of the kind shown
 * before, takes every series' value at the chosen row as a pie part, drops the total series and,
 * for net worth, adds the liabilities. Series colours come from SeriesColour by position, so the
 * same place gets the same colour in every kind.
 */
#include "charts/ChartKinds.h"

#include "charts/ChartColours.h"
#include "engine/NetWorthCents.h"

#include <algorithm>
#include <cstdio>

namespace tv::charts {

namespace {

// The legend text of a series and the YearRow column its values are read from.
struct SeriesSpec {
    const char* name;
    int column;
};

// In kNetWorth, kIncoming and kOutgoing the first entry is the total: BuildComposition skips
// series 0 of these kinds, so the total must stay first. kInOut has no total.
const SeriesSpec kNetWorth[] = {{"Net Worth", ColNetWorth}, {"Investment Accounts", ColInvestment},
                                {"Tax-free Accounts", ColTaxFree}, {"Retirement Accounts", ColRetirement},
                                {"Asset Accounts", ColAsset}, {"Equity", ColEquity}};
const SeriesSpec kInOut[] = {{"Incoming", ColTotalIncoming}, {"Outgoing", ColTotalOutgoing}};
const SeriesSpec kIncoming[] = {{"Total Incoming", ColTotalIncoming}, {"Deposits", ColDeposits},
                                {"Taxable Income", ColTaxableIncome}, {"Non Taxable Income", ColNonTaxableIncome},
                                {"Loans", ColLoans}, {"Assets", ColAppreciation}, {"Equity", ColAssetSales}};
const SeriesSpec kOutgoing[] = {{"Total Outgoing", ColTotalOutgoing}, {"Withdrawals", ColWithdrawals},
                                {"Interest Paid", ColInterestPaid}, {"Other/Loan/Mortgage", ColDepreciation},
                                {"Taxes Paid", ColTaxes}, {"Penalties Paid", ColPenalties}};

// The series of the first `rows` rows.
template <std::size_t N>
void AddRowSeries(const ChartData& data, ChartDescription& d, const SeriesSpec (&specs)[N], int rows)
{
    // Clamped to 0..rowCount, so the row index below stays inside data.rows; each series gets
    // exactly `rows` values, one per x label BuildChart made from the same count.
    rows = std::clamp(rows, 0, data.rowCount());
    for (std::size_t n = 0; n < N; ++n) {
        ChartSeries s{specs[n].name, SeriesColour(static_cast<int>(n)), {}};
        s.values.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            s.values.push_back(data.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(specs[n].column)]);
        d.series.push_back(std::move(s));
    }
}

// Kinds whose values are yearly flows: they are charted over flowRowCount rows and give an empty
// pie at a row without flows.
bool IsFlowKind(ChartKind kind)
{
    return kind == ChartKind::IncomingOutgoing || kind == ChartKind::Incoming || kind == ChartKind::Outgoing;
}

// Keeps at most ten accounts, first+9 at the latest; last may become first-1, an empty span.
// Example: 25 accounts and {5, 30} give {5, 14}; 3 accounts and {0, 9} give {0, 2}; no accounts
// give {0, -1}.
AccountSpan Clamped(const ChartData& data, AccountSpan span)
{
    int n = data.accountCount();
    span.first = std::clamp(span.first, 0, std::max(0, n));
    span.last = std::clamp(span.last, span.first - 1, std::min(n - 1, span.first + 9));
    return span;
}

// An account past the end of a row's balance list reads as 0 instead of indexing out of range.
float Balance(const ChartData& data, int row, int account)
{
    const auto& b = data.balances[static_cast<std::size_t>(row)];
    return account < static_cast<int>(b.size()) ? b[static_cast<std::size_t>(account)] : 0.0f;
}

// One series per account in the clamped span, over every row, including the closing one; colours
// start again at 0 for the span's first account.
void AddAccountSeries(const ChartData& data, ChartDescription& d, AccountSpan span)
{
    span = Clamped(data, span);
    for (int a = span.first; a <= span.last; ++a) {
        ChartSeries s{data.accountNames[static_cast<std::size_t>(a)], SeriesColour(a - span.first), {}};
        for (int r = 0; r < data.rowCount(); ++r) s.values.push_back(Balance(data, r, a));
        d.series.push_back(std::move(s));
    }
}

// Groups no account belongs to are skipped, and `n` counts only the groups kept, so the colours
// run on without holes. Each value is the sum of the balances of the group's accounts at that row.
void AddGroupSeries(const ChartData& data, ChartDescription& d)
{
    int n = 0;
    for (int g = 0; g < GroupCount; ++g) {
        bool used = std::find(data.accountGroups.begin(), data.accountGroups.end(), g) != data.accountGroups.end();
        if (!used) continue;
        ChartSeries s{data.groupNames[static_cast<std::size_t>(g)], SeriesColour(n++), {}};
        for (int r = 0; r < data.rowCount(); ++r) {
            float sum = 0;
            for (int a = 0; a < data.accountCount(); ++a)
                if (data.accountGroups[static_cast<std::size_t>(a)] == g) sum += Balance(data, r, a);
            s.values.push_back(sum);
        }
        d.series.push_back(std::move(s));
    }
}

// Composition has no title here: BuildComposition writes its own "Age ..." title.
const char* TitleOf(ChartKind kind)
{
    switch (kind) {
    case ChartKind::NetWorth: return "NET WORTH";
    case ChartKind::IncomingOutgoing: return "INCOMING / OUTGOING";
    case ChartKind::Incoming: return "INCOMING";
    case ChartKind::Outgoing: return "OUTGOING";
    case ChartKind::Accounts: return "ACCOUNTS";
    case ChartKind::Groups: return "GROUPS";
    case ChartKind::Composition: break;
    }
    return "";
}

} // namespace

// Exact, case-sensitive names; no name yields Composition, and anything else gives nullopt.
std::optional<ChartKind> ChartKindFromName(const std::string& name)
{
    if (name == "networth") return ChartKind::NetWorth;
    if (name == "incoming-outgoing") return ChartKind::IncomingOutgoing;
    if (name == "incoming") return ChartKind::Incoming;
    if (name == "outgoing") return ChartKind::Outgoing;
    if (name == "accounts") return ChartKind::Accounts;
    if (name == "groups") return ChartKind::Groups;
    return std::nullopt;
}

// For Composition the result has its labels but no series.
ChartDescription BuildChart(const ChartData& data, ChartKind kind, AccountSpan accounts)
{
    ChartDescription d;
    d.title = TitleOf(kind);
    // A random run's figures are one outcome among many: every chart of them says so.
    d.xTitle = data.runNote;
    // Flows end at the last projected year: the closing row holds balances only.
    const int rows = IsFlowKind(kind) ? data.flowRowCount() : data.rowCount();
    // The ages become the slot labels, so the slot count equals `rows`.
    for (int r = 0; r < rows; ++r) d.xLabels.push_back(std::to_string(data.ageOfRow(r)));
    switch (kind) {
    case ChartKind::NetWorth: AddRowSeries(data, d, kNetWorth, rows); break;
    case ChartKind::IncomingOutgoing: AddRowSeries(data, d, kInOut, rows); break;
    case ChartKind::Incoming: AddRowSeries(data, d, kIncoming, rows); break;
    case ChartKind::Outgoing: AddRowSeries(data, d, kOutgoing, rows); break;
    case ChartKind::Accounts: AddAccountSeries(data, d, accounts); break;
    case ChartKind::Groups: AddGroupSeries(data, d); break;
    case ChartKind::Composition: break;
    }
    return d;
}

PieDescription BuildComposition(const ChartData& data, ChartKind previous, int row, AccountSpan accounts)
{
    PieDescription pie;
    // snprintf cuts an age text too long for the 32 bytes instead of overrunning.
    char title[32];
    std::snprintf(title, sizeof title, "Age %s", data.ageText(row).c_str());
    pie.title = title;
    if (!data.runNote.empty()) pie.title += " (" + data.runNote + ")";
    // The title is set first, so a row out of range still gives a titled pie, only with no parts.
    if (row < 0 || row >= data.rowCount()) return pie;
    if (IsFlowKind(previous) && !data.hasFlows(row)) return pie; // the closing row has no flows
    // The chart is rebuilt so the parts have the same names, colours and clamped account span as
    // the chart just shown.
    ChartDescription chart = BuildChart(data, previous, accounts);
    // Net worth, incoming and outgoing leave their total out; incoming/outgoing has no total line.
    std::size_t skip = previous == ChartKind::NetWorth || previous == ChartKind::Incoming
                               || previous == ChartKind::Outgoing ? 1 : 0;
    // Incoming/outgoing's two series are separate totals, so their sum means nothing and no total
    // line is shown.
    pie.showTotal = previous != ChartKind::IncomingOutgoing;
    for (std::size_t i = skip; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        pie.names.push_back(s.name);
        pie.colours.push_back(s.colour);
        // A series shorter than the row gives 0, which gets no slice.
        pie.values.push_back(static_cast<std::size_t>(row) < s.values.size() ? s.values[static_cast<std::size_t>(row)] : 0.0f);
    }
    // What is owed is a part of net worth below zero: listed, so the total is the net worth.
    if (previous == ChartKind::NetWorth && ToCents(data.liabilitiesOf(row)) != 0) {
        // Added only when the amount owed is at least a cent; negated, so it enters as a negative
        // part: it gets no slice.
        pie.names.push_back("Liabilities");
        pie.colours.push_back(ColourTable[0]);
        pie.values.push_back(-data.liabilitiesOf(row));
    }
    return pie;
}

// Mixed-case titles for the three Summary kinds; any other kind falls back to TitleOf's upper-case
// title.
const char* SummaryTitle(ChartKind kind)
{
    switch (kind) {
    case ChartKind::NetWorth: return "Net Worth";
    case ChartKind::Incoming: return "Incoming";
    case ChartKind::Outgoing: return "Outgoing";
    case ChartKind::IncomingOutgoing: return "Incoming / Outgoing";
    default: return TitleOf(kind);
    }
}

} // namespace tv::charts
