// Command ids of the menu bar, toolbar, accelerators and child windows; the numbers stay, for
// dispatch and for the help contexts. What each command is (its menu text, accelerator, toolbar
// button and handler) is declared once, in CommandTable.cpp. The dispatcher takes the low 16 bits
// of an id.
#pragma once

namespace tv::app::cmd {

enum : int {
    New = 1,
    Open = 2,
    Save = 3,
    SaveAs = 4,
    Exit = 5,
    About = 6,
    InitialValues = 7,
    SaveAccounts = 8,
    ReadAccounts = 9,
    AddEventChooser = 10,
    SaveGraphs = 11,
    ExportResults = 12,
    ImportAccounts = 13,
    ReIndexAccounts = 14,
    AddWithdrawal = 101,
    GroupNames = 102,
    HelpContents = 104,
    HelpOnHelp = 105,
    AddDeposit = 106,
    AddLoan = 107,
    AddMortgage = 108,
    AddTransfer = 109,
    AddFundamentals = 110,
    PrinterFont = 112,
    InflationCalculator = 177,
    CompareScenarios = 178,
    TradeOff = 179,
    TaxInflationInvestment = 180,
    AddAccount = 200,
    PrintResults = 401,
    PrintGraph = 403,
    PrintGraphMenu = 404,
    ReportOptions = 405,
    PageSetup = 406,
    NewFromTab = 441,
    NewFromCsv = 442,
    NewByHand = 443,
    UpdateFromTab = 444,
    UpdateFromCsv = 445,
    ExportTab = 446,
    ExportCsv = 447,
    BudgetFirst = 461,
    BudgetLast = 465,
    AddCreditCard = 466,
    CreditCardPayoff = 467,
    GraphWindow = 501,
    Recent1 = 602,
    Recent5 = 606,
    RecentSeparator = 607,
    CurrentBudget = 608,
    Recent6 = 609,
    DownloadManual = 671,
    TipImporting = 776,
    TipExporting = 777,
    TipGraphs = 778,
    TipAccountsFolder = 779,
    TipResultsFolder = 780,
    TipSummaryFolder = 781,
    TipPrinting = 784,
    TipShiftF10 = 785,
    TipLighterBanding = 786,
    TipSummaryInformation = 787,
    MortgageCalculator = 881,
    RefinanceAnalysis = 882,
    AcceleratedMortgage = 883,
    PlatformCalculator = 884,
    EffectiveRate = 886,
    ContactByEmail = 887,
    AddAssetAllocation = 888,
    AddRmd = 889,
    PrintPreview = 890,
    ReportNetWorth = 891,
    ReportIncoming = 892,
    ReportOutgoing = 893,
    ReportAccounts = 894,
    ReportGroups = 895,
    PrintGraphSummary = 896,
    ReportIncomingEvents = 897,
    ReportOutgoingEvents = 898,
    ReportAccountsFlows = 899,
    ToggleSummaryInformation = 902,
    ToggleDarkerBanding = 901,
    MonteCarlo = 1200, // the Monte Carlo window (1200-1299 belong to it)
    // The import assistant (File menu).
    ImportAssistant = 1300,
    UpdateAssistant = 1301,
};

// The recent-scenario command of entry `index` (0..5).
constexpr int RecentCommand(int index)
{
    return index < 5 ? Recent1 + index : Recent6;
}

// The entry (0..5) of a recent-scenario command, or -1.
constexpr int RecentIndex(int id)
{
    if (id >= Recent1 && id <= Recent5) return id - Recent1;
    return id == Recent6 ? 5 : -1;
}

} // namespace tv::app::cmd
