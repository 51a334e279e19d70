// The working state of one projection run, shared by the driver, the yearly accounting, the
// event step, withdrawals, transfers and distributions. Lives on the stack of RunProjection.
#pragma once

#include "engine/EventJournal.h"
#include "engine/Projection.h"

#include <cstdio>
#include <functional>

namespace tv {

class JournalLine;

// A run file opened for text writing in the working directory; writes go nowhere when it could
// not be opened. Text is gathered in memory and written in large pieces.
struct RunFile {
    std::FILE* file = nullptr;
    std::string buffer;
    std::filesystem::path openedAt;
    int error = 0; // errno of the first write or close that failed (a full disk): the file is short
    bool open(const std::filesystem::path& path);
    void close();
    void write(const char* text, std::size_t size)
    {
        if (!file) return;
        buffer.append(text, size);
        if (buffer.size() >= FlushSize) flush();
    }
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The value as printf's "%<width>.<decimals>f" prints it (width 0: no padding).
    void fixed(float value, int width, int decimals);
    // "%5.1f\t%s\t%13.2f\n": an incoming or outgoing item.
    void item(float age, std::string_view name, float amount);
    // "%5.1f\t%s\t%d\t%13.2f\n": a record of the events file.
    void record(float age, std::string_view name, int kind, float amount);
    void flush();
    static constexpr std::size_t FlushSize = 1 << 16;
    ~RunFile() { close(); }
};

// Event fields under the names of their roles in the year loop. The stored record keeps its
// file layout; several roles share one stored field.
namespace ev {
inline float& ownedValue(ScenarioEvent& e) { return e.runField1; }
inline float& principalPaid(ScenarioEvent& e) { return e.runField2; }
inline float& interestPaid(ScenarioEvent& e) { return e.runField3; }
inline std::uint16_t& monthsPaid(ScenarioEvent& e) { return e.allFunds; }
inline std::uint16_t& state(ScenarioEvent& e) { return e.done; }
inline std::uint16_t& paidOff(ScenarioEvent& e) { return e.oneTime; }
inline std::uint16_t state(const ScenarioEvent& e) { return e.done; }
inline std::uint16_t paidOff(const ScenarioEvent& e) { return e.oneTime; }
inline float saleAge(const ScenarioEvent& e) { return e.applyRate; }
inline float downPayment(const ScenarioEvent& e) { return e.secondAmount; }
inline float& appreciationRate(ScenarioEvent& e) { return e.secondRate; }
inline bool isCreditCard(const ScenarioEvent& e)
{
    return e.kind == EventLoan && e.applyInflation == CreditCardMark;
}
inline bool isBudget(const ScenarioEvent& e) { return e.kind == EventWithdrawal && e.option == 1; }
// Loans and mortgages are paid from their payment account; withdrawals and cards from their own.
inline bool paidLikeLoan(const ScenarioEvent& e)
{
    return (e.kind == EventLoan && !isCreditCard(e)) || e.kind == EventMortgage;
}
inline unsigned payingAccount(const ScenarioEvent& e) { return paidLikeLoan(e) ? e.paymentAccount : e.account; }
inline bool payingAccountChosen(const ScenarioEvent& e)
{
    return paidLikeLoan(e) ? e.paymentAccountMark == AccountChosenMark : e.years == AccountChosenMark;
}
// Rate changes.
inline float newTaxRate(const ScenarioEvent& e) { return e.amount; }
inline float newInflationRate(const ScenarioEvent& e) { return e.secondAmount; }
// Deposits: the deposit is income taxed before it reaches the account.
inline bool depositTaxed(const ScenarioEvent& e) { return e.otherAccount != 0; }
// Transfers.
inline unsigned transferSource(const ScenarioEvent& e) { return e.otherAccount; }
inline bool transferAll(const ScenarioEvent& e) { return e.allFunds != 0; }
// Withdrawals: cut back in shortfall years, but never below the minimum amount.
inline bool reducedInShortfall(const ScenarioEvent& e) { return e.otherAccount != 0; }
inline float minimumAmount(const ScenarioEvent& e) { return e.thirdAmount; }
// Distributions: the life-expectancy table (1..3) they follow.
inline int distributionTable(const ScenarioEvent& e) { return e.otherAccount; }
// Credit cards: the charges added every month.
inline float monthlyCharges(const ScenarioEvent& e) { return e.thirdAmount; }
// Mortgages: the yearly property tax.
inline float propertyTax(const ScenarioEvent& e) { return e.thirdAmount; }
// Loans and mortgages: 1 pays the extra amount from the start, 2 from the projection's start.
inline int extraPaymentOption(const ScenarioEvent& e) { return e.option; }
} // namespace ev

struct Engine {
    Scenario& s;
    const RunOptions& opt;
    RunContext& ctx;
    RunResults& res;

    int accountCount = 0;
    int eventCount = 0;

    // Ages of the run.
    float currentAge = 0;
    float startAge = 0;          // the start age with its birthday fraction
    float projectionStartAge = 0;
    float loopStartAge = 0;
    float projectionEndAge = 0;
    float firstYearFraction = 1.0f;
    bool inLoop = false;

    KindTotals totals;
    float liabilities = 0;
    float netWorth = 0;
    YearFlows flows;
    float propertyEquitySum = 0;
    float propertyAssetSum = 0;
    float mortgagePrincipalYear = 0;
    float loanPrincipalYear = 0;
    float depositTaxTotal = 0;
    float strayTotal = 0; // stands in for the total of an unknown account kind

    // Working rates, changed by rate-change events.
    float investmentRate = 0, taxFreeRate = 0, retirementRate = 0, taxRate = 0;
    float inflationRate = 0, equityRate = 0, assetRate = 0, penaltyRate = 0;

    // Random rates of the year.
    std::array<float, GroupCount> groupRandomRate{};
    std::array<bool, GroupCount> groupRateShown{};
    int shortfallFlag = 0;
    float shortfallAmount = 0;
    float shortfallRandomSum = 0;
    float shortfallFixedSum = 0;
    float shortfallCount = 0;

    // Per event: its description with a NUL, made the first time a journal line takes it (the
    // records do not move once the run has sorted them).
    std::array<FieldCopy<sizeof(ScenarioEvent::description)>, MaxEvents> descriptions;
    std::array<bool, MaxEvents> describedYet{};
    const char* description(int index)
    {
        const auto i = static_cast<std::size_t>(index);
        if (!describedYet[i]) {
            descriptions[i] = FieldCString(s.events[i].description);
            describedYet[i] = true;
        }
        return descriptions[i].c_str();
    }
    // The positions of the loan and mortgage events, in event order.
    std::array<std::int16_t, MaxEvents> propertyEvents{};
    int propertyEventCount = 0;
    // Per event: the property was sold (stops property taxes).
    std::array<bool, EventTableSize> sold{};
    // Per loan or mortgage event: repaid, paid off or sold; it owes nothing any more.
    std::array<bool, EventTableSize> settled{};
    // Per credit-card event: its balance, walked month by month in double so that the payments
    // and interest come to what the card's dialog worked out (the stored record keeps a float).
    std::array<double, EventTableSize> cardBalance{};
    // Per loan or mortgage event: its month-by-month schedule so far.
    std::array<LoanWalk, EventTableSize> walks{};
    // Per mortgage event: its property tax grown by inflation up to `year`.
    struct PropertyTaxGrowth {
        bool valid = false;
        float base = 0;
        float inflation = 0;
        int year = 0;
        float tax = 0;
    };
    std::array<PropertyTaxGrowth, EventTableSize> propertyTaxGrowth{};
    // Shares of an allocated withdrawal or a distribution, per account position.
    std::array<float, MaxAccounts> shares{};

    // The events' journal lines.
    EventJournal journal{*this};

    // Journal and run files.
    RunFile resultsFile;
    RunFile plotFile;
    bool resultsFileOpen = false;
    // The run keeps its items (RunResults::items) for the reports and the run files.
    bool keepingItems = false;
    // Years the plot file receives when a plot range is set.
    bool plotRangeActive = false;
    float plotFrom = 0;
    float plotTo = 0;

    Engine(Scenario& scenario, const RunOptions& options, RunContext& context, RunResults& results)
        : s(scenario), opt(options), ctx(context), res(results)
    {
        nameLength.fill(UnknownLength);
    }

    int wholeAge() const { return static_cast<int>(currentAge); }
    // A whole age made safe to index the per-age tables.
    static int AgeIndex(float age);
    bool projected() const { return currentAge >= projectionStartAge; }
    // The market's rates of the current plan year, or null when the run has none for it.
    const MarketYearRates* marketYear() const
    {
        if (ctx.market.empty() || !projected()) return nullptr;
        const float k = currentAge - projectionStartAge;
        if (!(k < static_cast<float>(ctx.market.size()))) return nullptr;
        return &ctx.market[static_cast<std::size_t>(k)];
    }
    // The inflation rate of whole age `age` in a run with market rates: the market's in its
    // years, the plan's base rate before and after them.
    float inflationOfYear(int age) const
    {
        const int k = age - static_cast<int>(projectionStartAge);
        if (k >= 0 && static_cast<std::size_t>(k) < ctx.market.size()) return ctx.market[static_cast<std::size_t>(k)].inflation;
        return s.initial.inflationRate;
    }

    // A line of `width` dashes between the parts of a year.
    void writeSeparator(std::size_t width);
    // Journal lines. journaling() is false when no line of this moment would be kept, so the
    // callers can skip formatting them.
    bool journaling() const
    {
        if (opt.setupOnly) return false;
        if (ctx.mode != RunMode::List) return resultsFileOpen;
        return ctx.keepJournal && !(inLoop && currentAge < projectionStartAge);
    }
    void writeLine(const char* text, int code);
    // `newlineFollows`: text[size] is a '\n' that may go out with the line.
    void writeLine(const char* text, std::size_t size, int code, bool newlineFollows = false);
    void writeLine(JournalLine& line, int code);
    void line(int code, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    // The items of the year, kept only when the run keeps them.
    void keepIncoming(const Account* a, float amount);
    void keepOutgoing(const Account& a, float amount);
    void keepEventRecord(int index, float amount);
    void keepYearTotal(YearTotal total, float amount);

    float& kindTotal(unsigned kind)
    {
        switch (kind) {
        case KindAsset: return totals.asset;
        case KindEquity: return totals.equity;
        case KindInvestment: return totals.investment;
        case KindRetirement: return totals.retirement;
        case KindTaxFree: return totals.taxFree;
        default: break;
        }
        // A kind code no account should carry: its money is kept apart from the real totals.
        strayTotal = 0;
        return strayTotal;
    }
    Account* accountById(unsigned id);
    // AccountIndexById(s, id) without a search for the usual small ids, once indexAccounts() has
    // seen the accounts in their final order.
    int positionOf(unsigned id) const
    {
        if (positionsIndexed && id < positionBySmallId.size()) return positionBySmallId[id];
        return AccountIndexById(s, id);
    }
    void indexAccounts();
    // An account's name, measured once per run (names do not change while it runs).
    std::string_view nameOf(const Account& a)
    {
        const Account* first = s.accounts.accounts;
        const std::less<const Account*> before;
        if (before(&a, first) || !before(&a, first + MaxAccounts)) return FieldView(a.name);
        const auto i = static_cast<std::size_t>(&a - first);
        if (nameLength[i] == UnknownLength) nameLength[i] = static_cast<std::uint8_t>(FieldView(a.name).size());
        return std::string_view(a.name, nameLength[i]);
    }
    static constexpr std::uint8_t UnknownLength = 0xff;
    static_assert(sizeof(Account::name) < UnknownLength);
    std::array<std::uint8_t, MaxAccounts> nameLength{};
    std::array<std::int8_t, 256> positionBySmallId{};
    // The positions of the liquid accounts (investment, tax-free, retirement), in order.
    std::array<std::int8_t, MaxAccounts> liquidPositions{};
    int liquidCount = 0;
    bool positionsIndexed = false;
    // The group in use of the account at each position (-1: none), taken once the accounts are in
    // their final order: no run changes an account's group or the groups.
    std::array<std::int8_t, MaxAccounts> groupOfPosition{};
    std::uint16_t slotOf(const Account& a) const { return a.slot < MaxAccounts ? a.slot : 0; }
    int firstInvestmentAccount() const;

    // Yearly accounting.
    void openBalances();
    void clearYearFlows();
    void closeYear();
    void writeYearFlows();
    void writeOpeningRow(float shownAge);
    void writeClosingRowEnd();
    bool plotsThisYear() const; // the plot file takes the current year's row
    void writeHeader(int separator, float shownAge);
    void checkRetirementAge();

    // Events: processEvent starts each event in its year and hands it to its kind's step.
    // `desc` is the event's description when texts are wanted, else empty.
    void processEvent(int index);
    void startEvent(int index, const char* desc);
    void payFromAccounts(int index, float amount, unsigned chosenId, bool chosen);
    // From the account the event pays with (when chosen), the rest by access order.
    void payForEvent(int index, float amount);
    void changeRates(int index, const char* desc);    // RateChangeStep.cpp
    void depositStep(int index, const char* desc);    // DepositStep.cpp
    void startLoan(int index, const char* desc);      // LoanStep.cpp
    void loanStep(int index, const char* desc);       // loans and mortgages
    void payOffLoan(int index, const char* desc);
    void settleAtTerm(int index);
    void clearSettledLiabilities();
    void startMortgage(int index, const char* desc);  // MortgageStep.cpp
    void payPropertyTaxes(int index);
    void sell(int index);                             // PropertySale.cpp
    void creditCardStep(int index, const char* desc); // CreditCardStep.cpp
    void transferStep(int index);                     // Transfers.cpp
    void startBudget(int index);                      // WithdrawalStep.cpp
    void withdrawalStep(int index, const char* desc);
    void trackBudget(int index, Budget& b);
    void distributionStep(int index);                 // Distributions.cpp

    // Withdrawals.
    float takeFromAccount(int position, float amount, int purpose, int code);
    float withdrawFromAccount(float amount, int index, int purpose, unsigned id);
    void withdrawFromAccounts(float amount, int purpose, int code);
    float withdrawByAllocation(int firstPosition, float amount, int purpose, int code);
    void allocationShares();

    // Transfers and distributions.
    void transferFunds(int index, float amount);
    // An event that names no account of the plan: remembered once for the red flags.
    void flagMissingAccount(int index, bool source, bool target); // MissingAccounts.cpp
    void writeMissingAccountFlags();
    void distributeMinimum(int index, int table);
    float distributionBase(int table);
};

} // namespace tv
