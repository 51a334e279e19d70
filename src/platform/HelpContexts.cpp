/*
 * Maps help context numbers to manual page files through one fixed table. Topics exposes the whole
 * table, and PageForContext looks up a single number in it. Several numbers share a page; for
 * example, all the calculator dialogs open calculators.md.
 */
#include "platform/HelpContexts.h"

#include <array>

namespace tv::platform::help {

namespace {

// The element type and count are deduced from the initialisers, so adding a row needs no size
// change. Each context number appears once, but pages may repeat: ResultsView and TipResultsFolder
// both give results-folder.md. The rows are not sorted by number.
constexpr std::array TopicTable{
    Topic{Contents, "index.md"},
    Topic{HelpOnHelp, "using-help.md"},
    Topic{EventsList, "scenario-folder.md"},
    Topic{ResultsView, "results-folder.md"},
    Topic{Withdrawal, "withdrawal.md"},
    Topic{InitialValues, "initial-values.md"},
    Topic{Deposit, "deposit.md"},
    Topic{Mortgage, "mortgage.md"},
    Topic{Loan, "loan.md"},
    Topic{Transfer, "transfer.md"},
    Topic{Fundamentals, "fundamentals.md"},
    Topic{Refinance, "refinance.md"},
    Topic{GroupNames, "groups.md"},
    Topic{TipImporting, "importing.md"},
    Topic{TipExporting, "exporting.md"},
    Topic{TipGraphs, "charts.md"},
    Topic{TipAccountsFolder, "accounts-folder.md"},
    Topic{TipResultsFolder, "results-folder.md"},
    Topic{TipSummaryFolder, "summary-folder.md"},
    Topic{ReportOptions, "reports.md"},
    Topic{AssetAllocation, "asset-allocation.md"},
    Topic{RequiredDistributions, "rmd.md"},
    Topic{LifeExpectancyTables, "rmd.md"},
    Topic{TipPrinting, "printing.md"},
    Topic{TipShiftF10, "keyboard.md"},
    Topic{TipLighterBanding, "display-options.md"},
    Topic{Budget, "budgets.md"},
    Topic{CreditCard, "credit-card.md"},
    Topic{TipSummaryInformation, "display-options.md"},
    Topic{AccountDialog, "accounts.md"},
    Topic{Preferences, "preferences.md"},
    Topic{MortgageCalculator, "calculators.md"},
    Topic{AcceleratedMortgage, "calculators.md"},
    Topic{InflationCalculator, "calculators.md"},
    Topic{EffectiveRate, "calculators.md"},
    Topic{TaxesInflationInvestment, "calculators.md"},
    Topic{TradeOff, "calculators.md"},
    Topic{MortgageSchedule, "mortgage.md"},
    Topic{ImportAssistant, "importing.md"},
    Topic{MonteCarlo, "monte-carlo.md"},
    Topic{Reports, "reports.md"},
    Topic{Printing, "printing.md"},
    Topic{Charts, "charts.md"},
    Topic{AddEvent, "scenario-folder.md"},
    Topic{BackupsAndRecovery, "files.md"},
    Topic{CommandLine, "command-line.md"},
    Topic{AccountsList, "accounts-folder.md"},
    Topic{CompareScenarios, "charts.md"},
    Topic{NewScenario, "getting-started.md"},
};

} // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const Topic> Topics()
{
    return TopicTable;
}

const char* PageForContext(int context)
{
    // This is a linear search because the table is unordered. A number that has no row, such as
    // 999, falls through to nullptr.
    for (const Topic& topic : TopicTable)
        if (topic.context == context) return topic.page;
    return nullptr;
}

} // namespace tv::platform::help
