/*
 * Checks plan values against the field rules and the paired-field rules, and yields at most one
 * warning message. Each paired check (ages, down payment, smart minimum, transfer accounts, card
 * payment) returns nullopt when the pair is acceptable. CheckPlanRules passes the initial values,
 * the used events, the accounts with their penalty slots and distribution tables, the groups and
 * the budgets through one PlanCheck. The PlanCheck keeps only the first failure and turns every
 * later call into a no-op. CheckAccountRules runs just the account part, and each message names
 * its place, as in "events[2].endAge: …".
 */
#include "model/PlanRules.h"

#include "model/FieldRules.h"
#include "model/Text.h"

#include <cmath>

namespace tv {

std::optional<Message> CheckPlanAges(float startAge, float endAge)
{
    // Written as a negated comparison so that a NaN in either age also fails here, since every
    // comparison with NaN is false.
    if (!(endAge > startAge))
        return Message{"END AGE ERROR", "The End Age must be greater than the Start Age."};
    // Only whole years count: start 60.9 and end 160.2 give 160 − 60 = 100 and fail, while start
    // 60.2 and end 159.9 give 99 and pass.
    if (std::trunc(endAge) - std::trunc(startAge) >= 100)
        return Message{"Age Range Error!", "The age range must be less than 100!"};
    return std::nullopt;
}

std::optional<Message> CheckNotBefore(float startAge, float endAge, const char* startLabel, const char* endLabel,
                                      const char* caption)
{
    // Equal ages pass; an end strictly before the start, or a NaN in either age, returns the
    // message.
    if (endAge >= startAge) return std::nullopt;
    return Message{caption, Format("The %s must not be before the %s.", endLabel, startLabel)};
}

std::optional<Message> CheckDownPayment(float amount, float downPayment, const char* caption)
{
    // A down payment equal to the amount is allowed.
    if (downPayment <= amount) return std::nullopt;
    return Message{caption, "The Down Payment must not be more than the Amount."};
}

std::optional<Message> CheckSmartMinimum(float amount, float minimum)
{
    if (minimum <= amount) return std::nullopt;
    return Message{"AMOUNT ERROR", "The Minimum smart withdrawal must not be more than the Amount."};
}

std::optional<Message> CheckTransferAccounts(unsigned fromAccount, unsigned toAccount)
{
    // Only the account numbers are compared; the same number on both sides fails.
    if (fromAccount != toAccount) return std::nullopt;
    return Message{"Account Warning", "The From Account and the To Account must be different accounts."};
}

std::optional<Message> CheckCardPayment(float balance, float ratePercent, float payment, float purchases)
{
    // The balance falls only while the payment is more than the month's purchases and interest.
    const double owed = static_cast<double>(balance) + purchases;
    // Monthly interest on balance plus purchases, worked in double. Balance 1000, purchases 200
    // and rate 18 give 1200 × 18 × 0.01 / 12 = 18, so the payment must be strictly more than 218.
    const double interest = owed * ratePercent * 0.01 / 12.0;
    if (payment > interest + purchases) return std::nullopt;
    return Message{"AMOUNT ERROR", CardNeverPaidText};
}

namespace {

// Walks a plan, stopping at the first value that breaks a rule.
class PlanCheck {
public:
    // Holds the first failure. Once it is set, every method returns at once, so later values go
    // unchecked and the first message stands.
    std::optional<Message> failure;

    // `place` names the record ("events[2]"); the field rule names the field.
    bool field(const std::string& place, Field f, double value, const char* name = nullptr)
    {
        if (failure) return false;
        // The true result lets callers run a paired rule only after the field itself has passed
        // its own range.
        if (ObeysRule(f, value)) return true;
        const FieldRule& rule = RuleOf(f);
        // A caller's `name` replaces the rule's own field name, so one rule such as RandomRate can
        // serve two fields.
        fail(place + "." + (name ? name : rule.name), RangeText(rule));
        return false;
    }
    bool finite(const std::string& place, const char* name, double value)
    {
        if (failure) return false;
        if (std::isfinite(value)) return true;
        fail(place + "." + name, "This value is not a number.");
        return false;
    }
    void rule(const std::string& place, const std::optional<Message>& broken)
    {
        // Only the paired rule's text is kept; fail gives the message the FILE WARNING caption
        // instead of the rule's own.
        if (!failure && broken) fail(place, broken->text);
    }

private:
    void fail(const std::string& where, const std::string& why)
    {
        failure = Message{"FILE WARNING", where + ": " + why};
    }
};

void CheckEvent(PlanCheck& c, const ScenarioEvent& e, const std::string& at)
{
    // A loan with CreditCardMark in applyInflation is a card. Its amount, payment and thirdAmount
    // are then checked as balance, payment and purchases.
    const bool card = e.kind == EventLoan && e.applyInflation == CreditCardMark;
    switch (e.kind) {
    case EventRateChange:
        c.field(at, Field::EventStartAge, e.startAge);
        c.field(at, Field::RateChangeTaxRate, e.amount);
        c.field(at, Field::RateChangeInflationRate, e.secondAmount);
        c.finite(at, "rate", e.rate);
        break;
    case EventDeposit:
    case EventTransfer:
    case EventWithdrawal: {
        // A withdrawal with option 1 takes its amount from a budget, so its amount only needs to
        // be finite. A transfer with allFunds set skips the amount and rate checks.
        const bool budget = e.kind == EventWithdrawal && e.option == 1;
        const bool allFunds = e.kind == EventTransfer && e.allFunds == 1;
        c.field(at, Field::EventStartAge, e.startAge);
        // One-time events and all-funds transfers only need a finite endAge. Otherwise the
        // ordering rule runs only when endAge is within its own range.
        if (e.oneTime == 1 || allFunds) {
            c.finite(at, "endAge", e.endAge);
        } else if (c.field(at, Field::EventEndAge, e.endAge)) {
            c.rule(at + ".endAge", CheckNotBefore(e.startAge, e.endAge, "Start Age", "End Age", "END AGE ERROR"));
        }
        if (budget) {
            c.finite(at, "amount", e.amount);
        } else if (!allFunds) {
            c.field(at, Field::EventAmount, e.amount);
            c.field(at, Field::ApplyRate, e.applyRate);
        }
        // For a non-budget withdrawal with otherAccount 1, thirdAmount is checked as the smart
        // minimum and must not exceed the amount.
        if (e.kind == EventWithdrawal && !budget && e.otherAccount == 1 && c.field(at, Field::SmartMinimum, e.thirdAmount))
            c.rule(at + ".thirdAmount", CheckSmartMinimum(e.amount, e.thirdAmount));
        // The call passes otherAccount as the from account and account as the to account.
        if (e.kind == EventTransfer) c.rule(at + ".account", CheckTransferAccounts(e.otherAccount, e.account));
        break;
    }
    case EventLoan:
    case EventMortgage:
        c.field(at, Field::EventStartAge, e.startAge);
        // For loans and mortgages, endAge is checked as the payoff age.
        if (c.field(at, Field::PayoffAge, e.endAge))
            c.rule(at + ".endAge", CheckNotBefore(e.startAge, e.endAge, "Start Age", "Payoff Age", "PAYOFF AGE ERROR"));
        c.field(at, Field::LoanRate, e.rate);
        if (card) {
            c.field(at, Field::CardBalance, e.amount);
            c.field(at, Field::CardPayment, e.payment);
            c.field(at, Field::CardPurchases, e.thirdAmount);
            break;
        }
        c.field(at, Field::EventAmount, e.amount);
        if (c.field(at, e.kind == EventLoan ? Field::LoanDownPayment : Field::MortgageDownPayment, e.secondAmount))
            c.rule(at + ".secondAmount", CheckDownPayment(e.amount, e.secondAmount, "DOWN PAYMENT ERROR"));
        c.field(at, Field::LoanYears, e.years);
        // applyRate is checked as the sell age. A value of 0 skips the ordering rule, so only a
        // nonzero sell age must not come before the start.
        if (c.field(at, e.kind == EventLoan ? Field::LoanSellAge : Field::MortgageSellAge, e.applyRate) &&
            e.applyRate != 0.0f)
            c.rule(at + ".applyRate", CheckNotBefore(e.startAge, e.applyRate, "Start Age", "Sell Age", "AGE ERROR"));
        // The payment has no range rule; it only needs to be finite.
        c.finite(at, "payment", e.payment);
        if (e.kind == EventMortgage) {
            c.field(at, Field::PropertyTaxes, e.thirdAmount);
            c.field(at, Field::ClosingCosts, e.closingCosts);
            c.field(at, Field::AppreciationRate, e.secondRate);
            c.field(at, Field::SellingExpenses, e.sellingExpenses);
            c.field(at, Field::AcceleratedPayment, e.acceleratedPayment);
        }
        break;
    case EventAssetAllocation:
        c.field(at, Field::AllocationStartAge, e.startAge);
        c.field(at, Field::AllocationMinimum, e.amount);
        break;
    default:
        // Distribution options and records of older versions: their numbers only need to be
        // numbers.
        c.finite(at, "startAge", e.startAge);
        c.finite(at, "endAge", e.endAge);
        c.finite(at, "amount", e.amount);
        break;
    }
}

// The account records and what the accounts file carries with them: the slots' penalties and
// the distribution tables.
void CheckAccounts(PlanCheck& c, const Scenario& s)
{
    for (int i = 0; i < s.accountCount(); ++i) {
        const Account& a = s.account(i);
        const std::string at = Format("accounts[%d]", i);
        c.field(at, Field::AccountAmount, a.initialAmount);
        c.field(at, Field::AccountRate, a.initialRate);
        c.field(at, Field::RandomRate, a.randomMinRate, "randomMinRate");
        c.field(at, Field::RandomRate, a.randomMaxRate, "randomMaxRate");
        // Penalty entries are looked up only for slots below MaxAccounts; other slots are not
        // indexed.
        if (a.slot < MaxAccounts) {
            // The penalty age is truncated to whole years before its range is checked.
            c.field(at, Field::PenaltyAge, std::trunc(s.slots.penaltyAge[a.slot]));
            c.field(at, Field::PenaltyRate, s.slots.penaltyRate[a.slot]);
        }
    }
    // Every value of each table is checked and reported under a 1-based name, such as
    // "rmd.table1.values".
    for (int t = 0; t < RmdTableCount; ++t)
        for (int v = 0; v < RmdTableValues; ++v)
            c.field(Format("rmd.table%d", t + 1), Field::RmdValue, s.slots.tableValues[t][v],
                    "values");
    // A negative penalty rate means none was entered.
    if (c.finite("rmd", "rmdPenaltyRate", s.slots.rmdPenaltyRate) && s.slots.rmdPenaltyRate >= 0)
        c.field("rmd", Field::RmdPenaltyRate, s.slots.rmdPenaltyRate);
}

} // namespace

std::optional<Message> CheckPlanRules(const Scenario& s)
{
    PlanCheck c;
    const InitialValues& iv = s.initial;
    // The pairing rule runs only when both ages are in range, so an out-of-range age is reported
    // as itself rather than as an ordering error.
    if (c.field("initial", Field::InitialStartAge, iv.startAge, "startAge") &&
        c.field("initial", Field::InitialEndAge, iv.endAge, "endAge"))
        c.rule("initial.endAge", CheckPlanAges(iv.startAge, iv.endAge));
    c.field("initial", Field::InitialInflationRate, iv.inflationRate, "inflationRate");
    c.field("initial", Field::InitialTaxRate, iv.taxRate, "taxRate");
    // A birth month or day of 0 counts as not entered and skips its range check.
    if (iv.birthMonth != 0) c.field("initial", Field::BirthMonth, iv.birthMonth, "birthMonth");
    if (iv.birthDay != 0) c.field("initial", Field::BirthDay, iv.birthDay, "birthDay");

    // Only the used events are walked, and the table size caps the count so a count taken from a
    // file never indexes past the table.
    for (int i = 0; i < s.eventCount && i < EventTableSize; ++i)
        CheckEvent(c, s.events[static_cast<std::size_t>(i)], Format("events[%d]", i));

    CheckAccounts(c, s);
    // Each group's random bounds only need to be finite numbers.
    for (int g = 0; g < GroupCount; ++g) {
        const std::string at = Format("groups[%d]", g);
        c.finite(at, "groupRandomMin", s.groups.groupRandomMin[g]);
        c.finite(at, "groupRandomMax", s.groups.groupRandomMax[g]);
    }
    for (int b = 0; b < BudgetCount; ++b) {
        const Budget& bu = s.budgets[b];
        const std::string at = Format("budgets[%d]", b);
        // Only the items up to itemCount are checked, capped at BudgetItemMax.
        for (int i = 0; i < bu.itemCount && i < BudgetItemMax; ++i) {
            c.field(at, Field::BudgetItemAmount, bu.itemAmount[i], "itemAmount");
            c.field(at, Field::BudgetItemInflation, bu.itemInflation[i], "itemInflation");
        }
    }
    return c.failure;
}

// Runs the account part alone, for an accounts file that brings no events, groups or budgets.
std::optional<Message> CheckAccountRules(const Scenario& s)
{
    PlanCheck c;
    CheckAccounts(c, s);
    return c.failure;
}

} // namespace tv
