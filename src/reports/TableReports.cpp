/*
 * Builds report pages from a run's year table: table kinds 1 to 3, balances per account, and
 * balances per group. Each builder opens a PageSequence on `dir` with the variant's page prefix.
 * It wraps the sequence in HeadedPages, which starts a page with a heading via start() and adds
 * rows via row(). A false result from either stops the report; the failure stays in the returned
 * PageBuild.
 */
#include "reports/TableReports.h"

#include "model/Text.h"
#include "engine/FlowTotals.h"

#include <algorithm>
#include <vector>

namespace tv {

namespace {

struct TableKind {
    const char* title;
    // The starting line count handed to HeadedPages for this kind's pages.
    int countStart;
    std::vector<int> columns; // YearRow columns after the age; -1: liabilities at the row's age
                              // (the first column is the total of the others)
};

const TableKind& Kind(int kind)
{
    static const TableKind kinds[3] = {
        {" Age\tNet Worth\tInvestment Accounts\tTax-Free Accounts\tRetirement Accounts\t"
         "Asset Accounts\tEquity Accounts\tLiabilities\n",
         8,
         {ColNetWorth, ColInvestment, ColTaxFree, ColRetirement, ColAsset, ColEquity, -1}},
        {" Age\tTotal Incoming\tDeposits\tInterest From Taxable\tInterest From Non Taxable\t"
         "Loans\tAssets\tEquity\n",
         7,
         {ColTotalIncoming, ColDeposits, ColTaxableIncome, ColNonTaxableIncome, ColLoans,
          ColAppreciation, ColAssetSales}},
        {" Age\t Total Outgoing\tWithdrawals\tInterest\tLoan/Mortgage\tTaxes\tPenalties\n",
         7,
         {ColTotalOutgoing, ColWithdrawals, ColInterestPaid, ColDepreciation, ColTaxes,
          ColPenalties}},
    };
    // Any kind below 1 is treated as 1 and any kind above 3 as 3; BuildTableReport clamps the same
    // way when it picks the row layout.
    return kinds[std::clamp(kind, 1, 3) - 1];
}

int PageLength(PageVariant variant)
{
    return variant == PageVariant::Print ? PrintPageLines : ScreenPageLines;
}

// Rows 0 .. yearRowIndex - 1 are the projected years; the closing row is not shown.
int ProjectedRows(const RunResults& results)
{
    // At most MaxYearRows - 1 rows are shown, and a negative index gives 0 rows.
    return std::clamp(results.yearRowIndex, 0, MaxYearRows - 1);
}

std::string Age(float age)
{
    return Format("%5.1f\t", static_cast<double>(age));
}

std::string Money(float v)
{
    return Format("%13.2f", static_cast<double>(v));
}

// With no projected year the report is an empty page.
PageBuild EmptyReport(PageVariant variant, const std::filesystem::path& dir)
{
    PageBuild build;
    {
        // The inner block ends the PageSequence's lifetime before the page count is overwritten
        // with 0.
        PageSequence pages(dir, ReportPagePrefix(variant), build, PageEnd, FirstPageFailure(variant));
        pages.next();
    }
    build.pages = 0;
    return build;
}

} // namespace

PageBuild BuildTableReport(int kind, const RunResults& results, PageVariant variant,
                           const std::filesystem::path& dir)
{
    const int rows = ProjectedRows(results);
    // With no rows, no heading or page content is built.
    if (rows == 0) return EmptyReport(variant, dir);
    const TableKind& k = Kind(kind);
    PageBuild build;
    PageSequence pages(dir, ReportPagePrefix(variant), build, PageEnd, FirstPageFailure(variant));
    HeadedPages out(pages, k.countStart, PageLength(variant));
    if (!out.start(ReportHeading(k.title, variant))) return build;
    for (int r = 0; r < rows; ++r) {
        const YearRow& row = results.yearTable[r];
        // The age column keeps the row's own value to a tenth.
        std::string line = Format("%5.1f", static_cast<double>(row[ColAge]));
        if (std::clamp(kind, 1, 3) == 1) {
            // Net worth = the five totals - liabilities, to the cent as printed.
            const int age = std::clamp(static_cast<int>(row[ColAge]), 0, MaxAge);
            const NetWorthCents n = NetWorthOf(row[ColInvestment], row[ColTaxFree], row[ColRetirement], row[ColAsset],
                                               row[ColEquity], results.liabilitiesByAge[age]);
            line += Format("\t%13.2f", FromCents(n.netWorth()));
            for (std::int64_t p : n.parts) line += Format("\t%13.2f", FromCents(p));
            line += Format("\t%13.2f", FromCents(n.liabilities));
            // Kind 1 rows come from NetWorthOf in cents: net worth, then its five parts, then
            // liabilities. k.columns is not read here.
            if (!out.row(line + "\n")) break;
            continue;
        }
        // The total is its parts as printed beside it, added up to the cent.
        const bool incoming = std::clamp(kind, 1, 3) == 2;
        // Column 0 of k.columns is the total, so it is replaced by the sum in cents, and the loop
        // below starts at 1.
        line += Format("\t%13.2f", FromCents(incoming ? TotalIncomingCents(row) : TotalOutgoingCents(row)));
        for (std::size_t i = 1; i < k.columns.size(); ++i)
            line += Format("\t%13.2f", FromCents(ToCents(row[static_cast<std::size_t>(k.columns[i])])));
        if (!out.row(line + "\n")) break;
    }
    return build;
}

PageBuild BuildAccountsReport(const RunResults& results, PageVariant variant,
                              const std::filesystem::path& dir)
{
    const int rows = ProjectedRows(results);
    if (rows == 0) return EmptyReport(variant, dir);
    const int accounts = std::min<int>(static_cast<int>(results.accountNameTable.size()), MaxAccounts);
    // Printed pages take ten accounts per set. Screen pages take all accounts in one set, at least
    // 1 so the step is never zero.
    const int perSet = variant == PageVariant::Print ? 10 : std::max(accounts, 1);
    PageBuild build;
    PageSequence pages(dir, ReportPagePrefix(variant), build, PageEnd, FirstPageFailure(variant));
    HeadedPages out(pages, 6, PageLength(variant));
    // The first pass always runs, so even with no accounts an age-only table is built. For
    // example, 23 printed accounts give sets 0-9, 10-19 and 20-22, each with its own heading.
    for (int first = 0; first == 0 || first < accounts; first += perSet) {
        const int last = std::min(first + perSet, accounts);
        std::string title = " Age\t";
        for (int a = first; a < last; ++a) title += results.accountNameTable[a] + "\t";
        // Every set starts with its own heading listing only its accounts' names.
        if (!out.start(ReportHeading(title + "\n", variant))) return build;
        for (int r = 0; r < rows; ++r) {
            std::string line = Age(results.yearTable[r][ColAge]);
            for (int a = first; a < last; ++a)
                line += Money(results.accountBalanceTable[r][a]) + "\t";
            if (!out.row(line + "\n")) return build;
        }
    }
    return build;
}

PageBuild BuildGroupReport(const Scenario& scenario, const RunResults& results,
                           PageVariant variant, const std::filesystem::path& dir)
{
    const int rows = ProjectedRows(results);
    if (rows == 0) return EmptyReport(variant, dir);
    // Only accounts present in both the scenario and the name table are summed.
    const int accounts = std::min<int>(static_cast<int>(results.accountNameTable.size()),
                                       scenario.accountCount());
    std::vector<int> groups;
    std::string title = " Age\t";
    for (int g = 0; g < GroupCount; ++g) {
        const std::string name = GetText(scenario.groups.groupName[g]);
        // Names shorter than 2 characters count as unused, so those groups get no column.
        if (name.size() < 2) continue; // a group without a name is not in use
        groups.push_back(g);
        title += name + "\t";
    }
    PageBuild build;
    PageSequence pages(dir, ReportPagePrefix(variant), build, PageEnd, FirstPageFailure(variant));
    HeadedPages out(pages, 7, PageLength(variant));
    if (!out.start(ReportHeading(title + "\n", variant))) return build;
    for (int r = 0; r < rows; ++r) {
        std::string line = Age(results.yearTable[r][ColAge]);
        for (int g : groups) {
            float sum = 0;
            // A group's balance is the sum over the accounts whose group index equals g; accounts
            // in no listed group add to no column.
            for (int a = 0; a < accounts; ++a)
                if (scenario.account(a).group == g) sum += results.accountBalanceTable[r][a];
            line += Money(sum) + "\t";
        }
        if (!out.row(line + "\n")) break;
    }
    return build;
}

} // namespace tv
