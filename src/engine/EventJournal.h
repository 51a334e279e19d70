// The journal lines of the events' yearly steps, one call for each thing an event does. A line
// is formatted only when the journal keeps it.
#pragma once

#include "model/Records.h"

#include <string>
#include <string_view>

namespace tv {

struct Engine;
struct RunAccount;

struct EventJournal {
    Engine& e;

    // Rate changes.
    void rateChanges(int index, const char* desc);
    void newRate(int index, const std::string& what, float rate);
    // Deposits, and loans paid into an account.
    void deposit(int index, const char* desc, float amount, const RunAccount* to);
    void taxedDeposit(int index, const char* desc, float amount, const RunAccount* to, float tax);
    void loanDeposit(int index, const char* desc, float amount, const RunAccount* to);
    void loanTransfer(int index, const char* desc, float amount, const RunAccount* to);
    // Loans, mortgages and cards paid.
    void downPayment(int index, const char* desc, float amount);
    void downPaymentToEquity(int index, const char* desc, float amount);
    void closingCosts(int index, const char* desc, float amount);
    void monthlyPayments(int index, const char* desc, float paid, float principal, float interest);
    void propertyTaxes(int index, float tax);
    void cardPayments(int index, const char* desc, float paid);
    void cardPaidOff(int index, const char* desc, float balance);
    void loanPaidOff(int index, const char* desc, float payoff, bool mortgage);
    void loanTotals(int index, float principal, float interest);
    // Sales of property.
    void propertySold(int index, const char* desc, float value, float expenses);
    void holdingSold(int index, const char* desc, float value, bool asset);
    void proceedsDeposited(int index, float proceeds, const RunAccount* to);
    void paidOffAtSale(int index, float unpaid, bool mortgage);
    // Withdrawals and budgets.
    void withdrawal(int index, const char* desc, float amount, bool budget);
    void budgetTracking(int index);
    void budgetItem(int index, std::string_view name, float amount);
    // Transfers.
    void transfer(int index, const std::string& desc, float moved, const RunAccount& from, const RunAccount& to);
    void transferShort(int index, const std::string& desc, const RunAccount& from, float shortfall);
    // Required minimum distributions.
    void distributionStartProblem(int index, int table, int age, int start);
    void distributionEndProblem(int index, int table, int age, int start);
    void lifeExpectancyProblem(int index, int table, int age);
    void distributionDepleted(int index, const std::string& description, int table);
    void distribution(int index, const std::string& description, int table, float amount, const RunAccount* to);
    // Money taken from the accounts.
    void takenFrom(int code, float amount, const RunAccount& from);
    void withdrawalAccountDepleted(int index, const RunAccount& a, float left);
    void savingsDepleted(int code, float amount, const RunAccount& charged);
};

} // namespace tv
