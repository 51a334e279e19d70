// The compiled Monte Carlo trial. The compiler walks the plan's years as the projection does,
// keeping what no drawn rate changes (event states and amounts, rates and liabilities, mortgage
// walks) and writing down, in order, every step that touches the balances, the kind totals or
// the year's flows. Each expression on those values is the projection's own, operand for operand,
// so that a trial rounds exactly as the projection does.
#include "engine/CompiledTrial.h"

#include "engine/EventSupport.h"
#include "model/AccountRules.h"
#include "model/Birthday.h"
#include "model/MarketMix.h"
#include "model/PlanCodec.h"
#include "model/RmdTables.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tv {

namespace {

// An event as the compiler walks it: what it reads of the typed event most, taken once.
struct TrialEvent {
    // Compiles a plan into a flat list of TrialOp steps grouped by TrialYear, then replays those
    // steps for any seed and any market returns. CompileTrial hands the plan to a Compiler. setUp
    // sorts the events by kind and start age and the accounts by access order, and fills the
    // per-account and per-group tables. run then walks each year: processEvent emits steps through
    // emit, foldOpeningFlows turns fixed flows into the year's opening values, the year's account
    // rates are stored, and closeYear's steps are appended. Any failure leaves compiled false with
    // the first reason in unsupported. RunCompiledTrial seeds a generator and loads the opening
    // balances, and RunYears runs each year's steps and close, writing one YearRow per year plus a
    // closing row.
    const plan::Event* event = nullptr;
    std::int16_t kind = EventEmpty; // the kind's code, the first key of the run's event order
    float startAge = 0;
    float endAge = 0;
    float amount = 0;             // the amount a flow starts from, a loan's, a card's balance, a price
    float rate = 0;               // a loan's, card's or mortgage's yearly rate, %
    int years = 0;                // a loan's or mortgage's term
    plan::AccountRef account;     // a deposit's, a transfer's destination, the account a loan pays into
    float payment = 0;            // a card's monthly payment; a loan's to the cent
    bool keepDownPayment = false; // a mortgage's
    float closingCosts = 0;
    // A percent of the property's value at sale, taken off the proceeds in sell.
    float sellingExpensesPercent = 0;
    // The extra amount added to the loan walk, under the mortgage's extra payment option.
    float acceleratedPayment = 0;
};

// Terms run from 0 to 100 years.
inline int TermMonths(const TrialEvent& ev) { return 12 * (ev.years > 100 ? 100 : std::max(ev.years, 0)); }
// Turns a yearly percent into a monthly fraction: 6% gives 0.06 / 12 = 0.005.
inline float MonthlyRate(const TrialEvent& ev) { return static_cast<float>(ev.rate * 0.01 * (1.0 / 12.0)); }

// Flattens the event's variant into the fields the compiler reads. Fields a type does not use keep
// their defaults. Credit cards share the loan kind, and budget withdrawals share the withdrawal
// kind, so later steps tell them apart through role::isCreditCard and role::isBudget.
TrialEvent MakeTrialEvent(const plan::Event& e)
{
    TrialEvent r;
    r.event = &e;
    r.startAge = e.startAge;
    r.endAge = e.endAge;
    std::visit(
        [&r](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, plan::Deposit>) {
                r.kind = EventDeposit;
                r.amount = d.amount;
                r.account = d.account;
            } else if constexpr (std::is_same_v<T, plan::Withdrawal> || std::is_same_v<T, plan::BudgetWithdrawal>) {
                r.kind = EventWithdrawal;
                r.amount = d.amount;
            } else if constexpr (std::is_same_v<T, plan::Transfer>) {
                r.kind = EventTransfer;
                r.amount = d.amount;
                r.account = d.to;
            } else if constexpr (std::is_same_v<T, plan::RateChange>) {
                r.kind = EventRateChange;
                r.amount = d.taxPercent;
            } else if constexpr (std::is_same_v<T, plan::Loan>) {
                r.kind = EventLoan;
                r.amount = d.amount;
                r.rate = d.ratePercent;
                r.years = d.years;
                r.account = d.depositAccount;
            } else if constexpr (std::is_same_v<T, plan::CreditCard>) {
                r.kind = EventLoan;
                r.amount = d.balance;
                r.rate = d.ratePercent;
                r.payment = d.monthlyPayment;
            } else if constexpr (std::is_same_v<T, plan::Mortgage>) {
                r.kind = EventMortgage;
                r.amount = d.price;
                r.rate = d.ratePercent;
                r.years = d.years;
                r.keepDownPayment = d.keepDownPayment;
                r.closingCosts = d.closingCosts;
                r.sellingExpensesPercent = d.sellingExpensesPercent;
                r.acceleratedPayment = d.acceleratedPayment;
            } else if constexpr (std::is_same_v<T, plan::AssetAllocationWithdrawal>) {
                r.kind = EventAssetAllocation;
                r.amount = d.minimum;
            } else if constexpr (std::is_same_v<T, plan::OldBudgetWithdrawal>) {
                r.kind = EventOldBudget;
                r.amount = d.amount;
            } else if constexpr (std::is_same_v<T, plan::RequiredDistributions>) {
                r.kind = EventRmd;
            } else {
                // A record of no kind this program makes does nothing, even under a known kind's code.
                r.kind = d.kind >= EventOldBudget && d.kind <= EventAssetAllocation ? static_cast<std::int16_t>(EventEmpty) : d.kind;
            }
        },
        e.detail);
    return r;
}

// The roles the compiler reads of an event, from its typed values.
namespace role {
template <class T>
const T* as(const plan::Event& e)
{
    // Returns null when the event holds another type. The roles below then fall back to 0, false
    // or an empty reference.
    return std::get_if<T>(&e.detail);
}
inline float saleAge(const plan::Event& e)
{
    if (const auto* m = as<plan::Mortgage>(e)) return m->saleAge;
    if (const auto* l = as<plan::Loan>(e)) return l->saleAge;
    return 0;
}
inline float appreciationPercent(const plan::Event& e)
{
    const auto* m = as<plan::Mortgage>(e);
    return m ? m->appreciationPercent : 0.0f;
}
inline float downPayment(const plan::Event& e)
{
    if (const auto* m = as<plan::Mortgage>(e)) return m->downPayment;
    if (const auto* l = as<plan::Loan>(e)) return l->downPayment;
    return 0;
}
inline bool isCreditCard(const plan::Event& e) { return as<plan::CreditCard>(e) != nullptr; }
inline bool isBudget(const plan::Event& e) { return as<plan::BudgetWithdrawal>(e) != nullptr; }
// The account an event pays from when one was chosen; the rest goes by access order.
inline plan::AccountRef paying(const plan::Event& e)
{
    if (const auto* x = as<plan::Withdrawal>(e)) return x->account;
    if (const auto* x = as<plan::BudgetWithdrawal>(e)) return x->account;
    if (const auto* x = as<plan::Loan>(e)) return x->paymentAccount;
    if (const auto* x = as<plan::CreditCard>(e)) return x->paymentAccount;
    if (const auto* x = as<plan::Mortgage>(e)) return x->paymentAccount;
    return {};
}
// Call this only for rate changes: the pointer is used without a check. The same holds for
// newInflationRate, transferSource and monthlyCharges with their own types.
inline float newTaxRate(const plan::Event& e) { return as<plan::RateChange>(e)->taxPercent; }
inline float newInflationRate(const plan::Event& e) { return as<plan::RateChange>(e)->inflationPercent; }
inline bool depositTaxed(const plan::Event& e)
{
    const auto* d = as<plan::Deposit>(e);
    return d && d->taxed;
}
inline plan::AccountRef transferSource(const plan::Event& e) { return as<plan::Transfer>(e)->from; }
inline bool transferAll(const plan::Event& e)
{
    const auto* t = as<plan::Transfer>(e);
    return t && t->allFunds;
}
// Withdrawals: cut back in shortfall years, but never below the minimum amount.
inline bool reducedInShortfall(const plan::Event& e)
{
    const auto* w = as<plan::Withdrawal>(e);
    return w && w->smart;
}
inline float minimumAmount(const plan::Event& e)
{
    const auto* w = as<plan::Withdrawal>(e);
    return w ? w->smartMinimum : 0.0f;
}
inline int distributionTable(const plan::Event& e)
{
    const auto* r = as<plan::RequiredDistributions>(e);
    return r ? r->table : 0;
}
inline float monthlyCharges(const plan::Event& e) { return as<plan::CreditCard>(e)->monthlyCharges; }
inline float propertyTax(const plan::Event& e)
{
    const auto* m = as<plan::Mortgage>(e);
    return m ? m->propertyTax : 0.0f;
}
// Mortgages: 1 pays the extra amount from the start, 2 from the projection's start.
inline int extraPaymentOption(const plan::Event& e)
{
    const auto* m = as<plan::Mortgage>(e);
    return m ? static_cast<int>(m->accelerated) : 0;
}
} // namespace role

// The yearly rise of a deposit's, transfer's or withdrawal's current amount.
inline void RaiseCurrentAmount(const plan::Growth& growth, float& current, float inflationRate)
{
    // The growth percent, plus the inflation rate when the amount is inflated: 1000 at 3% with 2%
    // inflation becomes 1050.
    double factor = growth.applyRatePercent * 0.01;
    if (growth.inflate) factor += inflationRate * 0.01;
    // A zero factor leaves the current amount untouched, so no float multiply by 1.0 is done.
    if (factor != 0.0) current = static_cast<float>(current * (1.0 + factor));
}

// This year's amount of a deposit or transfer: the base amount unless it changes over the years;
// a yearly amount covers only the part of the year projected.
inline float YearAmount(const TrialEvent& ev, const plan::Growth& growth, float& current, float inflationRate, float fraction)
{
    // The amount is read before the raise, so this year pays the old amount and the raised one is
    // paid next year.
    float amount = (growth.applyRatePercent == 0.0f && !growth.inflate) ? ev.amount : current;
    RaiseCurrentAmount(growth, current, inflationRate);
    // Only recurring amounts are cut to the projected part of the year: 1200 with a fraction of
    // 0.5 gives 600. One-time amounts are paid whole.
    if (!growth.oneTime) amount = static_cast<float>(static_cast<double>(amount) * fraction);
    return amount;
}



float ClampAge(float age)
{
    // The negated test also catches NaN, which becomes 0 like any negative age. Ages above MaxAge
    // are cut down to MaxAge.
    if (!(age >= 0.0f)) return 0.0f;
    return age > static_cast<float>(MaxAge) ? static_cast<float>(MaxAge) : age;
}

// The projection's event order: by kind, then start age, equal events keeping their order.
void SortEventsByKindAndAge(std::array<TrialEvent, MaxEvents>& events, int count)
{
    // A bubble sort that swaps only on a strict greater-than, so equal keys keep their order. It
    // stops as soon as a pass makes no swap.
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < count - pass; ++i) {
            TrialEvent& a = events[static_cast<std::size_t>(i)];
            TrialEvent& b = events[static_cast<std::size_t>(i) + 1];
            if (a.kind > b.kind || (a.kind == b.kind && a.startAge > b.startAge)) {
                std::swap(a, b);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// The last inflated property tax of one event: the base it grew from, the inflation rate used, the
// whole age reached and the tax at that age. payPropertyTaxes picks up from here instead of
// compounding from the start again.
struct PropertyTaxGrowth {
    bool valid = false;
    float base = 0;
    float inflation = 0;
    int year = 0;
    float tax = 0;
};

// What the walk changes of an event, kept apart from its record.
struct EventRun {
    std::uint16_t state = 0; // 0 still to come, 1 running, 2 finished
    // Set to 1 once a loan or card is paid off, reaches its term or is sold.
    std::uint16_t paidOff = 0;
    // Months of the loan walk already done; each paid year adds 12.
    int monthsPaid = 0;
    float current = 0;       // this year's amount of a flow, a card's balance, a property's value
    // What the owner holds of the property: the whole value once it is paid off, otherwise the
    // value less the unpaid principal.
    float ownedValue = 0;
    // Principal paid so far; set to the whole principal when a loan is paid off or settled at its
    // term.
    float principalPaid = 0;
    float interestPaid = 0;
    float appreciation = 0;  // a mortgage's, cleared for a loan into a liquid account
};

// The plan's years as the projection walks them, without the balances.
struct Compiler {
    const plan::Plan& plan;
    CompiledTrial& out;
    int accountCount = 0;
    int eventCount = 0;
    float currentAge = 0;
    float startAge = 0;
    // After setUp, the whole age of the projection's first year.
    float projectionStartAge = 0;
    float projectionEndAge = 0;
    // The first year walked. setUp fails unless it equals projectionStartAge, so events starting
    // in earlier years are not compiled.
    float loopStartAge = 0;
    // The share of the first projected year that is run (for example 0.75); 1 in every other year.
    float firstYearFraction = 1.0f;
    float taxRate = 0;
    float inflationRate = 0;
    // A running total of what loans, cards and mortgages owe, stored with each TrialYear.
    float liabilities = 0;
    // The mortgage principal paid so far this year, passed to WithdrawCut steps for their worth
    // test; closeYear clears it.
    float propertyEquitySum = 0;
    bool closing = false; // steps go to the year's closing list
    bool market = false;  // the year's inflation is the market's
    // These per-event arrays are indexed by position in events, the run's sorted order, the same
    // index runOf works out.
    std::array<bool, EventTableSize> sold{};
    std::array<bool, EventTableSize> settled{};
    // Each loan's or mortgage's amortization state, carried from year to year.
    std::array<LoanWalk, EventTableSize> walks{};
    // A card's balance, kept in double for WalkCardYear.
    std::array<double, EventTableSize> cardBalance{};
    std::array<PropertyTaxGrowth, EventTableSize> propertyTaxGrowth{};
    std::array<EventRun, EventTableSize> runs{};
    // Per budget: the current yearly amount of each item.
    std::array<std::array<float, BudgetItemMax>, BudgetCount> budgetItems{};
    // Steps emitted while closing; they are appended after the year's own steps, once the fold is
    // done.
    std::vector<TrialOp> closeSteps;
    std::array<TrialEvent, MaxEvents> events{}; // in the run's order
    // The index comes from pointer arithmetic, so ev must be an element of events and not a copy.
    EventRun& runOf(const TrialEvent& ev) { return runs[static_cast<std::size_t>(&ev - events.data())]; }


    // The accounts in the run's order, and each one's rate as rate changes leave it.
    std::array<const plan::Account*, MaxAccounts> accounts{};
    // Reset to the plan's rates in the projection's first year; after that, only rate-change
    // events move them.
    std::array<float, MaxAccounts> accountRate{};
    // Indexed by plan position; setUp maps each one through the access-order permutation.
    std::span<const MarketMix> mixes; // per account in the plan's order

    Compiler(const plan::Plan& p, std::span<const MarketMix> m, CompiledTrial& compiled)
        : plan(p), out(compiled), mixes(m)
    {
    }
    // position is a place in the run's order, not in the plan's.
    unsigned kindOf(int position) const { return static_cast<unsigned>(accounts[static_cast<std::size_t>(position)]->kind); }
    const plan::Event& typed(const TrialEvent& ev) const { return *ev.event; }
    // How a deposit's, withdrawal's or transfer's amount changes over the years; none for others.
    plan::Growth growth(const TrialEvent& ev) const
    {
        const plan::EventDetail& d = typed(ev).detail;
        if (const auto* x = std::get_if<plan::Deposit>(&d)) return x->growth;
        if (const auto* x = std::get_if<plan::Withdrawal>(&d)) return x->growth;
        if (const auto* x = std::get_if<plan::Transfer>(&d)) return x->growth;
        return {};
    }
    // The budget (0..4) a budget withdrawal draws on, or -1.
    int budgetOf(const TrialEvent& ev) const
    {
        const auto* w = role::as<plan::BudgetWithdrawal>(typed(ev));
        // Budgets are numbered from 1 in the record. A number outside 1..BudgetCount gives -1,
        // which means there are no items to track.
        return w && w->budget >= 1 && w->budget <= BudgetCount ? w->budget - 1 : -1;
    }
    int sourcePosition(const TrialEvent& ev) const
    {
        const plan::AccountRef id = role::transferSource(typed(ev));
        return id ? position(*id) : -1;
    }
    bool inflatesPropertyTax(const TrialEvent& ev) const
    {
        const auto* m = std::get_if<plan::Mortgage>(&typed(ev).detail);
        return m && m->inflatePropertyTax;
    }
    int wholeAge() const { return static_cast<int>(currentAge); }
    // Only the first reason is kept. Returning false lets callers write "return fail(...)".
    bool fail(const char* why)
    {
        if (out.unsupported.empty()) out.unsupported = why;
        return false;
    }
    int position(plan::AccountId id) const
    {
        // A linear search in the run's order; -1 when the plan holds no such account.
        for (int i = 0; i < accountCount; ++i)
            if (accounts[static_cast<std::size_t>(i)]->id == id) return i;
        return -1;
    }
    int position(const plan::AccountRef& id) const { return id ? position(*id) : -1; }

    void emit(TrialOp op)
    {
        // Each step carries the tax rate in force when it was compiled, so later rate changes do
        // not reach it.
        op.taxRate = taxRate;
        (closing ? closeSteps : out.steps).push_back(op);
    }

    // Nothing reads the year's flows before its close, and the close starts from what the events
    // left. A flow no step of the year's events adds a drawn amount to (interest paid, say, or
    // the deposits of a plan without market returns) is added up here, in the same order, and
    // opens the year; the others are left to the trial, all of their steps in order.
    void foldOpeningFlows(TrialYear& y)
    {
        // The first pass marks every flow some step fills with a drawn amount. Withdrawals count
        // as drawn when a WithdrawCut or a drawn Withdraw exists, because their amount is decided
        // in the trial.
        std::array<bool, FlowCount> drawn{};
        drawn[FlowTaxes] = drawn[FlowWithdrawalTaxes] = true; // payments add their taxes
        drawn[FlowAppreciation] = drawn[FlowDepreciation] = true; // the close starts them again
        for (int k = y.steps; k < y.stepsEnd; ++k) {
            const TrialOp& op = out.steps[static_cast<std::size_t>(k)];
            if (op.step == TrialStep::AddFlow && op.useAmount) drawn[static_cast<std::size_t>(op.a)] = true;
            if (op.step == TrialStep::WithdrawCut || (op.step == TrialStep::Withdraw && op.useAmount))
                drawn[FlowWithdrawals] = true;
        }
        // The second pass compacts the year's steps in place. For example, two undrawn interest
        // AddFlow steps of 50 and 30 are dropped and leave 80 in the opening value.
        int kept = y.steps;
        for (int k = y.steps; k < y.stepsEnd; ++k) {
            TrialOp op = out.steps[static_cast<std::size_t>(k)];
            if (op.step == TrialStep::AddFlow && !drawn[static_cast<std::size_t>(op.a)]) {
                float& to = y.opening[static_cast<std::size_t>(op.a)];
                // b marks a subtraction, as flow(..., true) sets it.
                if (op.b) to -= op.x;
                else to += op.x;
                continue;
            }
            if (op.step == TrialStep::Withdraw && !drawn[FlowWithdrawals]) {
                y.opening[FlowWithdrawals] += op.x;
                // The step still pays from the accounts, but its flow is now counted in the
                // opening value.
                op.step = TrialStep::Pay;
            }
            out.steps[static_cast<std::size_t>(kept++)] = op;
        }
        // Safe to shrink, because the year's steps are the tail of out.steps; its close steps are
        // appended only later.
        out.steps.resize(static_cast<std::size_t>(kept));
        y.stepsEnd = kept;
    }
    void flow(TrialFlow f, float x, bool subtract = false)
    {
        TrialOp op;
        op.step = TrialStep::AddFlow;
        op.a = static_cast<std::int8_t>(f);
        op.b = subtract ? 1 : 0;
        op.x = x;
        emit(op);
    }
    void total(unsigned kind, float x, bool subtract = false)
    {
        TrialOp op;
        op.step = TrialStep::AddTotal;
        op.a = static_cast<std::int8_t>(kind);
        op.b = subtract ? 1 : 0;
        op.x = x;
        emit(op);
    }
    // payForEvent: from the account the event pays with (when chosen), the rest by access order.
    int payingPosition(const TrialEvent& ev) const
    {
        const plan::AccountRef id = role::paying(typed(ev));
        return id ? position(*id) : -1;
    }
    void pay(int index, float amount, bool useAmount = false)
    {
        TrialOp op;
        op.step = TrialStep::Pay;
        // The paying account is looked up from the event at that index, and is -1 when none was
        // chosen.
        op.a = static_cast<std::int8_t>(payingPosition(events[static_cast<std::size_t>(index)]));
        op.x = amount;
        // With useAmount set, a market trial pays its worked amount instead of x.
        op.useAmount = useAmount;
        emit(op);
    }
    // Whether the event's amount follows the market's inflation in the trial.
    bool followsMarket(const TrialEvent& ev) const { return market && growth(ev).inflate; }
    void amountStep(TrialStep step, int index, float x = 0, bool b = false, bool taxed = false)
    {
        TrialOp op;
        op.step = step;
        // reg is the event's register in the trial. y carries the first year's fraction, used when
        // LoadAmount scales a recurring amount. table marks a taxed deposit.
        op.reg = static_cast<std::int16_t>(index);
        op.x = x;
        op.y = firstYearFraction;
        op.b = b ? 1 : 0;
        op.table = taxed ? 1 : 0;
        emit(op);
    }
    void flowOfAmount(TrialFlow f)
    {
        TrialOp op;
        op.step = TrialStep::AddFlow;
        op.a = static_cast<std::int8_t>(f);
        // The trial adds its worked amount, not a fixed x.
        op.useAmount = true;
        emit(op);
    }

    bool setUp(const RunOptions& opt);
    bool run();
    bool processEvent(int index);
    bool startEvent(int index);
    bool depositStep(int index);
    bool withdrawalStep(int index);
    bool transferStep(int index);
    void distributionStep(int index);
    void startMortgage(int index);
    bool loanStep(int index);
    bool creditCardStep(int index);
    bool startLoan(int index);
    bool sell(int index);
    void payPropertyTaxes(int index);
    void payOffLoan(int index);
    void settleAtTerm(int index);
    void clearSettledLiabilities();
    void closeYear();
    void snapLiabilities()
    {
        // Values within 1 of zero in either direction count as nothing owed.
        if (std::fabs(liabilities) < 1.0f) liabilities = 0.0f;
    }
};

bool Compiler::setUp(const RunOptions& opt)
{
    const plan::Initial& iv = plan.initial;
    // Events beyond MaxEvents are ignored, and so are accounts beyond MaxAccounts below.
    eventCount = static_cast<int>(std::min<std::size_t>(plan.events.size(), MaxEvents));
    taxRate = iv.taxPercent;
    inflationRate = iv.inflationPercent;
    for (int i = 0; i < eventCount; ++i) events[static_cast<std::size_t>(i)] = MakeTrialEvent(plan.events[static_cast<std::size_t>(i)]);
    SortEventsByKindAndAge(events, eventCount);
    projectionStartAge = ClampAge(iv.startAge);
    projectionEndAge = ClampAge(iv.endAge);
    loopStartAge = std::trunc(projectionStartAge);
    float earliest = std::trunc(projectionEndAge);
    for (int i = 0; i < eventCount; ++i) {
        const float start = events[static_cast<std::size_t>(i)].startAge;
        if (start < earliest) earliest = std::trunc(ClampAge(start));
    }
    if (earliest < projectionStartAge) loopStartAge = earliest;
    for (int i = 0; i < eventCount; ++i) {
        TrialEvent& ev = events[static_cast<std::size_t>(i)];
        // The appreciation percent is seeded for every event; startLoan clears it for a loan paid
        // into a liquid account.
        runOf(ev).appreciation = role::appreciationPercent(typed(ev));
        // A card starts with its balance as its current amount, so that run can add it to the
        // liabilities in the card's first year.
        if (role::isCreditCard(typed(ev))) runOf(ev).current = ev.amount;
    }
    float start = std::trunc(ClampAge(iv.startAge));
    const DateTime today = opt.today ? *opt.today : LocalNow();
    // The birthday fraction is added to the whole start age. A fraction of 0.25 gives a start of
    // 60.25 and a first-year fraction of 0.75.
    if (iv.useBirthday) start += BirthdayFraction(iv.birthMonth, iv.birthDay, today.month, today.day);
    startAge = start;
    projectionStartAge = std::trunc(start);
    // With a start of 60.5, an event at 60.2 leaves the loop at 60 and passes. An event at 58
    // moves it to 58 and fails.
    if (loopStartAge != projectionStartAge) return fail("events before the start age");

    // The accounts in the projection's order: by access order, a stable insertion sort.
    accountCount = static_cast<int>(std::min<std::size_t>(plan.accounts.size(), MaxAccounts));
    std::array<std::int8_t, MaxAccounts> order{};
    auto key = [this](int i) { return std::string_view(plan.accounts[static_cast<std::size_t>(i)].accessOrder); };
    for (int i = 0; i < accountCount; ++i) {
        int j = i;
        // An entry moves up only past keys that compare strictly greater, so equal access orders
        // keep the plan's order. order holds plan positions.
        for (; j > 0 && CompareAccessOrder(key(order[static_cast<std::size_t>(j) - 1]), key(i)) > 0; --j)
            order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j) - 1];
        order[static_cast<std::size_t>(j)] = static_cast<std::int8_t>(i);
    }
    for (int k = 0; k < accountCount; ++k) {
        const plan::Account& a = plan.accounts[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        accounts[static_cast<std::size_t>(k)] = &a;
        accountRate[static_cast<std::size_t>(k)] = a.ratePercent;
        // An account of unknown kind fails the compile, after its pointer and rate have been
        // stored.
        if (static_cast<std::uint16_t>(a.kind) >= AccountKindCount) return fail("an account of unknown kind");
    }
    const plan::AssetAllocation& allocation = plan.assetAllocation;
    const auto allocationMethod = static_cast<int>(allocation.method);
    // Any method other than 1 (by balance) or 2 (evenly) becomes 0, which turns allocation off in
    // the trial.
    out.allocationMethod = allocationMethod == 1 || allocationMethod == 2 ? allocationMethod : 0;
    out.allocationStartAge = allocation.startAge;
    out.allocationMinimum = allocation.minimum;

    out.accountCount = accountCount;
    out.accounts.resize(static_cast<std::size_t>(accountCount));
    for (int i = 0; i < accountCount; ++i) {
        const plan::Account& a = *accounts[static_cast<std::size_t>(i)];
        const std::size_t planPosition = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        TrialAccount& t = out.accounts[static_cast<std::size_t>(i)];
        const auto kind = static_cast<std::uint16_t>(a.kind);
        t.kind = kind;
        // Only a group with a name of two characters or more is in use.
        t.group = static_cast<std::int8_t>(
            a.group >= 0 && a.group < GroupCount && plan.groups[static_cast<std::size_t>(a.group)].name.size() >= 2 ? a.group : -1);
        // Any nonzero bound counts as a random range.
        t.randomRange = a.randomMinPercent != 0.0f || a.randomMaxPercent != 0.0f;
        t.liquid = IsLiquidKind(kind);
        const MarketMix mix = planPosition < mixes.size() ? mixes[planPosition] : MarketMix{};
        // Reads market, which CompileTrial sets before calling setUp. Outside market compiles no
        // account is mixed.
        t.mixed = market && mix.any();
        t.stocks = mix.stocks;
        t.bonds = mix.bonds;
        t.allocation = a.assetAllocation;
        t.penalty = a.earlyWithdrawalPenalty;
        // 0 means no table; accounts with none still collect in rmdAccounts[0].
        t.rmdTable = static_cast<std::uint8_t>(a.rmdTable >= 1 && a.rmdTable <= RmdTableCount ? a.rmdTable : 0);
        t.initialAmount = a.amount;
        t.randomMin = a.randomMinPercent;
        t.randomMax = a.randomMaxPercent;
        t.penaltyAge = a.penaltyAge;
        t.penaltyRate = a.penaltyPercent;
        if (IsLiquidKind(kind)) out.liquid.push_back(static_cast<std::int8_t>(i));
        if (out.firstInvestment < 0 && kind == KindInvestment) out.firstInvestment = i;
    }
    for (int g = 0; g < GroupCount; ++g) {
        const plan::Group& group = plan.groups[static_cast<std::size_t>(g)];
        out.groupMin[static_cast<std::size_t>(g)] = group.randomMinPercent;
        out.groupMax[static_cast<std::size_t>(g)] = group.randomMaxPercent;
        out.groupRange[static_cast<std::size_t>(g)] = group.randomMinPercent != 0.0f || group.randomMaxPercent != 0.0f;
    }
    for (int g = 0; g < GroupCount; ++g)
        if (out.groupRange[static_cast<std::size_t>(g)]) out.drawnGroups.push_back(static_cast<std::int8_t>(g));
    for (int i = 0; i < accountCount; ++i) {
        TrialAccount& t = out.accounts[static_cast<std::size_t>(i)];
        // Group draws take precedence: with them on, an account draws only when its group has a
        // range, and its own range is not used.
        if (opt.randomGroupRates) {
            if (t.group >= 0 && out.groupRange[static_cast<std::size_t>(t.group)]) t.draw = TrialDraw::Group;
        } else if (opt.randomAccountRates) {
            if (t.randomRange) t.draw = TrialDraw::Own;
        }
        out.rmdAccounts[t.rmdTable].push_back(static_cast<std::int8_t>(i));
        if (t.allocation) out.allocationAccounts.push_back(static_cast<std::int8_t>(i));
    }
    const int m = static_cast<int>(plan.rmd.method);
    // Anything other than 1 or 2 becomes 3, which distribute reads as taking the amount in account
    // order.
    out.rmdMethod = (m == 1 || m == 2) ? m : 3;
    out.market = market;
    out.baseInflation = iv.inflationPercent;
    // inflationOfYear uses this to turn an age into a row of the market's years.
    out.startWholeAge = static_cast<int>(projectionStartAge);
    out.randomAccounts = opt.randomAccountRates;
    out.randomGroups = opt.randomGroupRates;
    // The totals start from the plan's per kind, added up in the plan's order.
    std::array<float, AccountKindCount> kindTotals{};
    // The sums follow the plan's order, not the run's, so that their float rounding matches the
    // projection.
    for (std::size_t i = 0; i < std::min<std::size_t>(plan.accounts.size(), MaxAccounts); ++i) {
        const plan::Account& a = plan.accounts[i];
        const auto kind = static_cast<std::uint16_t>(a.kind);
        if (kind < AccountKindCount) kindTotals[kind] += a.amount;
    }
    KindTotals t;
    t.investment = kindTotals[KindInvestment];
    t.taxFree = kindTotals[KindTaxFree];
    t.retirement = kindTotals[KindRetirement];
    t.equity += kindTotals[KindEquity];
    t.asset += kindTotals[KindAsset];
    out.opening = t;
    return true;
}

bool Compiler::run()
{
    // Indices of the events not yet finished, compacted after each year.
    std::array<std::int16_t, MaxEvents> live{};
    int liveCount = eventCount;
    for (int i = 0; i < liveCount; ++i) live[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    int years = 0;
    int rows = -1;
    // Ages step by 1 until the end age is reached, for at most MaxAge + 1 years. A start of 60 and
    // an end of 65.5 walk the ages 60 to 65, and the closing age is 66.
    for (currentAge = loopStartAge; currentAge < projectionEndAge && years <= MaxAge; currentAge += 1.0f, ++years) {
        firstYearFraction = currentAge == projectionStartAge ? 1.0f - (startAge - projectionStartAge) : 1.0f;
        // setUp makes the loop start at the projection's start, so this reset happens in the first
        // year. It comes before the events, so rate changes that start this year still apply.
        if (currentAge == projectionStartAge)
            for (int i = 0; i < accountCount; ++i) accountRate[static_cast<std::size_t>(i)] = accounts[static_cast<std::size_t>(i)]->ratePercent;
        const bool birthdayYear = plan.initial.useBirthday && currentAge == projectionStartAge;
        TrialYear y;
        y.age = currentAge;
        y.shownAge = birthdayYear ? ShownStartAge(startAge) : currentAge;
        y.fraction = firstYearFraction;
        // Cards are owed from the opening of their first year.
        for (int i = 0; i < eventCount; ++i) {
            const TrialEvent& ev = events[static_cast<std::size_t>(i)];
            // The balance is added in the year whose whole age matches the card's start.
            if (role::isCreditCard(typed(ev)) && std::trunc(ev.startAge) == std::trunc(currentAge)) liabilities += runOf(ev).current;
        }
        if (rows + 1 < MaxYearRows) ++rows;
        // rows stops growing once it reaches MaxYearRows - 1. One more year then breaks the match
        // with years and fails the compile.
        if (rows != years) return fail("more years than rows");
        snapLiabilities();
        y.liabilities = liabilities;
        // The year's steps run from this index to stepsEnd in out.steps.
        y.steps = static_cast<int>(out.steps.size());
        for (int k = 0; k < liveCount; ++k) {
            const std::int16_t i = live[static_cast<std::size_t>(k)];
            if (!processEvent(i)) return false;
        }
        int kept = 0;
        // The projection updates each event's state right after its step; no step reads another
        // event's state, so doing it after all of them is the same.
        for (int k = 0; k < liveCount; ++k) {
            const std::int16_t i = live[static_cast<std::size_t>(k)];
            TrialEvent& ev = events[static_cast<std::size_t>(i)];
            // Loans and mortgages are not finished by their end age; only sell sets their state to
            // 2. Other kinds may already have finished themselves in their own step.
            if (runOf(ev).state == 1 && ev.endAge < currentAge && ev.kind != EventLoan && ev.kind != EventMortgage)
                runOf(ev).state = 2;
            if (runOf(ev).state != 2) live[static_cast<std::size_t>(kept++)] = i;
        }
        liveCount = kept;
        y.stepsEnd = static_cast<int>(out.steps.size());
        // The fold runs before the close steps are appended, so it never touches them.
        foldOpeningFlows(y);
        y.taxRate = taxRate;
        // Each year stores accountCount rates from this offset; the trial's closeYear reads them
        // back.
        y.rates = static_cast<int>(out.rates.size());
        for (int i = 0; i < accountCount; ++i) out.rates.push_back(accountRate[static_cast<std::size_t>(i)]);
        // closeYear emits through the closing flag into closeSteps, which are appended as the
        // year's close range.
        closeYear();
        y.closeSteps = static_cast<int>(out.steps.size());
        out.steps.insert(out.steps.end(), closeSteps.begin(), closeSteps.end());
        closeSteps.clear();
        y.closeStepsEnd = static_cast<int>(out.steps.size());
        out.years.push_back(y);
        // Unlike snapLiabilities, this also clears negatives: -5 becomes 0 here, while the snap
        // would keep it.
        if (liabilities < 1.0f) liabilities = 0;
    }
    // One more row for the closing balances after the last year.
    if (rows + 1 < MaxYearRows) ++rows;
    snapLiabilities();
    out.closingAge = currentAge;
    out.closingLiabilities = liabilities;
    out.rows = rows + 1;
    // Each year gives one row, plus the closing row.
    if (static_cast<int>(out.years.size()) + 1 != out.rows) return fail("more years than rows");
    return true;
}

bool Compiler::processEvent(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const std::uint16_t state = runOf(ev).state;
    // Finished events are skipped. Waiting ones start only once their start age is reached; a NaN
    // age never starts.
    if (state > 1 || (state == 0 && !(ev.startAge <= currentAge))) return true;
    if (state == 0 && !startEvent(index)) return false;
    // startEvent may finish an event at once (a rate change); such an event gets no yearly step.
    if (runOf(ev).state != 1) return true;
    switch (ev.kind) {
    case EventDeposit: return depositStep(index);
    case EventLoan:
        // Cards share the loan kind, so the typed record decides which step applies.
        if (role::isCreditCard(typed(ev))) return creditCardStep(index);
        return loanStep(index);
    case EventMortgage: return loanStep(index);
    case EventTransfer: return transferStep(index);
    case EventWithdrawal: return withdrawalStep(index);
    case EventRmd: distributionStep(index); return true;
    default: return true;
    }
}

bool Compiler::startEvent(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    // A budget's items are set back to their yearly amounts each time its withdrawal starts.
    if (const int b = budgetOf(ev); b >= 0) {
        const plan::Budget& budget = plan.budgets[static_cast<std::size_t>(b)];
        auto& current = budgetItems[static_cast<std::size_t>(b)];
        for (std::size_t k = 0; k < budget.items.size() && k < BudgetItemMax; ++k) current[k] = budget.items[k].yearly;
    }
    // Every kind seeds its current amount and card balance from the event's amount; only cards
    // read cardBalance.
    runOf(ev).current = ev.amount;
    cardBalance[static_cast<std::size_t>(index)] = ev.amount;
    runOf(ev).state = 1;
    if (followsMarket(ev) && (ev.kind == EventDeposit || ev.kind == EventTransfer || (ev.kind == EventWithdrawal && !role::isBudget(typed(ev)))))
        amountStep(TrialStep::SetAmount, index, ev.amount);
    sold[static_cast<std::size_t>(index)] = false;
    settled[static_cast<std::size_t>(index)] = false;
    if (ev.kind == EventRateChange) {
        const plan::RateChange& change = *role::as<plan::RateChange>(typed(ev));
        const int a = position(change.account);
        float& rate = accountRate[static_cast<std::size_t>(a < 0 ? 0 : a)];
        // When the plan does not hold the account, a is -1 and no rate changes; index 0 only
        // serves to form the reference.
        if (a >= 0 && rate != change.accountRatePercent) rate = change.accountRatePercent;
        if (taxRate != role::newTaxRate(typed(ev))) taxRate = role::newTaxRate(typed(ev));
        // In market compiles the inflation is the market's, so the plan's inflation changes are
        // not applied.
        if (!market && inflationRate != role::newInflationRate(typed(ev))) inflationRate = role::newInflationRate(typed(ev));
        runOf(ev).state = 2;
    } else if (ev.kind == EventLoan || ev.kind == EventMortgage) {
        return startLoan(index);
    }
    return true;
}

// Starts a loan or mortgage's amortization. A loan is also credited to its account with its
// liability and flows; a mortgage goes through startMortgage instead.
bool Compiler::startLoan(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    // Cards have no amortization walk; creditCardStep pays them each year.
    if (role::isCreditCard(typed(ev))) return true;
    const float down = role::downPayment(typed(ev));
    walks[static_cast<std::size_t>(index)] = StartLoanWalk(ev.amount - down, MonthlyRate(ev), TermMonths(ev));
    // Overwrites payment with the payment to the cent on the financed part, using the term capped
    // to 0..100 years.
    ev.payment = PaymentToTheCent(ev.amount - down, ev.rate, TermMonths(ev));
    if (ev.kind == EventMortgage) {
        startMortgage(index);
        return true;
    }
    const int a = position(ev.account);
    if (a < 0) return fail("a loan into an account the plan does not hold");
    // A loan of 20000 with 5000 down credits 20000. It then takes the 5000 back off the
    // liabilities and the flows and pays it, leaving 15000 owed.
    liabilities += ev.amount;
    TrialOp credit;
    credit.step = TrialStep::Credit;
    credit.a = static_cast<std::int8_t>(a);
    credit.x = ev.amount;
    emit(credit);
    flow(FlowIncoming, ev.amount);
    flow(FlowLoans, ev.amount);
    // A loan paid into a liquid account does not appreciate.
    if (IsLiquidKind(kindOf(a))) runOf(ev).appreciation = 0;
    if (down > 0.0f) {
        liabilities -= down;
        flow(FlowIncoming, down, true);
        flow(FlowLoans, down, true);
        pay(index, down);
    }
    return true;
}

// Walks one year of a card's monthly interest, payments and charges, and pays off any balance left
// at its end age.
bool Compiler::creditCardStep(int index)
{
    const auto i = static_cast<std::size_t>(index);
    TrialEvent& ev = events[i];
    double& balance = cardBalance[i];
    const double fraction = firstYearFraction;
    std::uint16_t& paidOff = runOf(ev).paidOff;
    if (currentAge < ev.endAge && paidOff == 0 && balance > 0.0) {
        const double monthlyRate = static_cast<double>(ev.rate) * 0.01 / 12.0;
        const double payment = ev.payment;
        const double purchases = role::monthlyCharges(typed(ev));
        // Months are 12 times the fraction, cut to a whole number: a fraction of 0.75 gives 9
        // months.
        const CardYear year = WalkCardYear(balance, monthlyRate, payment, purchases, static_cast<int>(12.0 * fraction));
        const double paid = year.paid;
        const double interestSum = year.interest;
        const double owedChange = year.owedChange;
        // current takes the balance as it stands after the walk.
        runOf(ev).current = static_cast<float>(balance);
        flow(FlowInterestPaid, static_cast<float>(interestSum));
        flow(FlowWithdrawals, static_cast<float>(paid));
        liabilities += static_cast<float>(owedChange);
        if (paid > 0.0) pay(index, static_cast<float>(paid));
    }
    // Runs once at the end age: what is still owed is paid in full and taken off the liabilities.
    if (ev.endAge <= currentAge && paidOff == 0) {
        paidOff = 1;
        if (balance > 0.0) {
            const float rest = static_cast<float>(balance);
            liabilities -= rest;
            flow(FlowWithdrawals, rest);
            balance = 0;
            runOf(ev).current = 0;
            pay(index, rest);
        }
    }
    return true;
}

// Credits one year's deposit to its account and counts it in the incoming and deposit flows.
bool Compiler::depositStep(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    std::uint16_t& state = runOf(ev).state;
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    // A recurring deposit finishes in the year it reaches its end age; a one-time deposit finishes
    // in its start year. Either one still pays this year.
    if (!growth(ev).oneTime) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (wholeStart >= whole) {
        state = 2;
    }
    // Past its end age a deposit pays nothing, except a one-time deposit in its start year.
    if (currentAge > ev.endAge && !(growth(ev).oneTime && whole == wholeStart)) return true;
    const int a = position(ev.account);
    if (a < 0) return fail("a deposit to an account the plan does not hold");
    // The amount is worked out in the trial: it is loaded (scaled and taxed as needed), then the
    // register is raised for the next year, and the worked amount goes to the flows and the
    // credit.
    if (followsMarket(ev)) {
        amountStep(TrialStep::LoadAmount, index, 0, !growth(ev).oneTime, role::depositTaxed(typed(ev)));
        amountStep(TrialStep::Raise, index, growth(ev).applyRatePercent);
        flowOfAmount(FlowIncoming);
        flowOfAmount(FlowDeposits);
        TrialOp op;
        op.step = TrialStep::Credit;
        op.a = static_cast<std::int8_t>(a);
        op.useAmount = true;
        emit(op);
        return true;
    }
    float amount = YearAmount(ev, growth(ev), runOf(ev).current, inflationRate, firstYearFraction);
    // A taxed deposit is credited after tax: 1000 at 25% gives 750.
    if (role::depositTaxed(typed(ev))) amount = static_cast<float>((1.0 - taxRate * 0.01) * amount);
    flow(FlowIncoming, amount);
    flow(FlowDeposits, amount);
    TrialOp op;
    op.step = TrialStep::Credit;
    op.a = static_cast<std::int8_t>(a);
    op.x = amount;
    emit(op);
    return true;
}

// Emits one year's withdrawal, with its worth snapshot for shortfall cuts, then grows the amount
// for next year.
bool Compiler::withdrawalStep(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    std::uint16_t& state = runOf(ev).state;
    const double fraction = firstYearFraction;
    const bool budget = role::isBudget(typed(ev));
    if (!growth(ev).oneTime) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (currentAge <= ev.startAge) {
        state = 2;
    }
    if (currentAge > ev.endAge && !(growth(ev).oneTime && wholeAge() == WholeEventAge(ev.startAge))) return true;
    // A budget withdrawal pays its current amount: the event's amount in the first year, then the
    // sum of its inflated items.
    float amount = budget ? runOf(ev).current
                          : ((growth(ev).applyRatePercent == 0.0f && !growth(ev).inflate) ? ev.amount : runOf(ev).current);
    if (!growth(ev).oneTime) amount = static_cast<float>(amount * fraction);
    const bool follows = !budget && followsMarket(ev);
    if (follows) amountStep(TrialStep::LoadAmount, index, 0, !growth(ev).oneTime);
    TrialOp op;
    op.useAmount = follows;
    // A withdrawal marked for shortfall becomes WithdrawCut, which the trial may reduce but not
    // below its minimum.
    op.step = role::reducedInShortfall(typed(ev)) ? TrialStep::WithdrawCut : TrialStep::Withdraw;
    op.a = static_cast<std::int8_t>(payingPosition(ev));
    op.x = amount;
    op.y = role::minimumAmount(typed(ev));
    // The property equity and liabilities are fixed at compile time for the trial's worth test.
    op.propertyEquity = propertyEquitySum;
    op.liabilities = liabilities;
    emit(op);
    if (const int b = budgetOf(ev); b >= 0) {
        const plan::Budget& items = plan.budgets[static_cast<std::size_t>(b)];
        auto& current = budgetItems[static_cast<std::size_t>(b)];
        float sum = 0;
        for (std::size_t k = 0; k < items.items.size() && k < BudgetItemMax; ++k) {
            // Each item grows by its own percent after this year's withdrawal: 1000 at 3% becomes
            // 1030 for the next year.
            current[k] = static_cast<float>(current[k] * (1.0 + items.items[k].inflationPercent * 0.01));
            sum += current[k];
        }
        runOf(ev).current = sum;
    } else if (follows) {
        amountStep(TrialStep::Raise, index, growth(ev).applyRatePercent);
    } else if (!budget) {
        RaiseCurrentAmount(growth(ev), runOf(ev).current, inflationRate);
    }
    return true;
}

// Moves one year's amount from its source to its destination account.
bool Compiler::transferStep(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    std::uint16_t& state = runOf(ev).state;
    // One-time and all-funds transfers both follow the single-payment rules.
    const bool lump = growth(ev).oneTime || role::transferAll(typed(ev));
    if (!lump) {
        if (ev.endAge <= currentAge) state = 2;
    } else if (currentAge <= ev.startAge) {
        state = 2;
    }
    if (currentAge > ev.endAge && !(lump && wholeAge() == WholeEventAge(ev.startAge))) return true;
    const bool follows = !role::transferAll(typed(ev)) && followsMarket(ev);
    if (follows) {
        amountStep(TrialStep::LoadAmount, index, 0, !growth(ev).oneTime);
        amountStep(TrialStep::Raise, index, growth(ev).applyRatePercent);
    }
    // An all-funds transfer carries 0 because the trial moves the whole source balance. A transfer
    // that follows the market uses its worked amount.
    const float amount = role::transferAll(typed(ev)) || follows ? 0.0f : YearAmount(ev, growth(ev), runOf(ev).current, inflationRate, firstYearFraction);
    if (currentAge < projectionStartAge) return true;
    const int from = sourcePosition(ev);
    const int to = position(ev.account);
    if (from < 0 || to < 0) return fail("a transfer with an account the plan does not hold");
    TrialOp op;
    op.step = TrialStep::Transfer;
    op.a = static_cast<std::int8_t>(to);
    op.from = static_cast<std::int8_t>(from);
    // 2 tells the trial to move the whole source balance.
    op.b = role::transferAll(typed(ev)) ? 2 : 0;
    op.x = amount;
    op.useAmount = follows;
    emit(op);
    return true;
}

// Emits a required distribution when the event is in range and its table holds a positive divisor
// for this age.
void Compiler::distributionStep(int index)
{
    const TrialEvent& ev = events[static_cast<std::size_t>(index)];
    // Only while within the end age, and only for events whose whole start age is not before the
    // projection's start.
    if (!(currentAge <= ev.endAge && WholeEventAge(ev.startAge) >= static_cast<int>(projectionStartAge))) return;
    const int table = role::distributionTable(typed(ev));
    if (table < 1 || table > RmdTableCount) return;
    const plan::RmdTable& rmd = plan.rmd.tables[static_cast<std::size_t>(table - 1)];
    // The place in the table is the age less the table's start age. At 75 with a table starting at
    // 72 the place is 3; places beyond the table use its last value.
    long place = static_cast<long>(wholeAge()) - rmd.startAge;
    if (place < 0) return;
    if (place >= RmdTableValues) place = RmdTableValues - 1;
    const float given = rmd.divisors[static_cast<std::size_t>(place)];
    // A table value of zero or less falls back to the standard life expectancy at the same place.
    const float value = given > 0.0f ? given : StandardLifeExpectancy[static_cast<std::size_t>(place)];
    if (!(value > 0.0f)) return;
    TrialOp op;
    op.step = TrialStep::Distribute;
    // -1 when the plan does not hold the receiving account; the trial then only takes the amount
    // out.
    op.a = static_cast<std::int8_t>(position(plan.rmd.toAccount));
    op.table = static_cast<std::uint8_t>(table);
    op.x = value;
    emit(op);
}

// A price of 300000 with 60000 down adds 240000 to the liabilities and the asset total and 60000
// to equity. The down payment is paid unless it is kept.
void Compiler::startMortgage(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const float down = role::downPayment(typed(ev));
    liabilities += ev.amount - down;
    total(KindAsset, ev.amount - down);
    if (down > 0.0f) {
        total(KindEquity, down);
        if (!ev.keepDownPayment) pay(index, down);
    }
    if (ev.closingCosts > 0.0f) {
        flow(FlowClosingCosts, ev.closingCosts);
        pay(index, ev.closingCosts);
    }
}

bool Compiler::loanStep(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    const int whole = wholeAge();
    const int wholeStart = WholeEventAge(ev.startAge);
    const bool mortgage = ev.kind == EventMortgage;
    const float principal = ev.amount - role::downPayment(typed(ev));
    std::uint16_t& paidOff = runOf(ev).paidOff;
    // Once the term has run out, the loan counts as paid off.
    if (ev.startAge + static_cast<float>(ev.years) <= currentAge) paidOff = 1;
    // No payment is made in the sale year, after the end age, or once the loan is paid off.
    if (currentAge != role::saleAge(typed(ev)) && currentAge < ev.endAge && paidOff == 0) {
        // The months between the loan's whole start age and the projection's start: a start at 55
        // and a projection from 60 give 60 months. Option 2 adds the extra payment only from that
        // month on.
        const int monthsBefore = std::max(0, 12 * (static_cast<int>(projectionStartAge) - wholeStart));
        const float r = MonthlyRate(ev);
        const int first = runOf(ev).monthsPaid;
        float extra = 0;
        int extraFrom = 0;
        if (role::extraPaymentOption(typed(ev)) == 1) {
            extra = ev.acceleratedPayment;
        } else if (role::extraPaymentOption(typed(ev)) == 2 && whole >= static_cast<int>(projectionStartAge)) {
            extra = ev.acceleratedPayment;
            extraFrom = monthsBefore;
        }
        LoanWalk& walk = walks[static_cast<std::size_t>(index)];
        // The walk is restarted when it does not go on from the month already paid, or when its
        // principal, rate or term differ.
        if (walk.next != first || walk.principal != principal || walk.r != r || walk.months != TermMonths(ev))
            walk = StartLoanWalk(principal, r, TermMonths(ev));
        // Months first to first + 11 make up one year of payments.
        const AmortizedRange year = ContinueLoanWalk(walk, first, first + 11, extra, extraFrom);
        runOf(ev).monthsPaid = first + 12;
        runOf(ev).principalPaid += year.principal;
        runOf(ev).interestPaid += year.interest;
        const float payment = year.principal + year.interest;
        flow(FlowInterestPaid, static_cast<float>((payment - year.principal) * fraction));
        liabilities -= year.principal;
        // For a mortgage, paid principal moves from the asset total to equity.
        if (mortgage) {
            total(KindAsset, year.principal, true);
            total(KindEquity, year.principal);
            propertyEquitySum += year.principal;
        }
        // A year that pays no principal emits no payment.
        if (year.principal > 0.0f) pay(index, static_cast<float>(payment * fraction));
        // A walk that reaches its last month without clearing has its remaining principal settled.
        if (!walk.cleared && walk.next >= walk.months) settleAtTerm(index);
    }
    // Property taxes are due every year the mortgage runs, including after it is paid off, until
    // it is sold.
    if (mortgage) payPropertyTaxes(index);
    if (ev.endAge <= currentAge && paidOff == 0) {
        paidOff = 1;
        payOffLoan(index);
    }
    const float saleAge = role::saleAge(typed(ev));
    // A sale needs a positive sale age that is after the start and has been reached.
    if (saleAge > 0.0f && saleAge <= currentAge && saleAge > ev.startAge) return sell(index);
    return true;
}

// Sells a mortgage's property or a loan's asset: moves the proceeds to the first Investment
// account, pays what is owed and marks the event settled.
bool Compiler::sell(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const bool mortgage = ev.kind == EventMortgage;
    const float down = role::downPayment(typed(ev));
    const float unpaid = ev.amount - down - runOf(ev).principalPaid;
    const float value = runOf(ev).current;
    const int a = position(ev.account);
    // AccountKindCount stands for no held account, so holding is false for it.
    const unsigned kind = a >= 0 ? kindOf(a) : AccountKindCount;
    const bool holding = kind == KindAsset || kind == KindEquity;
    runOf(ev).state = 2;
    runOf(ev).ownedValue = 0;
    // The proceeds go to the first Investment account, and count there whether it exists or not.
    auto deposit = [&](float proceeds) {
        if (out.firstInvestment >= 0) {
            TrialOp op;
            op.step = TrialStep::AddBalance;
            op.a = static_cast<std::int8_t>(out.firstInvestment);
            op.x = proceeds;
            emit(op);
        }
        total(KindInvestment, proceeds);
    };
    if (mortgage) {
        // Expenses are a percent of the current value: 400000 at 6% gives 24000.
        const float expenses = static_cast<float>(ev.sellingExpensesPercent * 0.01 * value);
        sold[static_cast<std::size_t>(index)] = true;
        liabilities -= unpaid;
        total(KindAsset, unpaid, true);
        // Equity gives up the principal paid, the down payment and the gain over the price.
        total(KindEquity, runOf(ev).principalPaid + down + (value - ev.amount), true);
        if (value - ev.amount > 0.0f) {
            // The incoming and sales flows count only a gain. Value 400000, unpaid 200000 and
            // expenses 24000 give 176000, while 376000 is deposited.
            flow(FlowIncoming, value - unpaid - expenses);
            flow(FlowAssetSales, value - unpaid - expenses);
        }
        deposit(value - expenses);
        runOf(ev).current = 0;
    } else if (holding) {
        total(kind, value, true);
        liabilities -= unpaid;
        deposit(value);
        TrialOp op;
        op.step = TrialStep::AddBalance;
        op.a = static_cast<std::int8_t>(a);
        op.b = 1;
        op.x = value;
        emit(op);
        runOf(ev).current = 0;
    }
    std::uint16_t& paidOff = runOf(ev).paidOff;
    // The unpaid amount is paid once; for a mortgage or a held asset the liabilities were already
    // reduced above.
    if (paidOff == 0) {
        paidOff = 1;
        if (!mortgage && !holding) liabilities -= unpaid;
        pay(index, unpaid);
    }
    const float principal = ev.amount - down;
    paidOff = 1;
    if (!mortgage && kind == KindAsset) runOf(ev).principalPaid = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
    return true;
}

// Emits a mortgage's property tax for the year, grown by inflation when asked, and pays it.
void Compiler::payPropertyTaxes(int index)
{
    const TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const double fraction = firstYearFraction;
    // Nothing is paid once sold, or when the year's share is under 1: a tax of 1.5 with a fraction
    // of 0.5 gives 0.75 and is skipped.
    if (sold[static_cast<std::size_t>(index)] || !(static_cast<float>(role::propertyTax(typed(ev)) * fraction) >= 1.0f)) return;
    float tax = static_cast<float>(role::propertyTax(typed(ev)) * fraction);
    if (market && inflatesPropertyTax(ev)) {
        // Each year's inflation is the market's: the tax grows in the trial, by each past year's.
        PropertyTaxGrowth& g = propertyTaxGrowth[static_cast<std::size_t>(index)];
        const float base = tax;
        int y = WholeEventAge(ev.startAge);
        // The trial's register may go on from the cached year only when the base matches and that
        // year lies between the start and now.
        const bool cached = g.valid && g.base == base && g.year >= y && g.year <= wholeAge();
        if (cached) y = g.year;
        TrialOp op;
        op.step = TrialStep::GrowTax;
        op.reg = static_cast<std::int16_t>(index);
        op.b = cached ? 1 : 0;
        op.x = base;
        op.yearFrom = static_cast<std::int16_t>(y);
        op.yearTo = static_cast<std::int16_t>(wholeAge());
        emit(op);
        g = {true, base, inflationRate, std::max(y, wholeAge()), 0.0f};
        flowOfAmount(FlowTaxes);
        // A zero amount with useAmount, so the trial pays the tax it just grew.
        pay(index, 0, true);
        return;
    }
    if (inflatesPropertyTax(ev)) {
        PropertyTaxGrowth& g = propertyTaxGrowth[static_cast<std::size_t>(index)];
        const float base = tax;
        int y = WholeEventAge(ev.startAge);
        // Compounding resumes from the cached tax when the base and inflation rate match. For
        // example, 2000 three years after the start at 3% gives 2000 × 1.03³ ≈ 2185.45.
        if (g.valid && g.base == base && g.inflation == inflationRate && g.year >= y && g.year <= wholeAge()) {
            tax = g.tax;
            y = g.year;
        }
        for (; y < wholeAge(); ++y) tax = static_cast<float>(tax * (1.0 + inflationRate * 0.01));
        g = {true, base, inflationRate, y, tax};
    }
    flow(FlowTaxes, tax);
    pay(index, tax);
}

// Pays the rest of the principal at the end age. For a mortgage it also moves that rest from the
// asset total to equity.
void Compiler::payOffLoan(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const float principal = ev.amount - role::downPayment(typed(ev));
    const float payoff = principal - runOf(ev).principalPaid;
    const bool mortgage = ev.kind == EventMortgage;
    const int a = position(ev.account);
    const unsigned kind = a >= 0 ? kindOf(a) : AccountKindCount;
    const bool assetLoan = !mortgage && kind == KindAsset;
    const bool propertyLoan = !mortgage && (kind == KindAsset || kind == KindEquity);
    if (mortgage) {
        runOf(ev).ownedValue = runOf(ev).current;
        liabilities -= payoff;
        total(KindAsset, payoff, true);
        total(KindEquity, payoff);
    } else {
        if (assetLoan) runOf(ev).ownedValue = runOf(ev).current;
        liabilities -= payoff;
    }
    pay(index, payoff);
    if (propertyLoan || mortgage) runOf(ev).principalPaid = principal;
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

// Clears what is left of the principal when the walk ends: with 100000 borrowed and 99999.5 paid,
// 0.5 comes off the liabilities.
void Compiler::settleAtTerm(int index)
{
    TrialEvent& ev = events[static_cast<std::size_t>(index)];
    const float principal = ev.amount - role::downPayment(typed(ev));
    const float residue = principal - runOf(ev).principalPaid;
    if (residue != 0.0f) {
        liabilities -= residue;
        if (ev.kind == EventMortgage) {
            total(KindAsset, residue, true);
            total(KindEquity, residue);
        }
        runOf(ev).principalPaid = principal;
    }
    settled[static_cast<std::size_t>(index)] = true;
    clearSettledLiabilities();
}

// Zeroes the liabilities only when no started card still owes and every running loan or mortgage
// is settled, which drops float leftovers. Otherwise it returns early and changes nothing.
void Compiler::clearSettledLiabilities()
{
    for (int i = 0; i < eventCount; ++i) {
        const TrialEvent& ev = events[static_cast<std::size_t>(i)];
        if (ev.kind != EventLoan && ev.kind != EventMortgage) continue;
        if (role::isCreditCard(typed(ev))) {
            if (runOf(ev).current > 0.0f && std::trunc(ev.startAge) <= std::trunc(currentAge)) return;
        } else if (runOf(ev).state == 1 && !settled[static_cast<std::size_t>(i)]) {
            return;
        }
    }
    liabilities = 0;
}

// Emits the year's mortgage appreciation into the close steps and grows asset-backed loans' values
// by their account's rate.
void Compiler::closeYear()
{
    const double fraction = firstYearFraction;
    // propertyEquitySum is cleared after the year's withdrawals have taken it.
    propertyEquitySum = 0;
    closing = true;
    for (int i = 0; i < eventCount; ++i) {
        TrialEvent& ev = events[static_cast<std::size_t>(i)];
        if ((ev.kind != EventMortgage && ev.kind != EventLoan) || !(ev.startAge <= currentAge)) continue;
        if (ev.kind == EventLoan) {
            // A card's account is where its payments come from, not an asset it bought.
            if (role::isCreditCard(typed(ev))) continue;
            const int a = position(ev.account);
            if (a >= 0 && (kindOf(a) == KindAsset || kindOf(a) == KindEquity))
                runOf(ev).current = static_cast<float>((accountRate[static_cast<std::size_t>(a)] * 0.01 + 1.0) * runOf(ev).current);
            continue;
        }
        const float rate = runOf(ev).appreciation;
        float value = runOf(ev).current;
        // 300000 at 4% over a full year gives 12000 of equity, and the value becomes 312000.
        const float change = static_cast<float>(rate * 0.01 * value * fraction);
        total(KindEquity, change);
        if (rate > 0.0f) {
            flow(FlowAppreciation, change);
            flow(FlowIncoming, change);
        } else if (rate < 0.0f) {
            flow(FlowDepreciation, change);
        }
        value += change;
        runOf(ev).current = value;
        runOf(ev).ownedValue = runOf(ev).paidOff ? value : value - ev.amount + role::downPayment(typed(ev)) + runOf(ev).principalPaid;
    }
    closing = false;
}

// ---- The trial ----

// Every flow of the year: the ones the steps name first.
enum TrialFlowAll : std::uint8_t {
    // Flows only the trial fills; RunYears clears them each year.
    FlowTaxableIncome = FlowCount,
    FlowNonTaxableIncome,
    FlowPenalties,
    FlowSavingsInterestTaxes,
    FlowAll,
};

constexpr double BalanceLimit = 1e30;

// Caps a change so that balance plus change stays within ±1e30: a balance of 9e29 and a change of
// 2e29 give 1e29.
inline float WithinBalanceLimit(float balance, float change)
{
    const double to = static_cast<double>(balance) + change;
    if (to <= BalanceLimit && to >= -BalanceLimit) return change;
    return static_cast<float>((to > 0 ? BalanceLimit : -BalanceLimit) - balance);
}

inline float Interest(float balance, float rate)
{
    return static_cast<float>(static_cast<double>(balance) * rate * 0.01);
}

// One trial's balances, kind totals, flows and shortfall state, changed only by running the
// compiled steps.
struct Trial {
    const CompiledTrial& c;
    float currentAge = 0;
    // Indexed in the run's order, as the steps' account positions are.
    float bal[MaxAccounts];
    float tot[AccountKindCount] = {};
    float fl[FlowAll] = {};
    // Set at each close from the drawn and fixed rates; WithdrawCut reads them in the next year.
    int shortfallFlag = 0;
    float shortfallAmount = 0;
    int shortfallYears = 0;
    // Set once, at the first year the liquid accounts cannot cover a payment, with that age and
    // amount.
    bool depleted = false;
    int depletedAge = 0;
    float depletedAmount = 0;
    // Market runs: the market's returns by plan year, this year's, and the amounts that follow
    // its inflation.
    std::span<const MarketYearRates> market;
    const MarketYearRates* year = nullptr;
    float inflation = 0;
    // Steps with useAmount read this in market trials.
    float worked = 0; // the amount the last LoadAmount or GrowTax worked out
    // One register per event position, filled by SetAmount, Raise and GrowTax.
    float reg[EventTableSize];

    explicit Trial(const CompiledTrial& compiled) : c(compiled) {}

    // Ages inside the market's years use that year's inflation; all others use the plan's base
    // inflation.
    float inflationOfYear(int age) const
    {
        const int k = age - c.startWholeAge;
        if (k >= 0 && static_cast<std::size_t>(k) < market.size()) return market[static_cast<std::size_t>(k)].inflation;
        return c.baseInflation;
    }

    // Takes up to amount from a liquid account with a positive balance and returns what is still
    // due. Retirement money is taxed and early money penalized, except for tax and penalty
    // payments: 4000 from a retirement account at 20% leaves 800 in taxes.
    float take(int i, float amount, int purpose, float taxRate)
    {
        const TrialAccount& a = c.accounts[static_cast<std::size_t>(i)];
        float& balance = bal[i];
        if (!a.liquid || !(balance > 0.0f)) return amount;
        float taken;
        if (balance - amount > 0.0f) {
            taken = amount;
            balance -= amount;
            tot[a.kind] -= amount;
            amount = 0;
        } else {
            taken = balance;
            tot[a.kind] -= balance;
            balance = 0;
            amount -= taken;
        }
        const bool early = currentAge < a.penaltyAge && a.penalty;
        if (a.kind == KindRetirement && purpose < PurposePenalties && purpose != PurposeTaxes) {
            const float tax = static_cast<float>(taxRate * 0.01 * taken);
            fl[FlowTaxes] += tax;
            fl[FlowWithdrawalTaxes] += tax;
        }
        if ((a.kind == KindTaxFree || a.kind == KindRetirement) && purpose < PurposePenalties && early)
            fl[FlowPenalties] += static_cast<float>(static_cast<double>(taken) * a.penaltyRate * 0.01);
        return amount;
    }

    // The accounts that share withdrawals by asset allocation, from position `first` on, each
    // its share (by balance or evenly) of `amount`; what one cannot give passes to the next.
    float withdrawByAllocation(int first, float amount, int purpose, float taxRate)
    {
        const std::vector<std::int8_t>& shared = c.allocationAccounts;
        const std::size_t count = shared.size();
        double total = 0;
        int n = 0;
        for (std::int8_t i : shared) {
            if (bal[i] > 0.0f) {
                total += bal[i];
                ++n;
            }
        }
        float shares[MaxAccounts]; // by place in `shared`
        std::fill_n(shares, count, 0.0f);
        if (total > 0.0) {
            for (std::size_t k = 0; k < count; ++k) {
                const int i = shared[k];
                if (!(bal[i] > 0.0f)) continue;
                // Method 1 shares by balance; any other method shares evenly, 1/n for each.
                shares[k] = c.allocationMethod == 1 ? static_cast<float>(bal[i] / total) : static_cast<float>((100.0 / n) * 0.01);
            }
        }
        float withdrawn = 0;
        float carry = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const int i = shared[k];
            const float share = shares[k];
            if (i < first || !(share > 0.0f) || !(bal[i] > 0.0f)) continue;
            const float portion = static_cast<float>(static_cast<double>(amount) * share + carry);
            const float left = take(i, portion, purpose, taxRate);
            // Whatever an account could not give is added to the next account's portion.
            carry = left;
            withdrawn += portion - left;
            if (withdrawn >= amount) return 0;
        }
        if (amount - withdrawn <= 1.0f) return 0;
        return amount - withdrawn;
    }

    // Takes from the liquid accounts in order. Once allocation applies, at the first allocation
    // account the amount is shared among them; any remainder continues from that account on.
    void withdrawFromAccounts(float amount, int purpose, float taxRate)
    {
        const bool allocating = c.allocationMethod != 0 && currentAge >= c.allocationStartAge;
        for (std::int8_t i : c.liquid) {
            if (!(bal[i] > 0.0f)) continue;
            if (allocating && amount >= c.allocationMinimum && c.accounts[static_cast<std::size_t>(i)].allocation) {
                const float left = withdrawByAllocation(i, amount, purpose, taxRate);
                if (left <= 0.0f) return;
                amount = left;
            }
            amount = take(i, amount, purpose, taxRate);
            if (amount <= 0.0f) return;
        }
        if (!(amount > 0.0f)) return;
        // What the liquid accounts cannot cover comes off the first Investment account, which may
        // go negative, and marks the first depletion.
        if (c.firstInvestment >= 0) {
            bal[c.firstInvestment] -= amount;
            tot[KindInvestment] -= amount;
        }
        if (!depleted) {
            depleted = true;
            depletedAge = static_cast<int>(currentAge);
            depletedAmount = amount;
        }
    }

    // Pays from the chosen account first, then takes the rest by access order.
    void pay(int chosen, float amount, float taxRate)
    {
        float left = amount;
        if (chosen >= 0) {
            const TrialAccount& a = c.accounts[static_cast<std::size_t>(chosen)];
            float rest = amount;
            if (a.liquid && bal[chosen] > 0.0f) rest = take(chosen, rest, 0, taxRate);
            left = rest > 0.0f ? rest : 0.0f;
        }
        if (left > 0.0f) withdrawFromAccounts(left, 0, taxRate);
    }

    // Divides the assigned accounts' summed positive balances by the divisor (300000 / 25 = 12000)
    // and gives that to the receiver, taxing each part moved.
    void distribute(const TrialOp& op)
    {
        const std::vector<std::int8_t>& assigned = c.rmdAccounts[op.table];
        const std::size_t count = assigned.size();
        double sum = 0;
        int n = 0;
        for (std::int8_t i : assigned) {
            if (bal[i] > 0.0f) {
                sum += bal[i];
                ++n;
            }
        }
        float shares[MaxAccounts]; // by place in `assigned`
        std::fill_n(shares, count, 0.0f);
        float base = 0;
        if (sum > 0.0) {
            if (c.rmdMethod != 3) {
                for (std::size_t k = 0; k < count; ++k) {
                    const int i = assigned[k];
                    if (!(bal[i] > 0.0f)) continue;
                    shares[k] = c.rmdMethod == 1 ? static_cast<float>(bal[i] / sum) : static_cast<float>((100.0 / n) * 0.01);
                }
            }
            base = static_cast<float>(sum);
        }
        // The compiler emits only positive divisors.
        const float amount = base / op.x;
        if (!(amount > 0.0f)) return;
        const int receiver = op.a;
        auto give = [&](int i, float t) {
            bal[i] -= t;
            tot[c.accounts[static_cast<std::size_t>(i)].kind] -= t;
            if (receiver >= 0) {
                bal[receiver] += t;
                tot[c.accounts[static_cast<std::size_t>(receiver)].kind] += t;
            }
            const float tax = static_cast<float>(op.taxRate * 0.01 * t);
            fl[FlowTaxes] += tax;
            fl[FlowWithdrawalTaxes] += tax;
        };
        auto retirement = [&](int i) { return c.accounts[static_cast<std::size_t>(i)].kind == KindRetirement; };
        float due = amount;
        // Method 3 takes from the assigned accounts in order, each giving what it can.
        if (c.rmdMethod == 3) {
            for (std::size_t k = 0; k < count && due > 0.0f; ++k) {
                const int i = assigned[k];
                if (!(bal[i] > 0.0f)) continue;
                const float t = std::min(bal[i], due);
                give(i, t);
                due -= t;
            }
            return;
        }
        // Only retirement accounts give their shares; a shortfall is carried to the next one, and
        // a final pass sweeps any carry left.
        float carry = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const int i = assigned[k];
            if (!retirement(i) || !(bal[i] > 0.0f)) continue;
            const float portion = static_cast<float>(static_cast<double>(amount) * shares[k] + carry);
            if (bal[i] < portion) {
                carry = portion - bal[i];
                give(i, bal[i]);
            } else {
                carry = 0;
                give(i, portion);
            }
        }
        for (std::size_t k = 0; k < count && carry > 0.0f; ++k) {
            const int i = assigned[k];
            if (!retirement(i) || !(bal[i] > 0.0f)) continue;
            const float t = std::min(bal[i], carry);
            give(i, t);
            carry -= t;
        }
    }

    // Market: the trial runs on market returns (amounts worked out in it, mixed accounts).
    template <bool Market>
    void runSteps(int first, int last)
    {
        for (int k = first; k < last; ++k) {
            const TrialOp& op = c.steps[static_cast<std::size_t>(k)];
            const float x = Market && op.useAmount ? worked : op.x;
            switch (op.step) {
            case TrialStep::AddFlow:
                if (op.b) fl[op.a] -= x;
                else fl[op.a] += x;
                break;
            case TrialStep::AddTotal:
                // Totals and balances always use the fixed amount.
                if (op.b) tot[op.a] -= op.x;
                else tot[op.a] += op.x;
                break;
            case TrialStep::AddBalance:
                if (op.b) bal[op.a] -= op.x;
                else bal[op.a] += op.x;
                break;
            case TrialStep::Credit:
                bal[op.a] += x;
                tot[c.accounts[static_cast<std::size_t>(op.a)].kind] += x;
                break;
            case TrialStep::Pay: pay(op.a, x, op.taxRate); break;
            case TrialStep::Withdraw:
                fl[FlowWithdrawals] += x;
                pay(op.a, x, op.taxRate);
                break;
            case TrialStep::WithdrawCut: {
                float amount = x;
                const float requested = amount;
                if (shortfallFlag == 1) {
                    const float propertyAssetSum = 0;
                    const float worth = tot[KindInvestment] + tot[KindTaxFree] + tot[KindRetirement] + tot[KindAsset] +
                                        tot[KindEquity] + propertyAssetSum + op.propertyEquity - op.liabilities;
                    // In a shortfall year, when 13 times the amount exceeds the net worth, the
                    // amount is cut by 2.66 times the rate shortfall, or by 15 after two shortfall
                    // years in a row. For example, 40000 with a 2-point shortfall becomes 37872.
                    if (13.0 * amount > worth) {
                        const double p = shortfallYears < 2 ? shortfallAmount : 15.0;
                        amount = static_cast<float>(amount - 2.66 * amount * p * 0.01);
                    }
                    // Only in shortfall years is the minimum applied, and the amount is never
                    // raised above the request.
                    if (amount < op.y) amount = op.y;
                    if (amount > requested) amount = requested;
                }
                fl[FlowWithdrawals] += amount;
                pay(op.a, amount, op.taxRate);
                break;
            }
            case TrialStep::Transfer: {
                const int from = op.from;
                const int to = op.a;
                const unsigned fromKind = c.accounts[static_cast<std::size_t>(from)].kind;
                const unsigned toKind = c.accounts[static_cast<std::size_t>(to)].kind;
                float moved = x;
                // All-funds transfers move the whole balance; others move at most the balance.
                if (op.b == 2) moved = bal[from];
                else if (bal[from] - x < 0.0f) moved = bal[from];
                // Money leaving retirement for another kind is taxed at the step's rate.
                if (fromKind == KindRetirement && toKind != KindRetirement) {
                    const float tax = static_cast<float>(op.taxRate * 0.01 * moved);
                    fl[FlowTaxes] += tax;
                    fl[FlowWithdrawalTaxes] += tax;
                }
                bal[from] -= moved;
                bal[to] += moved;
                tot[fromKind] -= moved;
                tot[toKind] += moved;
                break;
            }
            case TrialStep::Distribute: distribute(op); break;
            case TrialStep::SetAmount: reg[op.reg] = op.x; break;
            case TrialStep::LoadAmount:
                worked = reg[op.reg];
                // A recurring amount is cut to the first year's fraction, and a taxed deposit is
                // cut to its after-tax amount.
                if (op.b) worked = static_cast<float>(static_cast<double>(worked) * op.y);
                if (op.table) worked = static_cast<float>((1.0 - op.taxRate * 0.01) * worked);
                break;
            case TrialStep::Raise: {
                double factor = op.x * 0.01;
                // Raise steps exist only for inflated amounts, so this year's inflation is always
                // added.
                factor += inflation * 0.01;
                if (factor != 0.0) reg[op.reg] = static_cast<float>(reg[op.reg] * (1.0 + factor));
                break;
            }
            case TrialStep::GrowTax: {
                float tax = op.b ? reg[op.reg] : op.x;
                // Compounds the tax by each whole year's inflation, from yearFrom up to yearTo.
                for (int y = op.yearFrom; y < op.yearTo; ++y) tax = static_cast<float>(tax * (1.0 + inflationOfYear(y) * 0.01));
                reg[op.reg] = tax;
                worked = tax;
                break;
            }
            }
        }
    }

    template <bool Market>
    void closeYear(const TrialYear& y, RandomGenerator& random)
    {
        // Adds interest and growth to each account, updates the shortfall state, runs the close
        // steps, then withdraws the year's taxes and penalties.
        const double fraction = y.fraction;
        fl[FlowAppreciation] = 0;
        fl[FlowDepreciation] = 0;
        fl[FlowSavingsInterestTaxes] = 0;
        float randomSum = 0, fixedSum = 0, count = 0;
        float groupRate[GroupCount];
        // Each group in use draws its rate once per year, shared by its accounts.
        for (std::int8_t g : c.drawnGroups)
            groupRate[g] = RandomRate(c.groupMin[static_cast<std::size_t>(g)], c.groupMax[static_cast<std::size_t>(g)], random);
        const float* rates = c.rates.data() + y.rates;
        const float taxRate = y.taxRate;
        for (int i = 0; i < c.accountCount; ++i) {
            const TrialAccount& a = c.accounts[static_cast<std::size_t>(i)];
            float r = rates[i];
            // A mixed account blends its own rate with the market: a plan rate of 5 with 60%
            // stocks and 30% bonds gives (5·10 + stocks·60 + bonds·30)·0.01.
            if (Market && year && a.mixed)
                r = static_cast<float>((static_cast<double>(r) * (100.0 - a.stocks - a.bonds) +
                                        static_cast<double>(year->stocks) * a.stocks + static_cast<double>(year->bonds) * a.bonds) *
                                       0.01);
            const bool drawn = a.draw != TrialDraw::None;
            if (a.draw == TrialDraw::Group) r = groupRate[a.group];
            else if (a.draw == TrialDraw::Own) r = RandomRate(a.randomMin, a.randomMax, random);
            float& balance = bal[i];
            // Rates are drawn before the balance test, so the number of draws each year does not
            // depend on balances.
            if (balance <= 0.0f) continue;
            // Only drawn liquid accounts with a positive balance go into the shortfall averages.
            if (drawn && a.liquid) {
                randomSum += r;
                fixedSum += rates[i];
                count += 1.0f;
            }
            switch (a.kind) {
            case KindInvestment:
            case KindTaxFree:
            case KindRetirement: {
                const float i1 = Interest(balance, r);
                const float interest = WithinBalanceLimit(balance, static_cast<float>(i1 * fraction));
                // Interest on investment accounts is taxed and counted as taxable income; tax-free
                // and retirement interest is not taxed.
                if (a.kind == KindInvestment) {
                    if (interest > 0.0f) {
                        const float tax = static_cast<float>(static_cast<double>(interest) * taxRate * 0.01);
                        fl[FlowSavingsInterestTaxes] += tax;
                        fl[FlowTaxes] += tax;
                    }
                    tot[KindInvestment] += interest;
                    fl[FlowTaxableIncome] += interest;
                } else {
                    tot[a.kind] += interest;
                    fl[FlowNonTaxableIncome] += interest;
                }
                balance += interest;
                fl[FlowIncoming] += interest;
                break;
            }
            default: { // asset and equity accounts
                const float grown = static_cast<float>(static_cast<double>(balance) * r * 0.01 * fraction);
                const float change = WithinBalanceLimit(balance, grown);
                if (r > 0.0f) {
                    fl[FlowAppreciation] += change;
                    fl[FlowIncoming] += change;
                } else if (r < 0.0f) {
                    fl[FlowDepreciation] += change;
                }
                if (a.kind == KindEquity) tot[KindEquity] += change;
                else tot[KindAsset] += change;
                // An uncapped change uses the same expression as the projection, so the rounding
                // matches.
                balance = change == grown ? static_cast<float>((r * 0.01 * fraction + 1.0) * balance) : balance + change;
                break;
            }
            }
        }
        if (c.randomAccounts || c.randomGroups) {
            float avgRandom = randomSum;
            float avgFixed = fixedSum;
            if (count > 0.0f) {
                avgRandom = randomSum / count;
                avgFixed = fixedSum / count;
            }
            // A shortfall year is one whose average fixed rate beats the average drawn rate; a
            // streak counts shortfall years in a row.
            if (avgFixed > avgRandom) {
                shortfallFlag = 1;
                shortfallAmount = avgFixed - avgRandom;
                ++shortfallYears;
            } else {
                shortfallFlag = 0;
                shortfallAmount = 0;
                shortfallYears = 0;
            }
        }
        // The close steps run after interest, so mortgage appreciation adds to this year's flows.
        runSteps<Market>(y.closeSteps, y.closeStepsEnd);
        // Taxes and penalties come out last, with purposes that keep them from adding more taxes.
        if (fl[FlowSavingsInterestTaxes] > 0.0f) withdrawFromAccounts(fl[FlowSavingsInterestTaxes], PurposeTaxes, taxRate);
        if (fl[FlowWithdrawalTaxes] > 0.0f) withdrawFromAccounts(fl[FlowWithdrawalTaxes], PurposeTaxes, taxRate);
        if (fl[FlowPenalties] > 0.0f) withdrawFromAccounts(fl[FlowPenalties], PurposePenalties, taxRate);
    }

    void openingRow(YearRow& r, float shownAge, float liabilities)
    {
        // Totals within 1 of zero are snapped in tot itself, so the snap carries on into later
        // years.
        for (float& v : tot)
            if (std::fabs(v) < 1.0f) v = 0.0f;
        r[ColAge] = shownAge;
        r[ColInvestment] = tot[KindInvestment];
        r[ColTaxFree] = tot[KindTaxFree];
        r[ColRetirement] = tot[KindRetirement];
        r[ColAsset] = tot[KindAsset];
        r[ColEquity] = tot[KindEquity];
        r[ColNetWorth] = tot[KindInvestment] + tot[KindTaxFree] + tot[KindRetirement] + tot[KindEquity] + tot[KindAsset] -
                         liabilities;
    }

    void flowsRow(YearRow& r) const
    {
        // Losses are the size of the depreciation plus closing costs.
        const float lost = std::fabs(fl[FlowDepreciation]) + fl[FlowClosingCosts];
        const float outgoing = fl[FlowWithdrawals] + fl[FlowTaxes] + fl[FlowInterestPaid] + fl[FlowPenalties] + lost;
        r[ColTotalIncoming] = fl[FlowIncoming];
        r[ColDeposits] = fl[FlowDeposits];
        r[ColTaxableIncome] = fl[FlowTaxableIncome];
        r[ColNonTaxableIncome] = fl[FlowNonTaxableIncome];
        r[ColTotalOutgoing] = outgoing;
        r[ColWithdrawals] = fl[FlowWithdrawals];
        r[ColTaxes] = fl[FlowTaxes];
        r[ColInterestPaid] = fl[FlowInterestPaid];
        r[ColPenalties] = fl[FlowPenalties];
        r[ColLoans] = fl[FlowLoans];
        r[ColAssetSales] = fl[FlowAssetSales];
        r[ColAppreciation] = fl[FlowAppreciation];
        r[ColDepreciation] = lost;
    }
};

} // namespace

CompiledTrial CompileTrial(const Scenario& scenario, const RunOptions& options, bool market)
{
    // Decodes the scenario and works out each account's market mix before compiling.
    const std::vector<MarketMix> mixes = PlanMarketMixes(scenario);
    return CompileTrial(plan::DecodePlan(scenario), mixes, options, market);
}

CompiledTrial CompileTrial(const plan::Plan& plan, std::span<const MarketMix> mixes, const RunOptions& options, bool market)
{
    CompiledTrial out;
    auto c = std::make_unique<Compiler>(plan, mixes, out);
    // Must be set before setUp, which reads it for the mixed flags and out.market.
    c->market = market;
    // On failure the partial years, steps and rates are dropped, and compiled is false.
    if (!c->setUp(options) || !c->run()) {
        out.compiled = false;
        out.years.clear();
        out.steps.clear();
        out.rates.clear();
        return out;
    }
    out.compiled = true;
    return out;
}

namespace {

// Runs each compiled year: its market row, opening flows, opening row, steps and close, then fills
// the final row with the closing totals.
template <bool Market>
void RunYears(const CompiledTrial& c, Trial& t, RandomGenerator& random, CompiledTrialResult& out, bool flows)
{
    std::size_t row = 0;
    for (const TrialYear& y : c.years) {
        t.currentAge = y.age;
        if (Market) {
            // Past the market's years a run keeps the plan's own rates (and the last inflation).
            t.year = row < t.market.size() ? &t.market[row] : nullptr;
            if (t.year) t.inflation = t.year->inflation;
        }
        // Each year's flows start from its folded opening values; the flows only the trial fills
        // start from zero.
        std::copy(y.opening.begin(), y.opening.end(), t.fl);
        std::fill(t.fl + FlowCount, t.fl + FlowAll, 0.0f);
        YearRow& r = out.rows[row++];
        t.openingRow(r, y.shownAge, y.liabilities);
        t.runSteps<Market>(y.steps, y.stepsEnd);
        t.closeYear<Market>(y, random);
        if (flows) t.flowsRow(r);
    }
    YearRow& last = out.rows[row];
    t.openingRow(last, c.closingAge, c.closingLiabilities);
    // The closing row holds balances only; its flow columns are zero.
    for (int col = ColTotalIncoming; col < YearRowSize; ++col) last[static_cast<std::size_t>(col)] = 0.0f;
}

} // namespace

// Runs one trial of a compiled plan. The same compiled trial, seed and market returns give the
// same rows.
void RunCompiledTrial(const CompiledTrial& c, std::uint64_t seed, CompiledTrialResult& out,
                      std::span<const MarketYearRates> market, bool flows)
{
    out.rows.resize(static_cast<std::size_t>(c.rows));
    RandomGenerator random;
    random.seed(seed);
    Trial t(c);
    if (c.market) t.market = market;
    t.inflation = c.baseInflation;
    // The balances open with the first projected year (a projection of no years has none).
    if (!c.years.empty()) {
        t.tot[KindInvestment] = c.opening.investment;
        t.tot[KindTaxFree] = c.opening.taxFree;
        t.tot[KindRetirement] = c.opening.retirement;
        t.tot[KindEquity] = c.opening.equity;
        t.tot[KindAsset] = c.opening.asset;
    }
    // Balances start from each account's initial amount, even when there are no years.
    for (int i = 0; i < c.accountCount; ++i) t.bal[i] = c.accounts[static_cast<std::size_t>(i)].initialAmount;
    if (c.market) RunYears<true>(c, t, random, out, flows);
    else RunYears<false>(c, t, random, out, flows);
    // The shortfall reported is the first depletion of the liquid accounts.
    out.shortfall = t.depleted;
    out.shortfallAge = t.depletedAge;
    out.shortfallAmount = t.depletedAmount;
}

} // namespace tv
