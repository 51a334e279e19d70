// The events of a plan, one type per kind with its fields named by their role. Money is in
// dollars, rates in percent (9.0 is 9 %), ages in years, all as the stored 32-bit floats.
// Accounts are named by their id; an empty AccountRef is "no account".
#pragma once

#include "model/PlanKept.h"
#include "model/Scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tv::plan {

using AccountId = std::uint16_t;
using AccountRef = std::optional<AccountId>;

// How a flow's yearly amount changes: by a fixed rate, by the year's inflation, or not at all.
struct Growth {
    float applyRatePercent = 0; // yearly change of the amount, %
    bool inflate = false;       // raise the amount by the year's inflation
    bool oneTime = false;       // happens once, at the start age
    friend bool operator==(const Growth&, const Growth&) = default;
};

// Income or a deposit into an account.
struct Deposit {
    float amount = 0;
    AccountRef account;
    bool taxed = false; // income taxed at the year's rate before it reaches the account
    Growth growth;
    friend bool operator==(const Deposit&, const Deposit&) = default;
};

// Money taken out; from one account, or by the accounts' access order when none is named.
struct Withdrawal {
    float amount = 0;
    AccountRef account;
    bool smart = false;      // reduced in a year of shortfall, down to smartMinimum
    float smartMinimum = 0;
    Growth growth;
    friend bool operator==(const Withdrawal&, const Withdrawal&) = default;
};

// A budget's yearly total withdrawn; the ages and the description follow the budget.
struct BudgetWithdrawal {
    int budget = 1; // 1..5
    float amount = 0;
    AccountRef account;
    friend bool operator==(const BudgetWithdrawal&, const BudgetWithdrawal&) = default;
};

struct Transfer {
    float amount = 0;
    AccountRef from;
    AccountRef to;
    bool allFunds = false; // move everything in `from` at the start age
    Growth growth;
    friend bool operator==(const Transfer&, const Transfer&) = default;
};

// New tax and inflation rates from the start age, and optionally a new rate for one account.
struct RateChange {
    float taxPercent = 0;
    float inflationPercent = 0;
    AccountRef account;
    float accountRatePercent = 0;
    friend bool operator==(const RateChange&, const RateChange&) = default;
};

struct Loan {
    float amount = 0;
    float downPayment = 0;
    float ratePercent = 0;
    int years = 0;
    float monthlyPayment = 0;             // on amount - downPayment
    float saleAge = 0;                    // age the thing bought is sold; 0 never
    AccountRef depositAccount;            // account the loan is paid into
    float depositAccountRatePercent = 0;  // that account's rate when the loan was entered
    AccountRef paymentAccount;
    friend bool operator==(const Loan&, const Loan&) = default;
};

// Credit-card debt; the event's description is the card company.
struct CreditCard {
    float balance = 0;
    float ratePercent = 0;
    float monthlyPayment = 0;
    float monthlyCharges = 0;
    float payoffMonths = 0;  // worked out by the card dialog
    float payoffYears = 0;   // the same in years
    float totalInterest = 0; // worked out by the card dialog
    AccountRef paymentAccount;
    friend bool operator==(const CreditCard&, const CreditCard&) = default;
};

enum class AcceleratedStart : std::uint16_t {
    None = 0,
    AtMortgageStart = 1,
    AtPlanStart = 2,
};

struct Mortgage {
    float price = 0;
    float downPayment = 0; // or equity
    float ratePercent = 0;
    int years = 0;
    float monthlyPayment = 0; // on price - downPayment
    float appreciationPercent = 0;
    float saleAge = 0; // 0 never
    float propertyTax = 0;
    bool inflatePropertyTax = false;
    float closingCosts = 0;
    float sellingExpensesPercent = 0;
    bool keepDownPayment = false; // the down payment is not withdrawn from the accounts
    AcceleratedStart accelerated = AcceleratedStart::None;
    float acceleratedPayment = 0; // added to each monthly payment
    AccountRef paymentAccount;
    friend bool operator==(const Mortgage&, const Mortgage&) = default;
};

// Yearly withdrawals from the accounts taking part in the asset allocation, from the start age;
// the method is the plan's AssetAllocation.
struct AssetAllocationWithdrawal {
    float minimum = 0;
    friend bool operator==(const AssetAllocationWithdrawal&, const AssetAllocationWithdrawal&) = default;
};

// A budget withdrawal of the older form, read from old files and never made anew.
struct OldBudgetWithdrawal {
    float amount = 0;
    friend bool operator==(const OldBudgetWithdrawal&, const OldBudgetWithdrawal&) = default;
};

// Required minimum distributions by one of the three tables, from the table's start age.
struct RequiredDistributions {
    int table = 1; // 1..3
    friend bool operator==(const RequiredDistributions&, const RequiredDistributions&) = default;
};

// A record of a kind this program does not make (an empty record, or a damaged one).
struct OtherEvent {
    std::int16_t kind = EventEmpty;
    friend bool operator==(const OtherEvent&, const OtherEvent&) = default;
};

using EventDetail = std::variant<Deposit, Withdrawal, BudgetWithdrawal, Transfer, RateChange, Loan, CreditCard,
                                 Mortgage, AssetAllocationWithdrawal, OldBudgetWithdrawal, RequiredDistributions,
                                 OtherEvent>;

struct Event {
    EventId id = NoEventId;  // stays with the event while the program runs; never stored
    std::string description; // Windows-1252, as stored
    float startAge = 0;
    float endAge = 0; // the last year; the payoff age of loans, cards and mortgages
    EventDetail detail;
    Kept<ScenarioEvent> stored;
    friend bool operator==(const Event&, const Event&) = default;
};

} // namespace tv::plan
