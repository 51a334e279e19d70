/*
 * Declares in one table the program's commands, each with its id, a dotted name, menu text,
 * accelerator, tooltip text, a number, a flag and the handler that runs it on the main window. A
 * handler does one of three things: it calls a MainWindow method directly, it guards a call with
 * the state's BusyCheck, or it passes the id to an area dispatcher (AreaCommands.h). The table is
 * built once, on first use. FindCommandAction looks commands up by id, scanning in table order. A
 * menu caption joins a command's menu text to a label made from its accelerator.
 */
#include "app/CommandTable.h"

#include "app/AreaCommands.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/accounts/AccountCommands.h"
#include "app/editing/PlanDialogs.h"
#include "platform/HelpContexts.h"

#include <QKeySequence>

#include <algorithm>
#include <string>

namespace tv::app {

// The table's handlers reach the main window's own commands.
struct CommandTableAccess {
    // Lambdas written inside Build have the same member access as Build itself, which is how the
    // handlers below can reach w.state_.
    static std::vector<CommandAction> Build();
};

namespace {

using W = MainWindow;

// Each helper builds the key of an entry: a modifier or'ed with a key gives a QKeyCombination.
// Plain has no modifier, so AcceleratorLabel shows it as the bare key name.
constexpr QKeyCombination Alt(Qt::Key key) { return Qt::ALT | key; }
constexpr QKeyCombination Ctrl(Qt::Key key) { return Qt::CTRL | key; }
constexpr QKeyCombination Shift(Qt::Key key) { return Qt::SHIFT | key; }
constexpr QKeyCombination Plain(Qt::Key key) { return QKeyCombination(key); }

// Commands run by an area of the program (AreaCommands.h).
void Editing(W& w, int id) { DispatchEditingCommand(w, id); }
// Like Editing above, these wrappers fit the bool-returning area dispatchers to the handler shape
// of the table; whether the area took the id is dropped here.
void Charts(W& w, int id) { DispatchChartCommand(w, id); }
void Printing(W& w, int id) { DispatchPrintCommand(w, id); }
void Calculators(W& w, int id) { DispatchCalculatorCommand(w, id); }
void MonteCarloArea(W& w, int id) { DispatchMonteCarloCommand(w, id); }
void ImportAssistantArea(W& w, int id) { DispatchImportAssistantCommand(w, id); }

} // namespace

// Entries are grouped by menu, and their order is the scan order of FindCommandAction, so if two
// entries share an id the earlier one is found. In every entry the tooltip text is non-empty
// exactly where the number after it is not -1. Those numbers run from 0 to 23, each used once.
std::vector<CommandAction> CommandTableAccess::Build()
{
    using namespace cmd;
    namespace help = platform::help;
    // An entry built with none gets Qt::Key_unknown as its key. HasAccelerator reads that as no
    // accelerator, so MenuCaption adds neither the tab nor a label.
    const Qt::Key none = Qt::Key_unknown;
    // Handlers taking the id (CommandDelimited, the areas) serve several entries and tell them
    // apart by it; the others ignore it.
    std::vector<CommandAction> t = {
        // File
        {New, "file.new", "&New", Alt(Qt::Key_N), "Create a New Scenario", 0, false, [](W& w, int) { w.CommandNew(); }},
        {Open, "file.open", "&Open...", Alt(Qt::Key_O), "Open a Scenario", 1, false, [](W& w, int) { w.CommandOpen(); }},
        {Save, "file.save", "&Save", Alt(Qt::Key_S), "Save the Scenario", 2, true, [](W& w, int) { w.CommandSave(); }},
        {SaveAs, "file.saveAs", "S&ave as..", Alt(Qt::Key_A), "Save Scenario Under a Different Name", 3, true,
         [](W& w, int) { w.CommandSaveAs(); }},
        {ImportAccounts, "file.importAccounts", "&Import Account Data", Alt(Qt::Key_I), "Import Accounts", 4, true,
         [](W& w, int id) { w.CommandDelimited(id); }},
        {ImportAssistant, "file.importAssistant", "Import Accounts Assistant...", none, "", -1, true, ImportAssistantArea},
        {UpdateAssistant, "file.updateAssistant", "Update Accounts Assistant...", none, "", -1, true, ImportAssistantArea},
        {ExportResults, "file.exportResults", "&Export Account Results", Alt(Qt::Key_E), "Export Accounts", 5, true,
         [](W& w, int id) { w.CommandDelimited(id); }},
        {SaveAccounts, "file.saveAccounts", "Save A&ccounts", Alt(Qt::Key_C), "Write Accounts To a File", 6, true,
         [](W& w, int) { w.CommandSaveAccounts(); }},
        {ReadAccounts, "file.readAccounts", "&Read Accounts", Alt(Qt::Key_R), "Read Accounts From a File", 7, true,
         [](W& w, int) { w.CommandReadAccounts(); }},
        {ReIndexAccounts, "file.reIndexAccounts", "Re-Index Accounts", none, "", -1, true,
         [](W& w, int) { w.CommandReIndexAccounts(); }},
        {SaveGraphs, "file.saveGraphs", "Save &Graphs", Alt(Qt::Key_G), "Save Graphs To a File", 9, true,
         [](W& w, int) { w.CommandSaveGraphs(); }},
        {Exit, "file.exit", "E&xit", Alt(Qt::Key_X), "", -1, false, [](W& w, int) { w.close(); }},
        {About, "file.about", "A&bout..", Alt(Qt::Key_B), "About the Tallyvale", 21, false, [](W& w, int) { w.CommandAbout(); }},
        // The steps of File New and the delimited imports and exports (chosen in their dialogs).
        {NewFromTab, "file.newFromTab", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {NewFromCsv, "file.newFromCsv", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {NewByHand, "file.newByHand", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {UpdateFromTab, "file.updateFromTab", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {UpdateFromCsv, "file.updateFromCsv", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {ExportTab, "file.exportTab", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},
        {ExportCsv, "file.exportCsv", "", none, "", -1, false, [](W& w, int id) { w.CommandDelimited(id); }},

        // Edit
        {InitialValues, "edit.initialValues", "Initial &Values", Alt(Qt::Key_V), "", -1, true, Editing},
        {GroupNames, "edit.groupNames", "Gro&up Names", Alt(Qt::Key_U), "", -1, true,
         [](W& w, int) {
             // The dialog is opened only when BusyCheck returns false; it is given the window and
             // the shared state.
             if (!w.state_.BusyCheck()) GroupNamesCommand(&w, w.state_);
         }},
        {AddAccount, "edit.addAccount", "Add Account", Alt(Qt::Key_K), "", -1, false,
         [](W& w, int) {
             // Same guard as Group Names: nothing runs while BusyCheck returns true.
             if (!w.state_.BusyCheck()) AddAccountCommand(&w, w.state_);
         }},
        {AddWithdrawal, "event.withdrawal", "&Withdrawal", Alt(Qt::Key_W), "", -1, true, Editing},
        {AddDeposit, "event.deposit", "&Deposit", Alt(Qt::Key_D), "", -1, true, Editing},
        {AddLoan, "event.loan", "&Loan", Alt(Qt::Key_L), "", -1, true, Editing},
        {AddCreditCard, "event.creditCard", "Credit Card Debt", Alt(Qt::Key_Z), "", -1, true, Editing},
        {AddMortgage, "event.mortgage", "&Mortgage", Alt(Qt::Key_M), "", -1, true, Editing},
        {AddTransfer, "event.transfer", "&Transfer", Alt(Qt::Key_T), "", -1, true, Editing},
        // Alt+F opens Fundamentals, not the File menu: the accelerators come first.
        {AddFundamentals, "event.fundamentals", "&Fundamentals", Alt(Qt::Key_F), "", -1, true, Editing},
        {AddAssetAllocation, "event.assetAllocation", "&Asset Allocation Withdrawal", none, "", -1, true, Editing},
        {AddRmd, "event.rmd", "&Required Minimum Distributions", none, "", -1, true, Editing},
        {AddEventChooser, "event.choose", "", none, "", -1, true, Editing},
        {BudgetFirst, "budget.1", "Budget 1", none, "", -1, true, Editing},
        {BudgetFirst + 1, "budget.2", "Budget 2", none, "", -1, true, Editing},
        {BudgetFirst + 2, "budget.3", "Budget 3", none, "", -1, true, Editing},
        {BudgetFirst + 3, "budget.4", "Budget 4", none, "", -1, true, Editing},
        {BudgetLast, "budget.5", "Budget 5", none, "", -1, true, Editing},
        {CurrentBudget, "budget.current", "", none, "", -1, false, Editing},
        {cmd::Preferences, "edit.preferences", "&Preferences...", none, "", -1, false, Editing},

        // Tools/Aids
        {MortgageCalculator, "tools.mortgage", "M&ortgage Calculator", Ctrl(Qt::Key_O), "Mortgage Calculator", 13, true,
         Calculators},
        {RefinanceAnalysis, "tools.refinance", "&Refinance Analysis", Ctrl(Qt::Key_R), "Refinance Mortgage Calculator", 14,
         true, Calculators},
        {AcceleratedMortgage, "tools.accelerated", "&Accelerated Mortgage Payment Analysis", Ctrl(Qt::Key_A),
         "Accelerated Mortgage Calculator", 15, false, Calculators},
        {InflationCalculator, "tools.inflation", "I&nflation Calculator", Ctrl(Qt::Key_N), "Inflation Calculator", 16, true,
         Calculators},
        {TaxInflationInvestment, "tools.taxInflationInvestment", "Ta&xes/Inflation/Investment Analysis", Ctrl(Qt::Key_X),
         "Tax/Inflation/Investment Analysis", 17, false, Calculators},
        {TradeOff, "tools.tradeOff", "&Trade-off Analysis", Ctrl(Qt::Key_T), "Trade-off Analysis", 18, true, Calculators},
        {CompareScenarios, "tools.compareScenarios", "&Compare Scenarios", Ctrl(Qt::Key_C), "Compare Scenarios", 19, true,
         [](W& w, int) {
             // The comparison companion starts only when BusyCheck returns false; StartCompanion
             // gets the program name and a description of it.
             if (!w.state_.BusyCheck()) w.StartCompanion("bwcomp", "scenario comparison program");
         }},
        {EffectiveRate, "tools.effectiveRate", "Calculate &Effective Yearly Interest Rate", Ctrl(Qt::Key_E),
         "Effective Interest Rate Calculator", 22, false, Calculators},
        {CreditCardPayoff, "tools.creditCardPayoff", "Calculate Credit Card Debt Payoff", Ctrl(Qt::Key_D),
         "Calculate Credit Card Debt Payoff", 23, false, Editing},
        {MonteCarlo, "tools.monteCarlo", "&Monte Carlo Analysis...", none, "", -1, true, MonteCarloArea},
        {PlatformCalculator, "tools.desktopCalculator", "&Window's Calculator", Ctrl(Qt::Key_W), "Open Window's Calculator",
         20, false, [](W& w, int) { w.CommandPlatformCalculator(); }},

        // Reports
        {PrintResults, "reports.printResults", "Print Results Report", Ctrl(Qt::Key_F1), "Print the Results", 8, true,
         Printing},
        {ReportNetWorth, "reports.netWorth", "&Net Worth Report", none, "", -1, true, Printing},
        {ReportIncoming, "reports.incoming", "&Incoming Report", none, "", -1, true, Printing},
        {ReportOutgoing, "reports.outgoing", "&Outgoing Report", none, "", -1, true, Printing},
        {ReportAccounts, "reports.accounts", "&Accounts Report", none, "", -1, true, Printing},
        {ReportGroups, "reports.groups", "&Group Report", none, "", -1, true, Printing},
        {ReportIncomingEvents, "reports.incomingEvents", "Incoming &Events Report", none, "", -1, true, Printing},
        {ReportOutgoingEvents, "reports.outgoingEvents", "Outgoing E&vents Report", none, "", -1, true, Printing},
        {ReportAccountsFlows, "reports.accountsFlows", "Accounts/Incoming/Outgoing &Report", none, "", -1, true, Printing},
        {PageSetup, "reports.pageSetup", "Page Setup", Ctrl(Qt::Key_Y), "", -1, false, Printing},
        {ReportOptions, "reports.options", "Report Option&s", Ctrl(Qt::Key_S), "", -1, false, Editing},
        {PrinterFont, "reports.printerFont", "", Ctrl(Qt::Key_F), "", -1, false, Printing},
        {PrintPreview, "reports.printPreview", "", Ctrl(Qt::Key_V), "", -1, false, nullptr},

        // Graphs
        {GraphWindow, "graphs.window", "Create Graph Window", Plain(Qt::Key_F2), "Open A Graph Window", 11, true,
         [](W& w, int) {
             // F2 starts the graph viewer companion under the same BusyCheck guard.
             if (!w.state_.BusyCheck()) w.StartCompanion("bwplot3", "graph viewer");
         }},
        {PrintGraphMenu, "graphs.printCurrent", "Print Current &Graph", Ctrl(Qt::Key_G), "", -1, true, Charts},
        {PrintGraph, "graphs.printCurrentButton", "", none, "Print Current Graph", 10, true, Charts},
        {PrintGraphSummary, "graphs.printSummary", "Print Summary &Charts", none, "", -1, true, Charts},

        // Quick Tips
        {TipImporting, "tips.importing", "Importing Account Data From A Tab-Delimited File", Shift(Qt::Key_F1), "", -1, true,
         [](W& w, int) { w.ShowHelp(help::TipImporting); }},
        {TipExporting, "tips.exporting", "Exporting Account Data To A Tab-Delimited File", Shift(Qt::Key_F2), "", -1, true,
         [](W& w, int) { w.ShowHelp(help::TipExporting); }},
        {TipSummaryFolder, "tips.summaryFolder", "Summary Folder", Shift(Qt::Key_F3), "", -1, false,
         [](W& w, int) { w.ShowHelp(help::TipSummaryFolder); }},
        {TipAccountsFolder, "tips.accountsFolder", "Accounts Folder", Shift(Qt::Key_F4), "", -1, false,
         [](W& w, int) { w.ShowHelp(help::TipAccountsFolder); }},
        {TipResultsFolder, "tips.resultsFolder", "Results Folder", Shift(Qt::Key_F5), "", -1, false,
         [](W& w, int) { w.ShowHelp(help::TipResultsFolder); }},
        {TipGraphs, "tips.graphs", "Graph Functionality", Shift(Qt::Key_F6), "", -1, true,
         [](W& w, int) { w.ShowHelp(help::TipGraphs); }},
        {TipPrinting, "tips.printing", "Printing Reports", Shift(Qt::Key_F9), "", -1, true,
         [](W& w, int) { w.ShowHelp(help::TipPrinting); }},
        {TipLighterBanding, "tips.lighterBanding", "Lighter Banding", none, "", -1, false,
         [](W& w, int) { w.ShowHelp(help::TipLighterBanding); }},
        {TipSummaryInformation, "tips.summaryInformation", "Adding Summary Information to Results", none, "", -1, false,
         [](W& w, int) { w.ShowHelp(help::TipSummaryInformation); }},
        {TipShiftF10, "tips.shiftF10", "", Shift(Qt::Key_F10), "", -1, false, [](W& w, int) { w.ShowHelp(help::TipShiftF10); }},
        {ToggleSummaryInformation, "view.summaryInformation", "", Shift(Qt::Key_F11), "", -1, false,
         [](W& w, int) { w.ToggleSummaryInformation(); }},
        {ToggleDarkerBanding, "view.darkerBanding", "", Shift(Qt::Key_F12), "", -1, false,
         [](W& w, int) { w.ToggleDarkerBanding(); }},

        // Help
        {HelpContents, "help.contents", "Table Of Contents", Plain(Qt::Key_F1), "Help", 12, false,
         [](W& w, int) { w.ShowHelp(help::Contents); }},
        {DownloadManual, "help.downloadManual", "Download PDF version of the manual", Plain(Qt::Key_F10), "", -1, false,
         [](W& w, int) { w.CommandDownloadManual(); }},
        {ContactByEmail, "help.contact", "Contact Brightwick Software by Email", Plain(Qt::Key_F3), "", -1, false,
         [](W& w, int) { w.CommandContact(); }},
        {HelpOnHelp, "help.onHelp", "Help On Help", Plain(Qt::Key_F4), "", -1, false,
         [](W& w, int) { w.ShowHelp(help::HelpOnHelp); }},
    };
    return t;
}

// A function-local static: the table is built on the first call only, and C++ runs that
// initialisation once even if several threads call at the same time. Later calls return the same
// vector, so references and pointers into it stay valid for the rest of the program.
const std::vector<CommandAction>& CommandActions()
{
    static const std::vector<CommandAction> table = CommandTableAccess::Build();
    return table;
}

// A linear scan in table order returns the first entry whose id equals `id` exactly, or nullptr
// when none does. For example, FindCommandAction(1250) gives nullptr, since only 1200 of the Monte
// Carlo range is listed.
const CommandAction* FindCommandAction(int id)
{
    const std::vector<CommandAction>& table = CommandActions();
    auto it = std::find_if(table.begin(), table.end(), [id](const CommandAction& a) { return a.id == id; });
    return it == table.end() ? nullptr : &*it;
}

// Only the key part is tested, so an entry counts as having an accelerator whatever its modifiers,
// unless its key is Qt::Key_unknown.
bool HasAccelerator(const CommandAction& action)
{
    return action.key.key() != Qt::Key_unknown;
}

// Examples: Alt(Qt::Key_N) gives the name "N", lowered to "n", so "Alt+n"; Shift(Qt::Key_F1) gives
// "SHIFT F1"; Plain(Qt::Key_F2) gives "F2". The modifiers are compared as a whole, so a key held
// with two of them, such as Ctrl and Alt, falls through and shows the key name alone.
QString AcceleratorLabel(QKeyCombination key)
{
    const Qt::Key k = key.key();
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    // Only the key, without modifiers, is turned to text here, in the portable form; the modifier
    // prefix is added below in the program's own spelling.
    const QString name = QKeySequence(k).toString(QKeySequence::PortableText);
    // Letters are shown in lower case ("Alt+n"), function keys as they are ("Ctrl+F1", "F2").
    const QString shown = k >= Qt::Key_A && k <= Qt::Key_Z ? name.toLower() : name;
    // Alt and Ctrl are joined with a plus, Shift with a space and in capitals.
    if (mods == Qt::AltModifier) return QStringLiteral("Alt+") + shown;
    if (mods == Qt::ControlModifier) return QStringLiteral("Ctrl+") + shown;
    if (mods == Qt::ShiftModifier) return QStringLiteral("SHIFT ") + shown;
    return shown;
}

QString MenuCaption(const CommandAction& action)
{
    // menuText is read as Latin-1 bytes. An entry with empty menu text gives an empty caption
    // unless it has an accelerator: PrinterFont gives "\tCtrl+f".
    QString text = QString::fromLatin1(action.menuText);
    // Qt shows the text after a tab in a menu item as the shortcut column, and the & in the text
    // marks the mnemonic letter. For example, New gives "&New\tAlt+n".
    if (HasAccelerator(action)) text += QLatin1Char('\t') + AcceleratorLabel(action.key);
    return text;
}

} // namespace tv::app
