// The events' journal lines.
#include "engine/EventJournal.h"

#include "engine/EventSupport.h"
#include "engine/JournalLine.h"
#include "engine/MoneyText.h"

namespace tv {

void EventJournal::rateChanges(int index, const char* desc)
{
    // The header of a rate change. The new rates follow as separate newRate lines under it,
    // written with the same event index.
    if (e.journaling()) e.line(index, "  %s - Rate Changes: ", desc);
}

void EventJournal::newRate(int index, const std::string& what, float rate)
{
    // The label is indented five spaces so each new rate sits under its rateChanges header, and
    // RateText writes the rate after the " = " label.
    if (e.journaling()) e.writeLine(RateText("     " + what + " = ", rate).c_str(), index);
}

void EventJournal::deposit(int index, const char* desc, float amount, const RunAccount* to)
{
    // Checking journaling first means no JournalLine is built at all when the journal does not
    // keep the line.
    if (!e.journaling()) return;
    JournalLine l;
    l << "  " << desc << " - Deposit ";
    // A null account leaves the name empty, so the line ends with " to ".
    l.money(amount) << " to " << (to ? e.nameOf(*to) : std::string_view());
    e.writeLine(l, index);
}

void EventJournal::taxedDeposit(int index, const char* desc, float amount, const RunAccount* to, float tax)
{
    if (!e.journaling()) return;
    JournalLine l;
    l << "  " << desc << " - Deposit ";
    // The tax goes in its own sentence after the account name. Both amounts use the JournalLine
    // money form.
    l.money(amount) << " to " << (to ? e.nameOf(*to) : std::string_view()) << ". ";
    l.money(tax) << " tax deducted from deposit.";
    e.writeLine(l, index);
}

void EventJournal::loanDeposit(int index, const char* desc, float amount, const RunAccount* to)
{
    // Unlike the JournalLine methods, these printf-style lines put amounts through Money11 and the
    // account name through AccountName.
    if (e.journaling()) e.line(index, "  %s - Deposit %s to %s from loan", desc, Money11(amount).c_str(), AccountName(to));
}

void EventJournal::loanTransfer(int index, const char* desc, float amount, const RunAccount* to)
{
    if (e.journaling()) e.line(index, "  %s - Transfer %s to %s from loan", desc, Money11(amount).c_str(), AccountName(to));
}

void EventJournal::downPayment(int index, const char* desc, float amount)
{
    if (e.journaling()) e.line(index, "  %s - Withdraw %s for down payment", desc, Money11(amount).c_str());
}

void EventJournal::downPaymentToEquity(int index, const char* desc, float amount)
{
    if (e.journaling()) e.line(index, "  %s - %s to equity.", desc, Money11(amount).c_str());
}

void EventJournal::closingCosts(int index, const char* desc, float amount)
{
    if (e.journaling()) e.line(index, "  %s - Withdraw %s for closing costs", desc, Money11(amount).c_str());
}

void EventJournal::monthlyPayments(int index, const char* desc, float paid, float principal, float interest)
{
    // Paid, principal and interest all go on one line, each in the money form, so the split of a
    // payment is read beside its total.
    if (!e.journaling()) return;
    JournalLine l;
    l << "  " << desc << " - Withdraw ";
    l.money(paid) << " for monthly payments - principal=";
    l.money(principal) << " interest=";
    l.money(interest);
    e.writeLine(l, index);
}

void EventJournal::propertyTaxes(int index, float tax)
{
    if (!e.journaling()) return;
    JournalLine l;
    l << "  Withdraw ";
    l.money(tax) << " for property taxes";
    e.writeLine(l, index);
}

void EventJournal::cardPayments(int index, const char* desc, float paid)
{
    if (e.journaling()) e.line(index, "  %s - Withdraw %s to pay off credit card.", desc, Money11(paid).c_str());
}

void EventJournal::cardPaidOff(int index, const char* desc, float balance)
{
    // Indented three spaces, one more than the event's other lines.
    if (e.journaling()) e.line(index, "   %s - Paid off credit card with %s", desc, Money11(balance).c_str());
}

void EventJournal::loanPaidOff(int index, const char* desc, float payoff, bool mortgage)
{
    if (!e.journaling()) return;
    // Only the noun differs between the two branches; the indent and the amount form are the same.
    if (mortgage) e.line(index, "   %s - Paid off mortgage with %s", desc, Money11(payoff).c_str());
    else e.line(index, "   %s - Paid off loan with %s", desc, Money11(payoff).c_str());
}

void EventJournal::loanTotals(int index, float principal, float interest)
{
    // The totals are indented four spaces, one deeper than the paid-off line.
    if (e.journaling())
        e.line(index, "    Total Principal=%s Total Interest=%s", Money11(principal).c_str(), Money11(interest).c_str());
}

void EventJournal::propertySold(int index, const char* desc, float value, float expenses)
{
    if (!e.journaling()) return;
    // One sale gives two lines: the price, then the selling expenses indented beneath it.
    e.line(index, "  %s - Sold property for %s", desc, Money11(value).c_str());
    e.line(index, "     Selling expenses = %s", Money11(expenses).c_str());
}

void EventJournal::holdingSold(int index, const char* desc, float value, bool asset)
{
    // `asset` chooses the format string. Both forms take the description and then the value, so
    // the arguments serve either.
    if (e.journaling()) e.line(index, asset ? "  %s - Sold asset for %s" : "  %s - Sold equity for %s", desc, Money11(value).c_str());
}

void EventJournal::proceedsDeposited(int index, float proceeds, const RunAccount* to)
{
    if (!e.journaling()) return;
    // Without an account, the proceeds are named as going to Investment Savings rather than
    // leaving the name empty.
    if (to) e.line(index, "      Deposited %s to %s", Money11(proceeds).c_str(), AccountName(to));
    else e.line(index, "      Deposited %s to Investment Savings", Money11(proceeds).c_str());
}

void EventJournal::paidOffAtSale(int index, float unpaid, bool mortgage)
{
    // Carries no description, unlike loanPaidOff; the mortgage flag only chooses the noun.
    if (e.journaling()) e.line(index, mortgage ? "   Paid off mortgage with %s" : "   Paid off loan with %s", Money11(unpaid).c_str());
}

void EventJournal::withdrawal(int index, const char* desc, float amount, bool budget)
{
    if (!e.journaling()) return;
    JournalLine l;
    // A budget withdrawal gets "Budget - " before the description; otherwise the description
    // follows the two-space indent.
    l << (budget ? "  Budget - " : "  ") << desc << " - Withdraw ";
    l.money(amount);
    e.writeLine(l, index);
}

void EventJournal::budgetTracking(int index)
{
    // The header for the budgetItem lines that follow, each indented further to sit under it.
    if (e.journaling()) e.writeLine("           Tracking budget item(s):", index);
}

void EventJournal::budgetItem(int index, std::string_view name, float amount)
{
    if (!e.journaling()) return;
    JournalLine l;
    l << "                " << name << " - ";
    l.money(amount);
    e.writeLine(l, index);
}

void EventJournal::transfer(int index, const std::string& desc, float moved, const RunAccount& from, const RunAccount& to)
{
    if (!e.journaling()) return;
    JournalLine l;
    // The description and "Transfer" are separated by two spaces, not " - ", and the line ends
    // with a space after the destination name.
    l << "  " << desc.c_str() << "  Transfer ";
    l.money(moved) << " from " << e.nameOf(from) << " to " << e.nameOf(to) << " ";
    e.writeLine(l, index);
}

void EventJournal::transferShort(int index, const std::string& desc, const RunAccount& from, float shortfall)
{
    if (!e.journaling()) return;
    JournalLine l;
    // `shortfall` is the amount that could not be moved because the source account ran out.
    l << "  " << desc.c_str() << " - " << e.nameOf(from) << " depleted ";
    l.money(shortfall) << " not transferred!";
    e.writeLine(l, index);
}

// Each says what is wrong with the table and where to mend it.
void EventJournal::distributionStartProblem(int index, int table, int age, int start)
{
    // The arguments go in as table, start, age to match the format's order. Table 1 starting at 72
    // with age 70 reads "Table 1 starts at age 72, so nothing is distributed at age 70".
    if (e.journaling())
        e.line(index, "  Required Minimum Distribution - Table %d starts at age %d, so nothing is distributed at age %d. "
                      "Check the table's start age in the Required Minimum Distribution Options.",
               table, start, age);
}

void EventJournal::distributionEndProblem(int index, int table, int age, int start)
{
    // The last age with a value is derived as start + RmdTableValues - 1, counting the table's
    // RmdTableValues values from its start age.
    if (e.journaling())
        e.line(index, "  Required Minimum Distribution - Table %d has values up to age %d only; its last value is used "
                      "at age %d. Check the table's start age in the Required Minimum Distribution Options.",
               table, start + RmdTableValues - 1, age);
}

void EventJournal::lifeExpectancyProblem(int index, int table, int age)
{
    // `table` is passed twice: once to name the table and once in the name of the menu item to
    // use.
    if (e.journaling())
        e.line(index, "  Required Minimum Distribution - Table %d has no life expectancy value for age %d. Enter it "
                      "with Edit Table %d Life Expectancy Values in the Required Minimum Distribution Options.",
               table, age, table);
}

void EventJournal::distributionDepleted(int index, const std::string& description, int table)
{
    if (e.journaling())
        e.line(index, "  %s (using RMD Table %d) - selected RMD accounts were depleted.", description.c_str(), table);
}

void EventJournal::distribution(int index, const std::string& description, int table, float amount, const RunAccount* to)
{
    if (!e.journaling()) return;
    JournalLine l;
    l << "  " << description.c_str() << " (using RMD Table ";
    l.number(table) << ") -  ";
    // A null destination leaves the account name empty between "the " and " account.".
    l.money(amount) << " Transferred to the " << (to ? e.nameOf(*to) : std::string_view()) << " account.";
    e.writeLine(l, index);
}

void EventJournal::takenFrom(int code, float amount, const RunAccount& from)
{
    // Needs detailed results as well as journaling. It takes a `code` rather than an event index
    // and passes it to writeLine the same way.
    if (!e.opt.detailedResults || !e.journaling()) return;
    JournalLine l;
    l << "      ";
    l.money(amount) << " from " << e.nameOf(from);
    e.writeLine(l, code);
}

void EventJournal::withdrawalAccountDepleted(int index, const RunAccount& a, float left)
{
    if (!e.journaling()) return;
    JournalLine l;
    l << "      Withdrawal account " << e.nameOf(a) << " depleted ";
    // `left` is the part the withdrawal account could not cover, which is taken from other
    // accounts instead.
    l.money(left) << " withdrawn from other accounts!";
    e.writeLine(l, index);
}

void EventJournal::savingsDepleted(int code, float amount, const RunAccount& charged)
{
    // Like takenFrom, this line is written only when detailed results are on.
    if (!e.opt.detailedResults || !e.journaling()) return;
    JournalLine l;
    l << "      Savings depleted -- ";
    l.money(amount) << " withdrawn from " << e.nameOf(charged) << ".";
    e.writeLine(l, code);
}

} // namespace tv
