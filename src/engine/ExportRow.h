// The rows of the delimited results export. Each row is one year: the age, every account's
// balance, the property bought with loans and mortgages (its value beyond the accounts), the
// liabilities and the net worth. Total = the balances + Property - Liabilities to the cent, as
// written: it is computed from the rounded cells.
#pragma once

#include "engine/Projection.h"

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// A header field as the export writes it: comma files quote a field holding a comma, a double
// quote or a line break (quotes doubled, RFC 4180); tab files put a blank for every tab or line
// break.
std::string ExportField(std::string_view text, ExportKind kind);

// One year's row, ended by "\n". `balances` in the run's account order; `totals` and
// `liabilities` as the year header shows them.
std::string ExportRow(float age, const std::vector<float>& balances, const KindTotals& totals, float liabilities,
                      ExportKind kind);

} // namespace tv
