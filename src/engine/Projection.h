// The year-by-year projection of a scenario: its options, its output sinks and the tables it
// leaves behind. One call of RunProjection replaces everything the previous run left in a
// RunResults; nothing is kept in globals. Amounts, rates and ages are floats; rates are
// percentages (9.0 means 9 %).
#pragma once

#include "engine/Loan.h"
#include "model/MarketMix.h"
#include "model/Message.h"
#include "model/Plan.h"
#include "model/Records.h"
#include "model/Scenario.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Whole ages run from 0 to 120; the per-age tables have an entry for each.
inline constexpr int MaxAge = 120;
inline constexpr int AgeTableSize = MaxAge + 1;
// A projected year for each whole age from 0 to 120 plus the closing row.
inline constexpr int MaxYearRows = AgeTableSize + 1;
// Entries per row of the account balance table (50 accounts and one spare).
inline constexpr int BalanceRowSize = MaxAccounts + 1;
// Results-list lines beyond this many keep their text but get no code.
inline constexpr int MaxLineCodes = 6000;

// Codes passed with journal lines. Codes 0..149 on an event line are the index of that event.
inline constexpr int LineOrdinary = -1;
inline constexpr int LineHeading = 0;        // "Initial Rates:" and the page marker "??"
inline constexpr int LineInitialRate = 7000; // tax, inflation and appreciation initial rates
inline constexpr int LineRate = 8000;        // account initial rates, random rates, statistics

// Withdrawal purposes: below 67 an ordinary withdrawal (the event step passes its mode).
inline constexpr int PurposeTaxes = 67;
inline constexpr int PurposePenalties = 98;

// Where the journal goes.
enum class RunMode : int {
    List = 0,        // the results list (RunResults::list)
    ResultsFile = 1, // a results file at RunContext::resultsPath: description, then journal
    PrintFile = 2,   // "ptmpsch.dat" in the working directory, read by the report builder
};

// Where the results list is left after a mode-0 run.
enum class ListPosition : int {
    LastLine = 0,  // last line selected and scrolled to the top
    FirstLine = 1, // line 0 selected
    GoToAge = 2,   // the year-header line of RunOptions::goToAge selected and scrolled to the top
};

// The delimited export a run appends rows to.
enum class ExportKind : int { None = 0, Tab = 1, Comma = 2 };

// A local date and time (the run's "today").
struct DateTime {
    int year = 2000;  // full year, e.g. 2026
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;
    int second = 0;
};

// The local date and time now.
DateTime LocalNow();

// The 64-bit linear congruential generator of the random-rate runs. Its state lives with the
// caller (the desktop program seeds one from the clock at start-up and keeps it across runs).
struct RandomGenerator {
    std::uint64_t state = 1;

    void seed(std::uint64_t s) { state = s; }
    // The low 31 bits of the high half of the next state.
    std::int32_t next()
    {
        state = state * ((std::uint64_t{346} << 32) + 20021u) + 1u;
        return static_cast<std::int32_t>((state >> 32) & 0x7fffffffu);
    }
    // A generator seeded from the clock.
    static RandomGenerator FromClock();
};

// min + (r mod (n + 1)) with n = max - min truncated toward zero: whole percentage points from
// min. When n + 1 is 0 the result is min. Inline: the projection and the compiled trial draw
// every random rate through it.
inline float RandomRate(float min, float max, RandomGenerator& random)
{
    const double span = static_cast<double>(max) - min;
    // A range too wide to count in whole points (or not a number) gives its minimum.
    if (!(span > -2e9 && span < 2e9)) return min;
    const long n = static_cast<long>(span);
    const long divisor = n + 1;
    const long r = random.next();
    if (divisor == 0) return min;
    // r is never negative, so r % divisor is r % |divisor|; both fit 32 bits, where the division
    // is several times quicker than in 64.
    const auto magnitude = static_cast<std::uint32_t>(divisor < 0 ? -divisor : divisor);
    return min + static_cast<float>(static_cast<std::uint32_t>(r) % magnitude);
}

// Every option of a run. The defaults are those of a plain run into the results list.
struct RunOptions {
    bool detailedResults = false;    // random-rate notice and lines, "Initial Rates:", statistics
    bool showSummary = false;        // yearly "Summary:" block
    bool alwaysSummary = false;      // yearly "Summary:" block whatever showSummary says
    bool showAccounts = false;       // yearly "End Of Year Account Summary:" block
    bool randomAccountRates = false; // each account with a range draws its own rate every year
    bool randomGroupRates = false;   // each group with a range draws one rate a year for its accounts
    bool setupOnly = false;          // set-up only (description into the file), no journal; returns 0
    bool savingResults = false;      // mode 1 save: the page marker "??" is not written
    ListPosition listPosition = ListPosition::FirstLine; // mode 0 only
    int goToAge = 0;                 // whole age, with ListPosition::GoToAge
    bool plotRange = false;          // the plot file gets only plotFromAge..plotToAge
    int plotFromAge = 0;             // whole ages, inclusive
    int plotToAge = 0;
    ExportKind exportKind = ExportKind::None; // rows go to RunContext::exportStream
    int chartKind = 1;               // first line of the plot information file
    std::string plotInfoFileName = "plotinf01.tmp"; // in the working directory
    // Starting values of the range trackers remembered in finance.dat; carried for the shell,
    // the year loop does not read them.
    std::array<float, 5> rangeTrackers = {10.0f, -10.0f, 0.0f, 10.0f, -10.0f};
    std::optional<std::uint64_t> seed;  // reseeds RunContext::random before the run
    std::optional<DateTime> today;      // birthday fraction and plot date/time; LocalNow() if empty
};

// One line of the results list.
struct ResultLine {
    std::string_view text;
    int code = LineOrdinary; // LineOrdinary when the line is beyond MaxLineCodes
};

// The results list of a mode-0 run: the lines that reach it (no separators, no "??" lines, no
// lines of years before the start age), their codes and the year-header line of each age.
struct ResultsList {
    std::string text;                  // all lines, each ended by '\n'
    std::vector<std::uint32_t> starts; // offset of each line in text
    std::vector<int> codes;            // code of each of the first MaxLineCodes lines
    std::array<int, AgeTableSize> ageLineIndex{}; // per whole age: last line with a "." in its first four characters
    int selectedLine = -1;             // set by the list position at the end of the run
    int topLine = 0;                   // line scrolled to the top

    int size() const { return static_cast<int>(starts.size()); }
    std::string_view lineText(int i) const;
    ResultLine line(int i) const;
    void clear();
};

// The market's returns in one plan year, percentages: the shares of the accounts with a market
// mix earn the stock and bond returns, and the plan's inflation rate is the year's.
struct MarketYearRates {
    float stocks = 0;
    float bonds = 0;
    float inflation = 0;
};

// Caller-owned sinks and persistent state of runs.
struct RunContext {
    std::filesystem::path workDir;     // the plot file, bigfile.tmp, infile.tmp, outfile.tmp, ptmpsch.dat go here
    RunMode mode = RunMode::List;
    std::filesystem::path resultsPath; // mode 1: the results file (".SCH") to write
    std::ostream* exportStream = nullptr; // open and headed by OpenExportFile when exporting
    bool keepJournal = true;           // mode 0: false drops the lines (runs that only need the tables)
    bool writeRunFiles = true;         // false: no plot file, bigfile.tmp, infile.tmp or outfile.tmp
    bool keepItems = false;            // keep RunResults::items even without the run files (they are
                                       // kept whenever the run files are written)
    RandomGenerator random;            // kept across runs, reseeded only by RunOptions::seed
    int shortfallYears = 0;            // consecutive random-rate shortfall years; survives runs
    // Market returns by plan year (0 = the start year); empty for a run on the plan's own rates.
    // Years past its end keep the plan's own rates. Rate-change events leave the inflation rate
    // of those years to the market.
    std::span<const MarketYearRates> market;
    // Per account of the plan, in the plan's order: the shares that follow the market's returns.
    // Empty (or shorter than the accounts) for accounts without a mix.
    std::span<const MarketMix> marketMix;
};

// The columns of a YearRow.
enum YearColumn : int {
    ColAge = 0,
    ColInvestment = 1,     // investment total at the year's opening
    ColTaxFree = 2,
    ColRetirement = 3,
    ColAsset = 4,          // sum of the balances of the asset accounts
    ColEquity = 5,
    ColNetWorth = 6,       // the five totals - liabilities at the opening
    ColTotalIncoming = 7,
    ColDeposits = 8,
    ColTaxableIncome = 9,
    ColNonTaxableIncome = 10,
    ColTotalOutgoing = 11, // withdrawals + taxes + interest paid + penalties + |depreciation| + closing costs
    ColWithdrawals = 12,
    ColTaxes = 13,
    ColInterestPaid = 14,
    ColPenalties = 15,
    ColLoans = 16,
    ColAssetSales = 17,
    ColAppreciation = 18,
    ColDepreciation = 19,  // |depreciation| + closing costs
    YearRowSize = 20,
};
using YearRow = std::array<float, YearRowSize>;

// Running totals per account kind.
struct KindTotals {
    float investment = 0;
    float taxFree = 0;
    float retirement = 0;
    float asset = 0;
    float equity = 0;
};

// The yearly accumulators of incoming and outgoing money.
struct YearFlows {
    float totalIncoming = 0;
    float deposits = 0;
    float taxableIncome = 0;    // interest of investment accounts
    float nonTaxableIncome = 0; // interest of tax-free and retirement accounts
    float loans = 0;
    float assetSales = 0;
    float appreciation = 0;
    float depreciation = 0;     // a negative sum
    float withdrawals = 0;
    float interestPaid = 0;
    float taxes = 0;
    float penalties = 0;
    float withdrawalTaxes = 0;
    float savingsInterestTaxes = 0;
    float propertyTaxes = 0;
    float closingCosts = 0;
    float depositTaxes = 0;
};

// A red flag: raised once, at the first whole age it happened.
struct RedFlag {
    bool raised = false;
    int age = 0;
};

// An event that needs an account and names none the plan holds (a deleted account, say): nothing
// of it was moved. Kept once per event, at the first whole age it was met.
struct MissingAccountFlag {
    int event = 0;            // the event's place in the run's event order
    int age = 0;
    int kind = 0;             // EventDeposit, EventLoan or EventTransfer
    std::string description;  // the event's description (8-bit text)
    bool source = false;      // a transfer: the account to move from is missing
    bool target = false;      // a transfer: the account to move to is missing
};

struct RedFlags {
    RedFlag penaltyPaid;
    RedFlag liquidDepleted;
    RedFlag withdrawalAccountDepleted;
    RedFlag rmdDepleted;
    RedFlag netWorthNegative;
    RedFlag retirementAge72;    // money in a retirement account nothing has drawn on at 72
    int transferFailures = 0;   // transfers not completed; the first at transferFailureAge
    int transferFailureAge = 0;
    std::vector<MissingAccountFlag> missingAccounts;

    bool any() const;
};

// Random-rate statistics of one group (accounts keep theirs in their records).
struct GroupRateStats {
    float count = 0;
    float sum = 0;
    float min = 100.0f;
    float max = -100.0f;
};

// Random-rate statistics of one account: the rates drawn in years it held money.
struct AccountRateStats {
    int count = 0;
    float sum = 0;
    float min = 0; // starts at the account's random maximum
    float max = 0; // starts at the account's random minimum
};

// Money that reached or left an account in a projection year: interest, appreciation and
// deposits coming in; withdrawals, distributions and depreciation going out.
struct AccountItem {
    float age = 0;     // the run's age in that year
    int account = -1;  // position in the run's account order (RunResults::accountNameTable); -1: none
    float amount = 0;
};

// The yearly totals recorded beside the events.
enum class YearTotal : std::uint8_t {
    None = 0,
    InterestEarned,
    Equity,
    Appreciation,
    Taxes,
    InterestPaid,
    Penalties,
};

// The name and category (2 incoming, 6 outgoing) of a yearly total.
const char* YearTotalName(YearTotal total);
int YearTotalCategory(YearTotal total);

// An event's current amount in a year it acts, or one of the year's totals.
struct EventRecord {
    float age = 0;
    int event = -1;                    // index in the run's event order (RunItems::eventNames)
    YearTotal total = YearTotal::None; // a yearly total instead of an event
    int category = 0;                  // the event's kind, or the total's category
    float amount = 0;
};

// What a run moved, item by item, in the order it happened: what the reports read and the run
// files bigfile.tmp, infile.tmp and outfile.tmp hold.
struct RunItems {
    bool kept = false;                   // the run kept them (RunContext::keepItems, writeRunFiles)
    std::vector<EventRecord> records;    // events and yearly totals of the projected years
    std::vector<AccountItem> incoming;
    std::vector<AccountItem> outgoing;
    std::vector<std::string> eventNames; // event descriptions in the run's event order

    void clear();
};

// The rates a run's accounts earned: the plan's own, or drawn at random for this one run (its
// figures are then one outcome among many, and every view of them says so).
enum class RunRates { Plan, RandomAccounts, RandomGroups };

// "One run with random account rates" or "One run with random group rates"; empty for a run on
// the plan's own rates.
const char* RunRatesNote(RunRates rates);
// The plot information file's line after "Done" that carries a random run's note.
inline constexpr const char* PlotRunNoteKey = "Run: ";

// Everything a run leaves behind for the results view, charts, reports and exports.
struct RunResults {
    int returned = 0;                  // what RunProjection returned
    RunRates rates = RunRates::Plan;   // the rates the run's accounts earned
    std::optional<Message> failure;    // why the set-up failed ("FILE ERROR" ...)
    std::vector<Message> warnings;     // files that could not be opened while the run went on
    // Why the plot file (the graphs' data for saving and the companion programs) is not whole:
    // its disk refused part of it. "FILE ERROR", "Cannot write <path>: <reason>".
    std::optional<Message> plotFailure;

    std::array<YearRow, MaxYearRows> yearTable{};  // row 0 is the start year; last is the closing row
    std::array<std::array<float, BalanceRowSize>, MaxYearRows> accountBalanceTable{}; // per row, balance of account i in run order
    int yearRowIndex = -1;             // index of the closing row after a run
    int rowCount() const { return yearRowIndex + 1; }

    // Per whole age 0..120, at each year header (after small totals are snapped to 0).
    std::array<float, AgeTableSize> investmentByAge{};
    std::array<float, AgeTableSize> taxFreeByAge{};
    std::array<float, AgeTableSize> retirementByAge{};
    std::array<float, AgeTableSize> assetByAge{};
    std::array<float, AgeTableSize> equityByAge{};
    std::array<float, AgeTableSize> liabilitiesByAge{};

    RedFlags redFlags;
    float firstShortfallAmount = 0;    // what no account could cover when the liquid accounts first ran short
    std::array<GroupRateStats, GroupCount> groupRates{};

    // The run's order: the plan positions of its accounts (by access order) and of its events (by
    // kind, then start age). Positions in the tables here and the event codes of the list lines
    // refer to this order.
    std::vector<int> accountOrder;
    std::vector<int> eventOrder;
    // The start age the run used, with its birthday fraction.
    float startAge = 0;
    // Per event in the run's order: the monthly payment to the cent of a loan or mortgage the
    // run started; empty for the others.
    std::vector<std::optional<float>> eventPayments;
    // Per account in the run's order: its random-rate statistics.
    std::array<AccountRateStats, MaxAccounts> accountRates{};

    // The stored-record image of the plan in the run's order, for the views that still read
    // records: filled by the RunProjection overload on a Scenario (a run on a Plan leaves it
    // alone). Its start age and loan payments are the run's (startAge, eventPayments).
    Scenario scenario;

    std::vector<std::string> accountNameTable; // account names in the run's (access) order
    RunItems items;                            // when the run kept them
    ResultsList list;                          // mode 0 journal

    // State after the closing row.
    KindTotals totals;
    float liabilities = 0;
    float netWorth = 0;
    float currentAge = 0;         // first whole step at or past the end age
    float projectionStartAge = 0; // whole part of the start age
    float loopStartAge = 0;       // first year processed (lowered by earlier events)
};

// Projects the plan. Returns 1 when the year loop ran; 0 when the set-up failed (the reason in
// results.failure) or options.setupOnly is set. The plan is read, never written: everything the
// run works with lives in its own state and in `results`. `fileName` heads the plot file when
// no title replaces it.
int RunProjection(const plan::Plan& plan, const RunOptions& options, RunContext& context,
                  RunResults& results, std::string_view fileName = FallbackScenarioName);

// Decodes the scenario and projects it, then fills results.scenario with the scenario's records
// in the run's order (accounts by access order, events by kind and start age, the start age and
// loan payments the run used). Its market mixes are used unless the context names its own.
int RunProjection(const Scenario& scenario, const RunOptions& options, RunContext& context,
                  RunResults& results);

// The market mix of each account of the scenario, in its order.
std::vector<MarketMix> PlanMarketMixes(const Scenario& scenario);

// The name an item or record is written under: its account's, event's or total's; empty when
// it names none.
std::string_view ItemName(const RunResults& results, const AccountItem& item);
std::string_view RecordName(const RunResults& results, const EventRecord& record);

// Writes bigfile.tmp, infile.tmp and outfile.tmp of a finished run into `dir` from its items,
// each ended by "Dooone". A file that cannot be opened gets nothing and adds its warning.
void WriteRunFiles(const RunResults& results, const std::filesystem::path& dir,
                   std::vector<Message>& warnings);

// Sorts the accounts by access order (CompareAccessOrder: numbers as numbers, then text without
// regard to case), keeping the order of equal keys (the order a run uses).
void SortAccountsByAccessOrder(Scenario& scenario);

// The export header line, with the account names in the order the run will write the
// balances: "Age\t<name>\t...Equity\tTotal\n" or "Age,<name>,...Equity,Total\n".
std::string ExportHeader(const Scenario& scenario, ExportKind kind);

enum class ExportOpen { Opened, Declined, Failed };

// Opens the export file at path (asking `ask` with "<path> exists - Overwrite anyway?", caption
// "FILE WARNING", when it exists) and writes its header. On Failed, failure holds "FILE ERROR" /
// "Cannot open export file". The caller then runs the projection with exportKind and
// exportStream set to the opened stream.
ExportOpen OpenExportFile(const std::filesystem::path& path, const Scenario& scenario,
                          ExportKind kind, const AskYesNo& ask, std::ofstream& out,
                          std::optional<Message>& failure);

} // namespace tv
