// What each stored event field means, by kind (fields not named are 0 in a record this program
// makes; a record read from a file keeps whatever it held):
//
//   kind  type                 fields
//   1     RateChange           amount = tax %, secondAmount = inflation %, account, rate = account's new rate
//   2     Deposit              amount, account, otherAccount != 0: taxed; applyRate, applyInflation, oneTime
//   3     Loan                 amount, secondAmount = down payment, rate, years, payment, applyRate = sale age,
//                              account = deposit account, secondRate = its rate, paymentAccount + mark
//   3     CreditCard           applyInflation = -1000; amount = balance, rate, payment, thirdAmount = charges,
//                              applyRate = months, secondRate = years, secondAmount = interest, account + years mark
//   4     Mortgage             amount = price, secondAmount = down payment, rate, years, payment,
//                              secondRate = appreciation, applyRate = sale age, thirdAmount = property tax,
//                              applyInflation != 0: inflate the tax, closingCosts, sellingExpenses,
//                              account == 1: keep the down payment, option = accelerated start,
//                              acceleratedPayment, paymentAccount + mark
//   5     Transfer             amount, otherAccount = from, account = to, allFunds, growth fields
//   6     Withdrawal           amount, account + years mark, otherAccount != 0: smart, thirdAmount = smart minimum,
//                              growth fields
//   6     BudgetWithdrawal     option = 1; budgetNumber, amount = the budget's total, account + years mark
//   7     AssetAllocation      amount = minimum
//   -2    OldBudgetWithdrawal  amount
//   -1    RequiredDistributions otherAccount = table
//
// A "chosen" account is an id with the mark AccountChosenMark in its mark field (years for
// withdrawals and cards, paymentAccountMark for loans and mortgages); NoAccount is none.
#include "model/PlanCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tv::plan {

// Translates between the stored scenario records (events, accounts, budgets, RMD data, fonts,
// settings) and the typed plan model, in both directions. Decoding copies each record's fields
// into typed values and keeps the source record in the value's Kept slot through PlanCodecAccess.
// Encoding starts from that kept record, or a fresh or new-scenario one, and decodes it again to
// get "was". It then writes only the fields whose typed value differs from "was", so bits the
// typed form does not model survive an unchanged round trip. "was" must come from the same record
// being written, or the comparison would skip real changes.
struct PlanCodecAccess {
    template <class R>
    static const std::optional<R>& get(const Kept<R>& k) { return k.record_; }
    template <class R>
    static void set(Kept<R>& k, const R& r) { k.record_ = r; }
    template <class R>
    static void clear(Kept<R>& k) { k.record_.reset(); }
};

namespace {

using Access = PlanCodecAccess;

// Floats compare by bit pattern, so a NaN read from a file equals itself and stays untouched,
// while 0.0f (bits 0) and -0.0f (bits 0x80000000) count as different and get written.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
// Every other type uses its own ==, which covers strings, enums, bools and optional account refs.
template <class T>
bool Same(const T& a, const T& b) { return a == b; }

// Writes `now` into `field` only when it differs from what the field decoded to, so a value the
// typed form reads loosely (a flag of 2, text after its NUL) survives when it was not changed.
#define TV_PUT(field, was, now)                                                        \
    do {                                                                               \
        if (!Same(was, now)) field = static_cast<std::remove_cvref_t<decltype(field)>>(now); \
    } while (0)

// Leaves the fixed char array alone when the string is equal, so any bytes after the stored NUL
// are kept.
template <std::size_t N>
void PutText(char (&field)[N], const std::string& was, const std::string& now)
{
    if (was != now) SetText(field, now);
}

// Only the NoAccount id reads as no account; any other id becomes a reference, whether or not such
// an account exists.
AccountRef PlainRef(std::uint16_t id)
{
    return id == NoAccount ? AccountRef{} : AccountRef{id};
}

// A reference needs both a non-negative id, read as signed 16-bit, and the exact chosen mark. For
// example, id 0xFFFF reads as -1 and gives none even when the mark is set.
AccountRef ChosenRef(std::uint16_t id, std::uint16_t mark)
{
    return static_cast<std::int16_t>(id) >= 0 && mark == AccountChosenMark ? AccountRef{id} : AccountRef{};
}

void PutPlainRef(std::uint16_t& field, AccountRef was, AccountRef now)
{
    // An empty reference is stored as NoAccount; an unchanged one leaves the field as read.
    if (was != now) field = now ? *now : NoAccount;
}

// Packed members cannot bind to references, so the chosen-account pair goes through copies.
template <class R, class IdF, class MarkF>
void PutChosenRef(R& rec, IdF id, MarkF mark, AccountRef was, AccountRef now)
{
    // An unchanged choice keeps both stored fields as they were, including an odd id or mark that
    // decoded to none.
    if (was == now) return;
    // Choosing an account sets the mark, and clearing writes NoAccount with mark 0, so ChosenRef
    // reads the result back the same way.
    rec.*id = now ? *now : NoAccount;
    rec.*mark = now ? AccountChosenMark : 0;
}

Growth DecodeGrowth(const ScenarioEvent& r)
{
    // A nonzero applyInflation or oneTime reads as true, so a stored 2 and a stored 1 decode
    // alike.
    return Growth{r.applyRate, r.applyInflation != 0, r.oneTime != 0};
}

// Each flag is rewritten only when its truth value changes, so a stored 2 that is still true stays
// 2.
void PutGrowth(ScenarioEvent& r, const Growth& was, const Growth& now)
{
    TV_PUT(r.applyRate, was.applyRatePercent, now.applyRatePercent);
    TV_PUT(r.applyInflation, was.inflate, now.inflate);
    TV_PUT(r.oneTime, was.oneTime, now.oneTime);
}

// The kind picks the variant, and two kinds split further: kind 3 by the credit card mark in
// applyInflation, and kind 6 by option 1. Any other kind becomes OtherEvent carrying its number,
// so it can be written back.
EventDetail DecodeDetail(const ScenarioEvent& r)
{
    switch (r.kind) {
    case EventRateChange:
        return RateChange{r.amount, r.secondAmount, PlainRef(r.account), r.rate};
    case EventDeposit:
        return Deposit{r.amount, PlainRef(r.account), r.otherAccount != 0, DecodeGrowth(r)};
    case EventLoan:
        // Only the exact CreditCardMark value selects a card; any other applyInflation value gives
        // a Loan.
        if (r.applyInflation == CreditCardMark)
            return CreditCard{r.amount,    r.rate,       r.payment,         r.thirdAmount,
                              r.applyRate, r.secondRate, r.secondAmount, ChosenRef(r.account, r.years)};
        return Loan{r.amount,  r.secondAmount,       r.rate,       r.years,
                    r.payment, r.applyRate,          PlainRef(r.account), r.secondRate,
                    ChosenRef(r.paymentAccount, r.paymentAccountMark)};
    case EventMortgage: {
        Mortgage m;
        m.price = r.amount;
        m.downPayment = r.secondAmount;
        m.ratePercent = r.rate;
        m.years = r.years;
        m.monthlyPayment = r.payment;
        m.appreciationPercent = r.secondRate;
        m.saleAge = r.applyRate;
        m.propertyTax = r.thirdAmount;
        m.inflatePropertyTax = r.applyInflation != 0;
        m.closingCosts = r.closingCosts;
        m.sellingExpensesPercent = r.sellingExpenses;
        // Only a stored 1 means keep. PutDetail writes 1 or 0 from the bool, so this test reads
        // its own output back.
        m.keepDownPayment = r.account == 1;
        // The option number is cast as read, with no range check.
        m.accelerated = static_cast<AcceleratedStart>(r.option);
        m.acceleratedPayment = r.acceleratedPayment;
        m.paymentAccount = ChosenRef(r.paymentAccount, r.paymentAccountMark);
        return m;
    }
    case EventTransfer:
        return Transfer{r.amount, PlainRef(r.otherAccount), PlainRef(r.account), r.allFunds != 0, DecodeGrowth(r)};
    case EventWithdrawal:
        // Any option other than 1 gives a plain Withdrawal. Its PutDetail never writes option, so
        // that stored value survives.
        if (r.option == 1) return BudgetWithdrawal{r.budgetNumber, r.amount, ChosenRef(r.account, r.years)};
        return Withdrawal{r.amount, ChosenRef(r.account, r.years), r.otherAccount != 0, r.thirdAmount,
                          DecodeGrowth(r)};
    case EventAssetAllocation:
        return AssetAllocationWithdrawal{r.amount};
    case EventOldBudget:
        return OldBudgetWithdrawal{r.amount};
    case EventRmd:
        return RequiredDistributions{r.otherAccount};
    default:
        return OtherEvent{r.kind};
    }
}

// A cleared record that decodes to the kind of `d`.
ScenarioEvent FreshRecord(const EventDetail& d)
{
    // Starts from a value-initialised record, so every amount, rate and mark is zero. Each typed
    // value then differs from the decoded zeros, and EncodeEvent writes it.
    ScenarioEvent r{};
    // EventEmpty holds only until the visit below; every branch of the visit replaces it.
    r.kind = EventEmpty;
    // "No account" is NoAccount in every account field a new record of the kind uses.
    if (std::holds_alternative<Deposit>(d) || std::holds_alternative<Withdrawal>(d) ||
        std::holds_alternative<BudgetWithdrawal>(d) || std::holds_alternative<Transfer>(d) ||
        std::holds_alternative<RateChange>(d) || std::holds_alternative<Loan>(d) ||
        std::holds_alternative<CreditCard>(d))
        r.account = NoAccount;
    // A transfer's source account is the second account field it uses.
    if (std::holds_alternative<Transfer>(d)) r.otherAccount = NoAccount;
    // Loans and mortgages name their payer in paymentAccount. Its mark stays 0, so ChosenRef reads
    // it as none.
    if (std::holds_alternative<Loan>(d) || std::holds_alternative<Mortgage>(d)) r.paymentAccount = NoAccount;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, RateChange>) r.kind = EventRateChange;
            else if constexpr (std::is_same_v<T, Deposit>) r.kind = EventDeposit;
            else if constexpr (std::is_same_v<T, Loan>) r.kind = EventLoan;
            else if constexpr (std::is_same_v<T, CreditCard>) {
                r.kind = EventLoan;
                // Without the mark, this record would decode as a Loan. EncodeEvent's variant
                // index check would then not match, and std::get would find a different
                // alternative.
                r.applyInflation = CreditCardMark;
            } else if constexpr (std::is_same_v<T, Mortgage>) r.kind = EventMortgage;
            else if constexpr (std::is_same_v<T, Transfer>) r.kind = EventTransfer;
            else if constexpr (std::is_same_v<T, Withdrawal>) r.kind = EventWithdrawal;
            else if constexpr (std::is_same_v<T, BudgetWithdrawal>) {
                r.kind = EventWithdrawal;
                // Option 1 is what DecodeDetail uses to tell a budget withdrawal from a plain one.
                // Keep this and DecodeDetail in agreement for every kind.
                r.option = 1;
            } else if constexpr (std::is_same_v<T, AssetAllocationWithdrawal>) r.kind = EventAssetAllocation;
            else if constexpr (std::is_same_v<T, OldBudgetWithdrawal>) r.kind = EventOldBudget;
            else if constexpr (std::is_same_v<T, RequiredDistributions>) r.kind = EventRmd;
            else r.kind = x.kind;
        },
        d);
    return r;
}

void PutDetail(ScenarioEvent& r, const RateChange& was, const RateChange& now)
{
    // Tax and inflation percents reuse the amount fields, as in the kind table above.
    TV_PUT(r.amount, was.taxPercent, now.taxPercent);
    TV_PUT(r.secondAmount, was.inflationPercent, now.inflationPercent);
    PutPlainRef(r.account, was.account, now.account);
    TV_PUT(r.rate, was.accountRatePercent, now.accountRatePercent);
}

void PutDetail(ScenarioEvent& r, const Deposit& was, const Deposit& now)
{
    TV_PUT(r.amount, was.amount, now.amount);
    PutPlainRef(r.account, was.account, now.account);
    // The taxed flag lives in otherAccount as 1 or 0, and is written only when its truth changes.
    TV_PUT(r.otherAccount, was.taxed, now.taxed);
    PutGrowth(r, was.growth, now.growth);
}

void PutDetail(ScenarioEvent& r, const Loan& was, const Loan& now)
{
    TV_PUT(r.amount, was.amount, now.amount);
    TV_PUT(r.secondAmount, was.downPayment, now.downPayment);
    TV_PUT(r.rate, was.ratePercent, now.ratePercent);
    TV_PUT(r.years, was.years, now.years);
    TV_PUT(r.payment, was.monthlyPayment, now.monthlyPayment);
    // A loan keeps its sale age in applyRate and its deposit account's rate in secondRate.
    TV_PUT(r.applyRate, was.saleAge, now.saleAge);
    PutPlainRef(r.account, was.depositAccount, now.depositAccount);
    TV_PUT(r.secondRate, was.depositAccountRatePercent, now.depositAccountRatePercent);
    PutChosenRef(r, &ScenarioEvent::paymentAccount, &ScenarioEvent::paymentAccountMark, was.paymentAccount,
                 now.paymentAccount);
}

void PutDetail(ScenarioEvent& r, const CreditCard& was, const CreditCard& now)
{
    // A card's payoff time and interest come from fields a loan uses for other things. Only the
    // CreditCardMark in applyInflation keeps them apart.
    TV_PUT(r.amount, was.balance, now.balance);
    TV_PUT(r.rate, was.ratePercent, now.ratePercent);
    TV_PUT(r.payment, was.monthlyPayment, now.monthlyPayment);
    TV_PUT(r.thirdAmount, was.monthlyCharges, now.monthlyCharges);
    TV_PUT(r.applyRate, was.payoffMonths, now.payoffMonths);
    TV_PUT(r.secondRate, was.payoffYears, now.payoffYears);
    TV_PUT(r.secondAmount, was.totalInterest, now.totalInterest);
    // A card's payer is the account field paired with the years field as its mark, not
    // paymentAccount.
    PutChosenRef(r, &ScenarioEvent::account, &ScenarioEvent::years, was.paymentAccount, now.paymentAccount);
}

void PutDetail(ScenarioEvent& r, const Mortgage& was, const Mortgage& now)
{
    TV_PUT(r.amount, was.price, now.price);
    TV_PUT(r.secondAmount, was.downPayment, now.downPayment);
    TV_PUT(r.rate, was.ratePercent, now.ratePercent);
    TV_PUT(r.years, was.years, now.years);
    TV_PUT(r.payment, was.monthlyPayment, now.monthlyPayment);
    TV_PUT(r.secondRate, was.appreciationPercent, now.appreciationPercent);
    TV_PUT(r.applyRate, was.saleAge, now.saleAge);
    TV_PUT(r.thirdAmount, was.propertyTax, now.propertyTax);
    // A mortgage's applyInflation is its property-tax flag, written as 1 or 0.
    TV_PUT(r.applyInflation, was.inflatePropertyTax, now.inflatePropertyTax);
    TV_PUT(r.closingCosts, was.closingCosts, now.closingCosts);
    TV_PUT(r.sellingExpenses, was.sellingExpensesPercent, now.sellingExpensesPercent);
    // Writes 1 for keep and 0 otherwise, which DecodeDetail's == 1 test reads back.
    TV_PUT(r.account, was.keepDownPayment, now.keepDownPayment);
    TV_PUT(r.option, was.accelerated, now.accelerated);
    TV_PUT(r.acceleratedPayment, was.acceleratedPayment, now.acceleratedPayment);
    PutChosenRef(r, &ScenarioEvent::paymentAccount, &ScenarioEvent::paymentAccountMark, was.paymentAccount,
                 now.paymentAccount);
}

void PutDetail(ScenarioEvent& r, const Transfer& was, const Transfer& now)
{
    TV_PUT(r.amount, was.amount, now.amount);
    PutPlainRef(r.otherAccount, was.from, now.from);
    PutPlainRef(r.account, was.to, now.to);
    TV_PUT(r.allFunds, was.allFunds, now.allFunds);
    PutGrowth(r, was.growth, now.growth);
}

void PutDetail(ScenarioEvent& r, const Withdrawal& was, const Withdrawal& now)
{
    TV_PUT(r.amount, was.amount, now.amount);
    // A withdrawal's account uses years as its mark, like a card's.
    PutChosenRef(r, &ScenarioEvent::account, &ScenarioEvent::years, was.account, now.account);
    // The smart flag is otherAccount as 1 or 0; thirdAmount holds its minimum.
    TV_PUT(r.otherAccount, was.smart, now.smart);
    TV_PUT(r.thirdAmount, was.smartMinimum, now.smartMinimum);
    PutGrowth(r, was.growth, now.growth);
}

void PutDetail(ScenarioEvent& r, const BudgetWithdrawal& was, const BudgetWithdrawal& now)
{
    TV_PUT(r.budgetNumber, was.budget, now.budget);
    if (!Same(was.amount, now.amount)) {
        // The budget dialog sets the current amount with the total; a projection starts from it.
        r.amount = now.amount;
        // currentAmount is not decoded, so it changes only alongside a changed total.
        r.currentAmount = now.amount;
    }
    PutChosenRef(r, &ScenarioEvent::account, &ScenarioEvent::years, was.account, now.account);
}

void PutDetail(ScenarioEvent& r, const AssetAllocationWithdrawal& was, const AssetAllocationWithdrawal& now)
{
    // The asset-allocation minimum is the only field of this kind.
    TV_PUT(r.amount, was.minimum, now.minimum);
}

void PutDetail(ScenarioEvent& r, const OldBudgetWithdrawal& was, const OldBudgetWithdrawal& now)
{
    TV_PUT(r.amount, was.amount, now.amount);
}

void PutDetail(ScenarioEvent& r, const RequiredDistributions& was, const RequiredDistributions& now)
{
    // The RMD table number is stored in otherAccount.
    TV_PUT(r.otherAccount, was.table, now.table);
}

void PutDetail(ScenarioEvent& r, const OtherEvent& was, const OtherEvent& now)
{
    // OtherEvent's only field is its kind number.
    TV_PUT(r.kind, was.kind, now.kind);
}

// ---- accounts ----

Account DecodeAccount(const tv::Account& r, const SlotRmdBlock& slots)
{
    // Account fields come from the record itself. Penalty, allocation and RMD values come from the
    // shared slot block, at the index the record's slot names.
    Account a;
    a.id = r.id;
    a.name = GetText(r.name);
    a.accessOrder = GetText(r.accessOrderText);
    a.kind = static_cast<AccountKind>(r.kind);
    a.amount = r.initialAmount;
    a.ratePercent = r.initialRate;
    a.randomMinPercent = r.randomMinRate;
    a.randomMaxPercent = r.randomMaxRate;
    a.earlyWithdrawalPenalty = r.penaltyFlag != 0;
    a.group = r.group;
    // An out-of-range slot leaves the four slot-based values at the Account defaults.
    if (r.slot < MaxAccounts) {
        a.penaltyAge = slots.penaltyAge[r.slot];
        a.penaltyPercent = slots.penaltyRate[r.slot];
        a.assetAllocation = slots.assetAllocation[r.slot] != 0;
        // The table is the tens part of the assignment; for example, 23 gives table 2. PutAccount
        // keeps the ones digit, 3.
        a.rmdTable = slots.rmdAssignment[r.slot] / 10;
    }
    return a;
}

void PutAccount(tv::Account& r, SlotRmdBlock& slots, const Account& was, const Account& now)
{
    TV_PUT(r.id, was.id, now.id);
    PutText(r.name, was.name, now.name);
    PutText(r.accessOrderText, was.accessOrder, now.accessOrder);
    TV_PUT(r.kind, was.kind, now.kind);
    // Changing the amount resets the balance too, as the existing note says. The rate below is
    // handled the same way.
    if (!Same(was.amount, now.amount)) {
        // Outside a projection the current balance and rate are the initial ones.
        r.initialAmount = now.amount;
        r.balance = now.amount;
    }
    if (!Same(was.ratePercent, now.ratePercent)) {
        r.initialRate = now.ratePercent;
        r.rate = now.ratePercent;
    }
    TV_PUT(r.randomMinRate, was.randomMinPercent, now.randomMinPercent);
    TV_PUT(r.randomMaxRate, was.randomMaxPercent, now.randomMaxPercent);
    TV_PUT(r.penaltyFlag, was.earlyWithdrawalPenalty, now.earlyWithdrawalPenalty);
    TV_PUT(r.group, was.group, now.group);
    const int slot = r.slot;
    // For an out-of-range slot, the slot block is not touched at all.
    if (slot >= MaxAccounts) return;
    TV_PUT(slots.penaltyAge[slot], was.penaltyAge, now.penaltyAge);
    TV_PUT(slots.penaltyRate[slot], was.penaltyPercent, now.penaltyPercent);
    TV_PUT(slots.assetAllocation[slot], was.assetAllocation, now.assetAllocation);
    // Replaces only the tens part; for example, stored 23 with new table 4 becomes 43.
    if (was.rmdTable != now.rmdTable)
        slots.rmdAssignment[slot] = static_cast<std::uint16_t>(now.rmdTable * 10 + slots.rmdAssignment[slot] % 10);
}

// ---- the other tables ----

Initial DecodeInitial(const InitialValues& r)
{
    // A nonzero useBirthday reads as true; the other values are copied as stored.
    return Initial{r.startAge,      r.endAge,  r.useBirthday != 0,   r.birthMonth,        r.birthDay,
                   r.inflationRate, r.taxRate, r.defaultPenaltyAge, r.defaultPenaltyRate};
}

void PutInitial(InitialValues& r, const Initial& was, const Initial& now)
{
    TV_PUT(r.startAge, was.startAge, now.startAge);
    TV_PUT(r.endAge, was.endAge, now.endAge);
    TV_PUT(r.useBirthday, was.useBirthday, now.useBirthday);
    TV_PUT(r.birthMonth, was.birthMonth, now.birthMonth);
    TV_PUT(r.birthDay, was.birthDay, now.birthDay);
    TV_PUT(r.inflationRate, was.inflationPercent, now.inflationPercent);
    TV_PUT(r.taxRate, was.taxPercent, now.taxPercent);
    TV_PUT(r.defaultPenaltyAge, was.defaultPenaltyAge, now.defaultPenaltyAge);
    TV_PUT(r.defaultPenaltyRate, was.defaultPenaltyPercent, now.defaultPenaltyPercent);
}

AccountRef BudgetAccount(std::int32_t raw)
{
    // Negative values and values at or above NoAccount read as none; for example, -1 gives none
    // and 3 gives account 3.
    return raw >= 0 && raw < NoAccount ? AccountRef{static_cast<AccountId>(raw)} : AccountRef{};
}

Budget DecodeBudget(const tv::Budget& r)
{
    Budget b;
    b.name = GetText(r.name);
    b.startAge = r.startAge;
    b.endAge = r.endAge;
    // The stored count is clamped, so a negative count yields no items and an oversized one yields
    // BudgetItemMax.
    const int n = std::clamp<int>(r.itemCount, 0, BudgetItemMax);
    for (int i = 0; i < n; ++i)
        b.items.push_back(BudgetItem{GetText(r.itemName[i]), r.itemAmount[i], r.itemMonthly[i] != 0, r.itemYearly[i],
                                     r.itemInflation[i], r.itemTrack[i] != 0});
    b.total = r.total;
    b.active = r.active != 0;
    b.account = BudgetAccount(r.account);
    return b;
}

void PutBudget(tv::Budget& r, const Budget& was, const Budget& now)
{
    PutText(r.name, was.name, now.name);
    TV_PUT(r.startAge, was.startAge, now.startAge);
    TV_PUT(r.endAge, was.endAge, now.endAge);
    // Items past BudgetItemMax are not stored.
    const std::size_t n = std::min<std::size_t>(now.items.size(), BudgetItemMax);
    // The count is written only when it differs from what was decoded, so a raw count that clamped
    // to the same number stays.
    if (n != was.items.size()) r.itemCount = static_cast<std::int16_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An item past the old count is compared with an empty one, so every field is written.
        const BudgetItem old = i < was.items.size() ? was.items[i] : BudgetItem{};
        const BudgetItem& item = now.items[i];
        // A new slot's name is always set. If the new name equalled the empty default, PutText
        // would skip it and leave whatever bytes the array already held.
        if (i >= was.items.size()) SetText(r.itemName[i], item.name);
        else PutText(r.itemName[i], old.name, item.name);
        TV_PUT(r.itemAmount[i], old.amount, item.amount);
        TV_PUT(r.itemMonthly[i], old.monthly, item.monthly);
        // As with the name, an item past the old count always gets its yearly and current amounts.
        if (i >= was.items.size() || !Same(old.yearly, item.yearly)) {
            // The current yearly amount starts as the yearly amount, as the budget dialog sets it.
            r.itemYearly[i] = item.yearly;
            r.itemCurrent[i] = item.yearly;
        }
        TV_PUT(r.itemInflation[i], old.inflationPercent, item.inflationPercent);
        TV_PUT(r.itemTrack[i], old.track, item.track);
    }
    TV_PUT(r.total, was.total, now.total);
    TV_PUT(r.active, was.active, now.active);
    // An unassigned budget is stored as -1, which BudgetAccount reads as none.
    if (was.account != now.account) r.account = now.account ? static_cast<std::int32_t>(*now.account) : -1;
}

AccountRef RmdReceiver(std::int16_t raw)
{
    // The signed value is reinterpreted as unsigned before the NoAccount test; for example, -1
    // becomes 65535.
    return PlainRef(static_cast<std::uint16_t>(raw));
}

RmdSettings DecodeRmd(const SlotRmdBlock& r, const AccountTableTail& tail)
{
    RmdSettings m;
    m.method = static_cast<RmdMethod>(tail.rmdMethod);
    m.penaltyPercent = r.rmdPenaltyRate;
    m.toAccount = RmdReceiver(r.rmdToAccount);
    // The three start ages are separate fields, so they are gathered into an array to loop with
    // the descriptions and divisors.
    const std::int32_t starts[RmdTableCount] = {r.table1StartAge, r.table2StartAge, r.table3StartAge};
    for (int t = 0; t < RmdTableCount; ++t) {
        m.tables[t].description = GetText(r.tableDescription[t]);
        m.tables[t].startAge = starts[t];
        for (int k = 0; k < RmdTableValues; ++k) m.tables[t].divisors[k] = r.tableValues[t][k];
    }
    return m;
}

void PutRmd(SlotRmdBlock& r, AccountTableTail& tail, const RmdSettings& was, const RmdSettings& now)
{
    TV_PUT(tail.rmdMethod, was.method, now.method);
    TV_PUT(r.rmdPenaltyRate, was.penaltyPercent, now.penaltyPercent);
    // No receiving account is written as -1.
    if (was.toAccount != now.toAccount)
        r.rmdToAccount = now.toAccount ? static_cast<std::int16_t>(*now.toAccount) : std::int16_t{-1};
    for (int t = 0; t < RmdTableCount; ++t) {
        PutText(r.tableDescription[t], was.tables[t].description, now.tables[t].description);
        for (int k = 0; k < RmdTableValues; ++k)
            TV_PUT(r.tableValues[t][k], was.tables[t].divisors[k], now.tables[t].divisors[k]);
    }
    // Start ages go back to their separate fields, one per table.
    TV_PUT(r.table1StartAge, was.tables[0].startAge, now.tables[0].startAge);
    TV_PUT(r.table2StartAge, was.tables[1].startAge, now.tables[1].startAge);
    TV_PUT(r.table3StartAge, was.tables[2].startAge, now.tables[2].startAge);
}

Font DecodeFont(const FontRecord& r)
{
    // Every font field is copied as stored; only the face name passes through GetText.
    return Font{r.height,   r.width,        r.escapement,    r.orientation, r.weight,         r.italic,
                r.underline, r.strikeOut,   r.charSet,       r.outPrecision, r.clipPrecision, r.quality,
                r.pitchAndFamily, GetText(r.faceName)};
}

void PutFont(FontRecord& r, const Font& was, const Font& now)
{
    TV_PUT(r.height, was.height, now.height);
    TV_PUT(r.width, was.width, now.width);
    TV_PUT(r.escapement, was.escapement, now.escapement);
    TV_PUT(r.orientation, was.orientation, now.orientation);
    TV_PUT(r.weight, was.weight, now.weight);
    TV_PUT(r.italic, was.italic, now.italic);
    TV_PUT(r.underline, was.underline, now.underline);
    TV_PUT(r.strikeOut, was.strikeOut, now.strikeOut);
    TV_PUT(r.charSet, was.charSet, now.charSet);
    TV_PUT(r.outPrecision, was.outPrecision, now.outPrecision);
    TV_PUT(r.clipPrecision, was.clipPrecision, now.clipPrecision);
    TV_PUT(r.quality, was.quality, now.quality);
    TV_PUT(r.pitchAndFamily, was.pitchAndFamily, now.pitchAndFamily);
    PutText(r.faceName, was.face, now.face);
}

// Window, report, margin and print settings are copied one for one.
Settings DecodeSettings(const SettingsBlock& r)
{
    Settings s;
    s.windowLeft = r.windowLeft;
    s.windowTop = r.windowTop;
    s.windowWidth = r.windowWidth;
    s.windowHeight = r.windowHeight;
    s.reportColumns = r.reportColumns;
    s.colourBanding = r.colourBanding;
    s.reportBanding = r.reportBanding;
    s.hideStartFolder = r.hideStartFolder;
    s.reportBoxes = r.reportBoxes;
    s.defaultFonts = r.defaultFonts;
    s.fontOption3 = r.fontOption3;
    s.valueLineSpacing = r.valueLineSpacing;
    s.marginLeft = r.marginLeft;
    s.marginTop = r.marginTop;
    s.marginRight = r.marginRight;
    s.marginBottom = r.marginBottom;
    s.printOrientation = r.printOrientation;
    return s;
}

void PutSettings(SettingsBlock& r, const Settings& was, const Settings& now)
{
    TV_PUT(r.windowLeft, was.windowLeft, now.windowLeft);
    TV_PUT(r.windowTop, was.windowTop, now.windowTop);
    TV_PUT(r.windowWidth, was.windowWidth, now.windowWidth);
    TV_PUT(r.windowHeight, was.windowHeight, now.windowHeight);
    TV_PUT(r.reportColumns, was.reportColumns, now.reportColumns);
    TV_PUT(r.colourBanding, was.colourBanding, now.colourBanding);
    TV_PUT(r.reportBanding, was.reportBanding, now.reportBanding);
    TV_PUT(r.hideStartFolder, was.hideStartFolder, now.hideStartFolder);
    TV_PUT(r.reportBoxes, was.reportBoxes, now.reportBoxes);
    if (was.defaultFonts != now.defaultFonts) {
        // The block keeps a second copy of this flag.
        r.defaultFonts = now.defaultFonts;
        r.defaultFontsCopy = now.defaultFonts;
    }
    TV_PUT(r.fontOption3, was.fontOption3, now.fontOption3);
    TV_PUT(r.valueLineSpacing, was.valueLineSpacing, now.valueLineSpacing);
    TV_PUT(r.marginLeft, was.marginLeft, now.marginLeft);
    TV_PUT(r.marginTop, was.marginTop, now.marginTop);
    TV_PUT(r.marginRight, was.marginRight, now.marginRight);
    TV_PUT(r.marginBottom, was.marginBottom, now.marginBottom);
    TV_PUT(r.printOrientation, was.printOrientation, now.printOrientation);
}

// Copies every non-event block of the scenario, for EncodePlan to start from.
StoredBlocks BlocksOf(const Scenario& s)
{
    return StoredBlocks{s.initial, s.accounts, s.groups, s.titles, s.slots, s.fonts, s.settings, s.budgets};
}

// The record of an account position past the count, as a new scenario has it.
tv::Account BlankAccount(int position)
{
    // A zeroed record whose access-order text is a single space and whose slot equals its
    // position.
    tv::Account a{};
    SetText(a.accessOrderText, " ");
    a.slot = static_cast<std::uint16_t>(position);
    return a;
}

} // namespace

// The raw record is kept with the event, so EncodeEvent can later change only the fields that were
// edited.
Event DecodeEvent(const ScenarioEvent& r)
{
    Event e;
    e.description = GetText(r.description);
    e.startAge = r.startAge;
    e.endAge = r.endAge;
    e.detail = DecodeDetail(r);
    Access::set(e.stored, r);
    return e;
}

// base supplies every field the typed event does not model. "was" is decoded from that same base,
// so only real edits are written.
ScenarioEvent EncodeEvent(const Event& e, const ScenarioEvent& base)
{
    ScenarioEvent r = base;
    Event was = DecodeEvent(r);
    if (was.detail.index() != e.detail.index()) {
        // Another kind: its fields mean other things, so it starts from a cleared record.
        r = FreshRecord(e.detail);
        was = DecodeEvent(r);
    }
    PutText(r.description, was.description, e.description);
    TV_PUT(r.startAge, was.startAge, e.startAge);
    TV_PUT(r.endAge, was.endAge, e.endAge);
    std::visit(
        [&](const auto& now) {
            using T = std::decay_t<decltype(now)>;
            // std::get cannot fail here, because the check above makes "was" hold the same
            // alternative as e.detail. That holds only while FreshRecord builds records that
            // DecodeDetail reads back as the same alternative.
            PutDetail(r, std::get<T>(was.detail), now);
        },
        e.detail);
    return r;
}

ScenarioEvent EncodeEvent(const Event& e)
{
    const auto& kept = Access::get(e.stored);
    // An event with no kept record starts from a fresh record of its kind.
    return EncodeEvent(e, kept ? *kept : FreshRecord(e.detail));
}

Plan DecodePlan(const Scenario& s)
{
    Plan p;
    p.initial = DecodeInitial(s.initial);
    // Decoding uses the scenario's account count; EncodePlan compares against the same count.
    const int accounts = s.accountCount();
    for (int i = 0; i < accounts; ++i) {
        Account a = DecodeAccount(s.account(i), s.slots);
        // Notes are read only for accounts whose slot is in range.
        if (s.account(i).slot < MaxAccounts) a.note = AccountNote(s, s.account(i));
        Access::set(a.stored, StoredAccount{s.account(i)});
        p.accounts.push_back(std::move(a));
    }
    // A stored event count outside 0 to MaxEvents is clamped.
    const int events = std::clamp(s.eventCount, 0, MaxEvents);
    for (int i = 0; i < events; ++i) {
        p.events.push_back(DecodeEvent(s.events[i]));
        // Event ids come from a parallel array at the same index.
        p.events.back().id = s.eventIds[static_cast<std::size_t>(i)];
    }
    for (int g = 0; g < GroupCount; ++g)
        p.groups[g] = Group{GetText(s.groups.groupName[g]), s.groups.groupRandomMin[g], s.groups.groupRandomMax[g]};
    for (int b = 0; b < BudgetCount; ++b) p.budgets[b] = DecodeBudget(s.budgets[b]);
    p.rmd = DecodeRmd(s.slots, s.accounts.tail);
    p.assetAllocation = AssetAllocation{static_cast<AllocationMethod>(s.accounts.tail.assetAllocMethod),
                                        s.accounts.tail.assetAllocMinimum, s.accounts.tail.assetAllocStartAge};
    for (int t = 0; t < 3; ++t) p.titles[t] = ReportTitle{GetText(s.titles.reportTitle[t]), s.titles.useTitle[t] != 0};
    for (int f = 0; f < 3; ++f) p.fonts[f] = DecodeFont(s.fonts[f]);
    p.settings = DecodeSettings(s.settings);
    p.nextAccountId = s.accounts.tail.nextAccountId;
    // Keeps the blocks so EncodePlan can write over the exact bytes this plan came from.
    Access::set(p.stored, BlocksOf(s));
    return p;
}

Scenario EncodePlan(const Plan& p)
{
    Scenario s;
    // Starts from new-scenario defaults. Kept blocks then replace them; events are rebuilt below
    // from each event's own kept record.
    NewScenario(s);
    s.fileName = FallbackScenarioName;
    if (const auto& kept = Access::get(p.stored)) {
        const StoredBlocks& b = *kept;
        s.initial = b.initial;
        s.accounts = b.accounts;
        s.groups = b.groups;
        s.titles = b.titles;
        s.slots = b.slots;
        s.fonts = b.fonts;
        s.settings = b.settings;
        s.budgets = b.budgets;
    }
    // What the blocks said before this plan's values are written over them.
    const Plan was = DecodePlan(s);

    PutInitial(s.initial, was.initial, p.initial);

    // Accounts: each keeps its record (and so its slot); a new one takes a slot no other uses.
    const int keptCount = s.accountCount();
    // Accounts past MaxAccounts are not stored.
    const int n = static_cast<int>(std::min<std::size_t>(p.accounts.size(), MaxAccounts));
    bool taken[MaxAccounts] = {};
    std::vector<tv::Account> records(static_cast<std::size_t>(n));
    std::vector<bool> fresh(static_cast<std::size_t>(n), true);
    // First pass: every kept in-range slot is reserved before any new account is placed.
    for (int i = 0; i < n; ++i) {
        // A kept slot stays, even one two records share (RepairSlots mends that when a file is read).
        const auto& kept = Access::get(p.accounts[i].stored);
        if (!kept || kept->record.slot >= MaxAccounts) continue;
        records[i] = kept->record;
        taken[kept->record.slot] = true;
        fresh[i] = false;
    }
    for (int i = 0; i < n; ++i) {
        if (!fresh[i]) continue;
        // A new account prefers the slot equal to its position, otherwise the lowest free one. For
        // example, with slots 0 and 1 kept, a new account at position 0 gets slot 2. Fewer than n
        // slots are taken at that point, so a free slot is always found.
        int slot = i;
        if (taken[slot])
            for (slot = 0; slot < MaxAccounts && taken[slot]; ++slot) {
            }
        const auto& kept = Access::get(p.accounts[i].stored);
        // A kept record with an out-of-range slot is reused as it is, apart from its new slot.
        records[i] = kept ? kept->record : BlankAccount(i);
        records[i].slot = static_cast<std::uint16_t>(slot);
        taken[slot] = true;
    }
    for (int i = 0; i < n; ++i) {
        tv::Account r = records[i];
        // Compared with what the record says, so a new account on a blank record gets every value.
        const Account before = DecodeAccount(r, s.slots);
        PutAccount(r, s.slots, before, p.accounts[i]);
        // The note follows the account's slot, so it is written after PutAccount settles the
        // record.
        if (r.slot < MaxAccounts) AccountNote(s, r) = p.accounts[i].note;
        s.accounts.accounts[i] = r;
    }
    // Positions left over from a longer kept list get blank records.
    for (int i = n; i < keptCount; ++i) s.accounts.accounts[i] = BlankAccount(i);
    // A stored count outside 0..50 that still gives this many accounts stays as it was.
    if (s.accountCount() != n) s.accounts.count = static_cast<std::int16_t>(n);
    TV_PUT(s.accounts.tail.nextAccountId, was.nextAccountId, p.nextAccountId);

    const int events = static_cast<int>(std::min<std::size_t>(p.events.size(), MaxEvents));
    for (int i = 0; i < events; ++i) {
        const Event& e = p.events[i];
        const auto& kept = Access::get(e.stored);
        // Each event writes over its kept record, or over a fresh one of its kind when it has
        // none.
        s.events[i] = EncodeEvent(e, kept ? *kept : FreshRecord(e.detail));
        s.eventIds[static_cast<std::size_t>(i)] = e.id;
    }
    s.eventCount = events;
    // The initial block keeps its own copy of the event count, written only when it differs.
    if (s.initial.eventCount != events) s.initial.eventCount = static_cast<std::int16_t>(events);

    for (int g = 0; g < GroupCount; ++g) {
        PutText(s.groups.groupName[g], was.groups[g].name, p.groups[g].name);
        TV_PUT(s.groups.groupRandomMin[g], was.groups[g].randomMinPercent, p.groups[g].randomMinPercent);
        TV_PUT(s.groups.groupRandomMax[g], was.groups[g].randomMaxPercent, p.groups[g].randomMaxPercent);
    }
    for (int b = 0; b < BudgetCount; ++b) PutBudget(s.budgets[b], was.budgets[b], p.budgets[b]);
    // RMD settings span the slot block and the account-table tail.
    PutRmd(s.slots, s.accounts.tail, was.rmd, p.rmd);
    TV_PUT(s.accounts.tail.assetAllocMethod, was.assetAllocation.method, p.assetAllocation.method);
    TV_PUT(s.accounts.tail.assetAllocMinimum, was.assetAllocation.minimum, p.assetAllocation.minimum);
    TV_PUT(s.accounts.tail.assetAllocStartAge, was.assetAllocation.startAge, p.assetAllocation.startAge);
    for (int t = 0; t < 3; ++t) {
        PutText(s.titles.reportTitle[t], was.titles[t].text, p.titles[t].text);
        TV_PUT(s.titles.useTitle[t], was.titles[t].use, p.titles[t].use);
    }
    for (int f = 0; f < 3; ++f) PutFont(s.fonts[f], was.fonts[f], p.fonts[f]);
    PutSettings(s.settings, was.settings, p.settings);
    return s;
}

// With nothing kept, EncodePlan starts from new-scenario blocks and fresh records, and compares
// every value with what those hold.
Plan WithoutKeptRecords(Plan p)
{
    Access::clear(p.stored);
    for (Account& a : p.accounts) Access::clear(a.stored);
    for (Event& e : p.events) Access::clear(e.stored);
    return p;
}

int StoredSlot(const Account& a)
{
    const auto& kept = Access::get(a.stored);
    // Returns -1 for an account with no kept record.
    return kept ? kept->record.slot : -1;
}

void PlaceInSlot(Account& a, int slot)
{
    // A blank kept record at this slot makes EncodePlan reserve the slot in its first pass when it
    // is in range. PutAccount then writes every value, since it compares with the blank record.
    Access::set(a.stored, StoredAccount{BlankAccount(slot)});
}

Plan NewPlan()
{
    Scenario s;
    NewScenario(s);
    // Kept records are dropped, so the new plan encodes from defaults rather than from this
    // decoded scenario.
    return WithoutKeptRecords(DecodePlan(s));
}

const Account* FindAccount(const Plan& p, AccountId id)
{
    // Returns the first account with the id. The pointer points into p.accounts and holds only
    // while that vector is unchanged.
    for (const Account& a : p.accounts)
        if (a.id == id) return &a;
    return nullptr;
}

} // namespace tv::plan
