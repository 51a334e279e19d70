// The result charts: for each kind its title, series, legend texts and colours, and the
// composition pie of one year.
#pragma once

#include "charts/ChartData.h"
#include "charts/ChartDescription.h"

#include <optional>
#include <string>

namespace tv::charts {

enum class ChartKind : int {
    NetWorth = 1,
    IncomingOutgoing = 2,
    Incoming = 3,
    Outgoing = 4,
    Accounts = 5,
    Composition = 6,
    Groups = 7,
};

// "networth", "incoming-outgoing", "incoming", "outgoing", "accounts", "groups" (and "summary",
// which is not a single kind: nullopt).
std::optional<ChartKind> ChartKindFromName(const std::string& name);

// Accounts first..last (from 0, inclusive) of an account chart; at most ten are drawn.
struct AccountSpan {
    int first = 0;
    int last = 9;
};

// The chart of a kind over every row of the data (the painter shows the zoomed part). Kind 6 is
// not a line chart: ask BuildComposition. The title is the kind's ("NET WORTH", ...).
ChartDescription BuildChart(const ChartData& data, ChartKind kind, AccountSpan accounts = {});

// The composition of row `row` of the chart of `previous` kind: the account kinds for net worth,
// the parts without their totals for incoming and outgoing, incoming and outgoing, the accounts
// or the groups. Titled "Age %d".
PieDescription BuildComposition(const ChartData& data, ChartKind previous, int row, AccountSpan accounts = {});

// The title of a Summary quadrant's chart: "Net Worth", "Incoming", "Outgoing".
const char* SummaryTitle(ChartKind kind);

} // namespace tv::charts
