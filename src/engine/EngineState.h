// The working state of one projection run, shared by the driver, the yearly accounting, the
// event step, withdrawals, transfers and distributions. Lives on the stack of RunProjection.
#pragma once

#include "engine/EventJournal.h"
#include "engine/Projection.h"
#include "model/MarketMix.h"
#include "model/Plan.h"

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

// An account as a run works with it: its typed values, taken once at set-up, and what the run
// changes (balance, rate, the age it was first drawn on, its random-rate statistics).
struct RunAccount {
    const plan::Account* plan = nullptr;
    std::string_view name;
    std::string_view accessOrder;
    std::uint16_t kind = 0;     // the kind's code; a code no kind has keeps its money apart
    plan::AccountId id = 0;
    float amount = 0;           // at the start age
    float ratePercent = 0;      // the plan's rate
    float randomMin = 0;
    float randomMax = 0;
    bool penalty = false;       // early withdrawals pay the penalty
    float penaltyAge = 0;
    float penaltyPercent = 0;
    bool allocation = false;    // takes part in the asset-allocation withdrawal
    int rmdTable = 0;
    int group = -1;             // the group in use it belongs to, or -1
    MarketMix mix;              // the shares that follow the market, from RunContext::marketMix
    // Run state.
    float balance = 0;
    float rate = 0;
    int firstWithdrawalAge = 0; // 0 until the first withdrawal
    AccountRateStats stats;
};

// An event as a run works with it: its typed values (read through `event`) and its run state.
struct RunEvent {
    const plan::Event* event = nullptr;
    std::int16_t kind = EventEmpty; // the kind's code, the first key of the run's event order
    bool card = false;              // a credit card (kind EventLoan)
    bool budget = false;            // a budget withdrawal (kind EventWithdrawal)
    float startAge = 0;
    float endAge = 0;
    float amount = 0;               // the amount a flow starts from, a loan's, a card's balance, a price
    plan::AccountRef paying;        // the account chosen to pay from, if any
    // Run state.
    int state = 0;                  // 0 still to come, 1 running, 2 finished
    bool paidOff = false;           // loans, cards and mortgages
    float current = 0;              // this year's amount of a flow, a card's balance, a property's value
    float ownedValue = 0;           // what is owned of a financed property
    float principalPaid = 0;
    float interestPaid = 0;
    int monthsPaid = 0;
    float appreciationPercent = 0;  // a mortgage's
    float payment = 0;              // loans and mortgages: the monthly payment to the cent
    bool paymentSet = false;

    template <class T>
    const T& as() const { return *std::get_if<T>(&event->detail); }
    const std::string& description() const { return event->description; }
};

struct Engine {
    const plan::Plan& plan;
    const RunOptions& opt;
    RunContext& ctx;
    RunResults& res;

    int accountCount = 0;
    int eventCount = 0;
    // The accounts in the run's (access) order and the events in the run's order (kind, then
    // start age); positions in these are the positions every table and journal code uses.
    std::array<RunAccount, MaxAccounts> accounts;
    std::array<RunEvent, MaxEvents> events;
    // Per budget: the current yearly amount of each item.
    std::array<std::array<float, BudgetItemMax>, BudgetCount> budgetItems{};
    RunAccount& account(int position) { return accounts[static_cast<std::size_t>(position)]; }
    RunEvent& event(int index) { return events[static_cast<std::size_t>(index)]; }
    const RunAccount& account(int position) const { return accounts[static_cast<std::size_t>(position)]; }
    const RunEvent& event(int index) const { return events[static_cast<std::size_t>(index)]; }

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

    // The plan's totals per account kind at the start age, taken by the first projected year.
    std::array<float, AccountKindCount> kindTotals{};

    // Working rates, changed by rate-change events.
    float taxRate = 0;
    float inflationRate = 0;

    // Random rates of the year.
    std::array<float, GroupCount> groupRandomRate{};
    std::array<bool, GroupCount> groupRateShown{};
    int shortfallFlag = 0;
    float shortfallAmount = 0;
    float shortfallRandomSum = 0;
    float shortfallFixedSum = 0;
    float shortfallCount = 0;

    const char* description(int index) { return event(index).description().c_str(); }
    // The positions of the loan and mortgage events, in event order.
    std::array<std::int16_t, MaxEvents> propertyEvents{};
    int propertyEventCount = 0;
    // Per event: the property was sold (stops property taxes).
    std::array<bool, EventTableSize> sold{};
    // Per loan or mortgage event: repaid, paid off or sold; it owes nothing any more.
    std::array<bool, EventTableSize> settled{};
    // Per credit-card event: its balance, walked month by month in double so that the payments
    // and interest come to what the card's dialog worked out (the run's event keeps a float).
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

    Engine(const plan::Plan& p, const RunOptions& options, RunContext& context, RunResults& results)
        : plan(p), opt(options), ctx(context), res(results)
    {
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
        return plan.initial.inflationPercent;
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
    void keepIncoming(const RunAccount* a, float amount);
    void keepOutgoing(const RunAccount& a, float amount);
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
    RunAccount* accountById(plan::AccountRef id);
    // The run position of the first account with this id, or -1.
    int positionOf(unsigned id) const
    {
        if (positionsIndexed && id < positionBySmallId.size()) return positionBySmallId[id];
        for (int i = 0; i < accountCount; ++i)
            if (accounts[static_cast<std::size_t>(i)].id == id) return i;
        return -1;
    }
    void indexAccounts();
    std::string_view nameOf(const RunAccount& a) const { return a.name; }
    std::array<std::int8_t, 256> positionBySmallId{};
    // The positions of the liquid accounts (investment, tax-free, retirement), in order.
    std::array<std::int8_t, MaxAccounts> liquidPositions{};
    int liquidCount = 0;
    bool positionsIndexed = false;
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
    void payFromAccounts(int index, float amount, plan::AccountRef chosen);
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
    void trackBudget(int index, int budget);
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
