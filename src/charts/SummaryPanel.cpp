#include "charts/SummaryPanel.h"

#include "engine/FlowTotals.h"

namespace tv::charts {

std::vector<PanelLine> SummaryPanelLines(const ChartData& data, int row)
{
    std::vector<PanelLine> lines;
    if (row < 0 || row >= data.rowCount()) return lines;
    const YearRow& r = data.rows[static_cast<std::size_t>(row)];
    auto add = [&](const char* label, int column, bool heading = false) {
        lines.push_back({label, static_cast<double>(r[static_cast<std::size_t>(column)]), heading});
    };
    // Net worth = the five totals - liabilities, to the cent as shown.
    const NetWorthCents n = NetWorthOf(r[ColInvestment], r[ColTaxFree], r[ColRetirement], r[ColAsset], r[ColEquity],
                                       data.liabilitiesOf(row));
    lines.push_back({"Net Worth", FromCents(n.netWorth()), true});
    add("Investment Savings", ColInvestment);
    add("Tax Free Savings", ColTaxFree);
    add("Retirement Savings", ColRetirement);
    add("Assets", ColAsset);
    add("Equity", ColEquity);
    lines.push_back({"Liabilities", -static_cast<double>(data.liabilitiesOf(row)), false});
    // The closing row holds balances only: no year of incoming and outgoing money.
    if (!data.hasFlows(row)) return lines;
    // Each total is its parts as listed, added up to the cent.
    const double incoming = FromCents(TotalIncomingCents(r));
    const double outgoing = FromCents(TotalOutgoingCents(r));
    lines.push_back({"Incoming", incoming, true});
    add("Deposits", ColDeposits);
    add("Taxable Income", ColTaxableIncome);
    add("Non-Taxable Income", ColNonTaxableIncome);
    add("Loans", ColLoans);
    add("Income From Assets", ColAppreciation);
    add("Income From Equity", ColAssetSales);
    lines.push_back({"Total Incoming", incoming, false});
    lines.push_back({"Outgoing", outgoing, true});
    add("Withdrawals", ColWithdrawals);
    add("Interest Paid", ColInterestPaid);
    add("Other", ColDepreciation);
    add("Taxes", ColTaxes);
    add("Penalties", ColPenalties);
    lines.push_back({"Total Outgoing", outgoing, false});
    return lines;
}

} // namespace tv::charts
