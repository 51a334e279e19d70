// Help context numbers: every dialog, folder and Quick Tip opens the manual at the page of its
// number. The numbers of the Quick Tips and of most dialogs are fixed; the ones from 1400 were
// given to windows that had none.
#pragma once

#include <span>

namespace tv::platform::help {

inline constexpr int Contents = 0;
inline constexpr int EventsList = 514;
inline constexpr int ResultsView = 515;
inline constexpr int Withdrawal = 516;
inline constexpr int InitialValues = 517;
inline constexpr int Deposit = 257;
inline constexpr int Mortgage = 259;
inline constexpr int Loan = 260;
inline constexpr int Transfer = 261;
inline constexpr int Fundamentals = 262;
inline constexpr int Refinance = 1537;
inline constexpr int GroupNames = 1541;
inline constexpr int TipImporting = 1542;
inline constexpr int TipExporting = 1543;
inline constexpr int TipGraphs = 1544;
inline constexpr int TipAccountsFolder = 1553;
inline constexpr int TipResultsFolder = 1554;
inline constexpr int TipSummaryFolder = 1557;
inline constexpr int ReportOptions = 1559;
inline constexpr int AssetAllocation = 1571;
inline constexpr int RequiredDistributions = 1572; // also what the preferences dialog was given
inline constexpr int LifeExpectancyTables = 1573;
inline constexpr int TipPrinting = 1575;
inline constexpr int TipShiftF10 = 1577;
inline constexpr int TipLighterBanding = 1584;
inline constexpr int Budget = 1585;
inline constexpr int CreditCard = 1586;
inline constexpr int TipSummaryInformation = 1587;

inline constexpr int HelpOnHelp = 1400;
inline constexpr int AccountDialog = 1401;
inline constexpr int Preferences = 1402;
inline constexpr int MortgageCalculator = 1403;
inline constexpr int AcceleratedMortgage = 1404;
inline constexpr int InflationCalculator = 1405;
inline constexpr int EffectiveRate = 1406;
inline constexpr int TaxesInflationInvestment = 1407;
inline constexpr int TradeOff = 1408;
inline constexpr int MortgageSchedule = 1409;
inline constexpr int ImportAssistant = 1410;
inline constexpr int MonteCarlo = 1411;
inline constexpr int Reports = 1412;
inline constexpr int Printing = 1413;
inline constexpr int Charts = 1414;
inline constexpr int AddEvent = 1415;
inline constexpr int BackupsAndRecovery = 1416;
inline constexpr int CommandLine = 1417;
inline constexpr int AccountsList = 1418;
inline constexpr int CompareScenarios = 1419;
inline constexpr int NewScenario = 1420;

struct Topic {
    int context;
    const char* page; // a file of the manual, e.g. "withdrawal.md"
};

// Every context number the program uses, with its page.
std::span<const Topic> Topics();

// The page of a context number; nullptr when the number has none.
const char* PageForContext(int context);

} // namespace tv::platform::help
