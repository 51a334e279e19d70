#include "charts/SummaryPanel.h"

namespace tv::charts {

std::vector<PanelLine> SummaryPanelLines(const ChartData& data, int row)
{
    std::vector<PanelLine> lines;
    if (row < 0 || row >= data.rowCount()) return lines;
    const YearRow& r = data.rows[static_cast<std::size_t>(row)];
    auto add = [&](const char* label, int column, bool heading = false) {
        lines.push_back({label, r[static_cast<std::size_t>(column)], heading});
    };
    add("Net Worth", ColNetWorth, true);
    add("Investment Savings", ColInvestment);
    add("Tax Free Savings", ColTaxFree);
    add("Retirement Savings", ColRetirement);
    add("Assets", ColAsset);
    add("Equity", ColEquity);
    add("Incoming", ColTotalIncoming, true);
    add("Deposits", ColDeposits);
    add("Taxable Income", ColTaxableIncome);
    add("Non-Taxable Income", ColNonTaxableIncome);
    add("Loans", ColLoans);
    add("Income From Assets", ColAppreciation);
    add("Income From Equity", ColAssetSales);
    add("Total Incoming", ColTotalIncoming);
    add("Outgoing", ColTotalOutgoing, true);
    add("Withdrawals", ColWithdrawals);
    add("Interest Paid", ColInterestPaid);
    add("Other", ColDepreciation);
    add("Taxes", ColTaxes);
    add("Penalties", ColPenalties);
    add("Total Outgoing", ColTotalOutgoing);
    return lines;
}

} // namespace tv::charts
