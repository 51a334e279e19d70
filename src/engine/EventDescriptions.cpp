#include "engine/EventDescriptions.h"

#include "engine/MoneyText.h"
#include "model/Birthday.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tv {

namespace {

const char* const Indent = "        ";

double D(float x) { return static_cast<double>(x); }

// A rate or age printed with "%5.2f" and trimmed: 9 -> "9.00".
std::string Trimmed(float x) { return TrimNumber(Format("%5.2f", D(x))); }

// The start age as it opens every header line.
std::string HeaderAge(float age) { return Format("%5.1f", D(age)); }

// Whole years of an age, safe for any float a file may hold.
int WholeYears(float age)
{
    if (std::isnan(age)) return 0;
    return static_cast<int>(std::clamp(age, -999999.0f, 999999.0f));
}

// The name of the account with this id; empty when none has it. NoAccount never names one, even
// if a damaged table holds an account with that id.
std::string AccountName(const Scenario& s, std::uint16_t id)
{
    if (id == NoAccount) return {};
    int i = AccountIndexById(s, id);
    return i < 0 ? std::string() : GetText(s.account(i).name);
}

// An account field names a chosen account only when it reads as a non-negative id and its mark
// field carries AccountChosenMark.
bool AccountChosen(std::uint16_t id, std::uint16_t mark)
{
    return static_cast<std::int16_t>(id) >= 0 && mark == AccountChosenMark;
}

int EventCount(const Scenario& s) { return std::clamp(s.eventCount, 0, EventTableSize); }

// Collects the lines of one event; the row of the first line becomes the event's listLine.
class EventLines {
public:
    EventLines(ScenarioEvent& e, int index, const DescriptionSink& sink) : e_(e), index_(index), sink_(sink) {}

    void add(const std::string& text)
    {
        int row = sink_ ? sink_(text, index_) : 0;
        if (first_) e_.listLine = static_cast<std::uint16_t>(row);
        first_ = false;
    }

private:
    ScenarioEvent& e_;
    int index_;
    const DescriptionSink& sink_;
    bool first_ = true;
};

// " until age 90.00." for a recurring amount, "." for a one-time one.
std::string Until(const ScenarioEvent& e)
{
    return e.oneTime ? std::string(".") : " until age " + Trimmed(e.endAge) + ".";
}

void DescribeOldBudget(const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " Budget - " + name + " - " + Money11(e.amount) + " will be withdrawn until age " +
            Trimmed(e.endAge) + ".");
    out.add(std::string(Indent) +
            "This withdrawal will be adjusted each year by the individual budget item's inflation rate.");
}

void DescribeRmd(Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name);
    std::uint16_t method = s.accounts.tail.rmdMethod;
    const char* how = "in account order.";
    if (method == 1) how = "in proportional amounts.";
    else if (method == 2) how = "in equal amounts.";
    else s.accounts.tail.rmdMethod = 3;
    out.add(std::string(Indent) + "The funds will be transferred from the selected accounts " + how);
    out.add(std::string(Indent) + "The funds will be transferred each year to the " +
            AccountName(s, static_cast<std::uint16_t>(s.slots.rmdToAccount)) + " account. ");
}

void DescribeRateChange(const Scenario& s, int index, const ScenarioEvent& e, const std::string& name,
                        EventLines& out)
{
    float previousTax = s.initial.taxRate;
    float previousInflation = s.initial.inflationRate;
    for (int j = index - 1; j >= 0; --j) {
        if (s.events[j].kind == EventRateChange) {
            previousTax = s.events[j].amount;
            previousInflation = s.events[j].secondAmount;
            break;
        }
    }
    std::string tax = e.amount != previousTax ? " Tax=" + Trimmed(e.amount) + "%" : std::string();
    std::string inflation =
        e.secondAmount != previousInflation ? " Inf.=" + Trimmed(e.secondAmount) + "% " : std::string();
    std::string account = e.account < NoAccount ? AccountName(s, e.account) + "=" + Trimmed(e.rate) + "%" : std::string();
    out.add(HeaderAge(e.startAge) + " " + name + " - Rate Change: " + tax + " " + inflation + " " + account);
}

void DescribeDeposit(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    std::string middle = e.oneTime ? " " : "/yr. ";
    middle += e.otherAccount ? "before taxes to " : "after taxes to ";
    middle += AccountName(s, e.account);
    out.add(HeaderAge(e.startAge) + " " + name + " - Deposit " + Money11(e.amount) + middle + Until(e));
    if (!e.oneTime && e.applyRate != 0)
        out.add(RateText(std::string(Indent) + "This deposit will be adjusted each year by ", e.applyRate));
    if (!e.oneTime && e.applyInflation)
        out.add(std::string(Indent) + "This deposit will be adjusted each year by the current inflation rate.");
}

void DescribeLoan(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(e.amount) + " " + Money13(e.secondAmount) +
            " down at " + Trimmed(e.rate) + "% for " + Format("%2d", e.years) + " yrs. " + Money11(e.payment) +
            "/Month.");
    out.add(std::string(Indent) + "Loan amount deposited to " + AccountName(s, e.account));
    if (AccountChosen(e.paymentAccount, e.paymentAccountMark))
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + AccountName(s, e.paymentAccount) +
                " account.");
    if (e.endAge > e.startAge) out.add(Format("%sPaying loan off at age %5.2f.", Indent, D(e.endAge)));
    float sellAge = e.applyRate;
    int target = e.account == NoAccount ? -1 : AccountIndexById(s, e.account);
    if (target >= 0 && s.account(target).kind == KindAsset && sellAge <= s.initial.endAge && sellAge > e.startAge &&
        sellAge > 0)
        out.add(Format("%sSelling asset at age %5.2f.", Indent, D(sellAge)));
}

void DescribeCreditCard(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name + " - Paying off " + Money11(e.amount) + " credit card debt with " +
            Money11(e.payment) + "/month.");
    if (e.thirdAmount > 0)
        out.add(std::string(Indent) + "Additional purchases of " + Money11(e.thirdAmount) + "/month added to debt.");
    if (AccountChosen(e.account, e.years))
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + AccountName(s, e.account) +
                " account.");
    if (e.startAge + e.secondRate >= e.endAge)
        out.add(std::string(Indent) + "Paying off " + name + Format(" at age %5.2f.", D(e.endAge)));
}

void DescribeMortgage(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    std::string years = TrimNumber(Format("%2d", e.years));
    std::string terms = " at " + Trimmed(e.rate) + "% for " + years + " yrs. " + Money13(e.payment) + "/Month.";
    if (e.account != 0) {
        out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(e.amount - e.secondAmount) + terms);
        out.add(std::string(Indent) + Money11(e.secondAmount) + " to equity -- no withdrawal.");
    } else {
        out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(e.amount) + " " + Money11(e.secondAmount) +
                " down" + terms);
    }
    if (e.option == 2)
        out.add(std::string(Indent) + "An additional " + Money11(e.acceleratedPayment) +
                Format("/Month will be applied to the principal starting at age %3d.", WholeYears(s.initial.startAge)));
    if (e.option == 1)
        out.add(std::string(Indent) + "An Additional " + Money11(e.acceleratedPayment) +
                "/Month is applied to the principal.");
    out.add(RateText(std::string(Indent) + "Appreciation rate = ", e.secondRate) + ".");
    if (e.thirdAmount > 0) out.add(Format("%sProperty Taxes = %-11.2f", Indent, D(e.thirdAmount)));
    if (e.closingCosts > 0) out.add(Format("%sClosing Costs = %-11.2f", Indent, D(e.closingCosts)));
    float sellAge = e.applyRate;
    if (e.endAge > e.startAge && static_cast<float>(e.years) + e.startAge >= e.endAge && e.endAge <= sellAge)
        out.add(Format("%sPaying off property at age %5.2f.", Indent, D(e.endAge)));
    if (AccountChosen(e.paymentAccount, e.paymentAccountMark))
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + AccountName(s, e.paymentAccount) +
                " account.");
    if (sellAge <= s.initial.endAge && sellAge > e.startAge && sellAge > 0) {
        out.add(Format("%sSelling property at age %5.2f.", Indent, D(sellAge)));
        out.add(RateText(std::string(Indent) + "Selling expenses will be ", e.sellingExpenses) +
                " of the selling price.");
    }
}

void DescribeTransfer(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    std::string from = AccountName(s, e.otherAccount);
    std::string to = AccountName(s, e.account);
    if (e.allFunds) {
        out.add(HeaderAge(e.startAge) + " " + name + " - All of the funds from " + from + " will be transferred to " +
                to + ".");
        return;
    }
    std::string amount = Money11(e.amount) + (e.oneTime ? "" : "/yr.");
    std::string until = e.oneTime ? std::string(".") : Format(" until age %5.2f.", D(e.endAge));
    out.add(HeaderAge(e.startAge) + " " + name + " - Transfer " + amount + " from " + from + " to " + to + until);
    if (!e.oneTime && e.applyRate != 0)
        out.add(RateText(std::string(Indent) + "This transfer will be adjusted each year by ", e.applyRate));
    if (!e.oneTime && e.applyInflation)
        out.add(std::string(Indent) + "This transfer will be adjusted each year by the current inflation rate.");
}

void DescribeWithdrawal(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    std::string amount = Money11(e.amount) + (e.otherAccount ? "(Smart value in effect)" : "");
    std::string per = e.oneTime ? "" : "/yr.";
    std::string budget = e.option == 1 ? " Budget -" : "";
    out.add(HeaderAge(e.startAge) + budget + " " + name + " - Withdraw " + amount + per + Until(e));
    if (!e.oneTime && e.applyRate != 0)
        out.add(RateText(std::string(Indent) + "This withdrawal will be adjusted each year by ", e.applyRate));
    if (!e.oneTime && e.applyInflation)
        out.add(std::string(Indent) + "This withdrawal will be adjusted each year by the current inflation rate.");
    if (AccountChosen(e.account, e.years))
        out.add(std::string(Indent) + "The funds will be withdrawn from the " + AccountName(s, e.account) +
                " account.");
}

void DescribeAssetAllocation(const Scenario& s, const ScenarioEvent& e, const std::string& name, EventLines& out)
{
    std::uint16_t method = s.accounts.tail.assetAllocMethod;
    if (method != 1 && method != 2) return;
    out.add(HeaderAge(e.startAge) + " " + name);
    out.add(std::string(Indent) + "Withdrawals over " + Money11(e.amount) +
            " will be withdrawn each year from the selected accounts " +
            (method == 1 ? "in proportional amounts." : "in equal amounts."));
}

void DescribeEvent(Scenario& s, int index, const DescriptionSink& sink)
{
    ScenarioEvent& e = s.events[index];
    EventLines out(e, index, sink);
    std::string name = GetText(e.description);
    switch (e.kind) {
    case EventOldBudget: DescribeOldBudget(e, name, out); break;
    case EventRmd: DescribeRmd(s, e, name, out); break;
    case EventRateChange: DescribeRateChange(s, index, e, name, out); break;
    case EventDeposit: DescribeDeposit(s, e, name, out); break;
    case EventLoan:
        if (e.applyInflation == CreditCardMark) DescribeCreditCard(s, e, name, out);
        else DescribeLoan(s, e, name, out);
        break;
    case EventMortgage: DescribeMortgage(s, e, name, out); break;
    case EventTransfer: DescribeTransfer(s, e, name, out); break;
    case EventWithdrawal: DescribeWithdrawal(s, e, name, out); break;
    case EventAssetAllocation: DescribeAssetAllocation(s, e, name, out); break;
    default: break; // empty records and unknown kinds have no text
    }
}

// Bubble sort of the used events: n - 1 passes over neighbouring pairs, swapping only when the
// first of a pair must follow the second, so equal events keep their order.
template <typename After>
void BubbleSortEvents(Scenario& s, After after)
{
    int n = EventCount(s);
    for (int pass = 0; pass < n - 1; ++pass)
        for (int i = 0; i < n - 1; ++i)
            if (after(s.events[i], s.events[i + 1])) SwapEvents(s, i, i + 1);
}

std::string AgeAndNameKey(const ScenarioEvent& e) { return Format("%3d", WholeYears(e.startAge)) + GetText(e.description); }

} // namespace

DescriptionSink ListDescriptionSink(std::vector<DescriptionRow>& rows)
{
    rows.clear();
    return [&rows](const std::string& text, int event) {
        rows.push_back({text, event});
        return static_cast<int>(rows.size()) - 1;
    };
}

DescriptionSink StreamDescriptionSink(std::ostream& out)
{
    return [&out](const std::string& text, int) {
        out << text << '\n';
        return 0;
    };
}

void DescribeEvents(Scenario& s, const DescriptionSink& sink)
{
    SortEventsByAge(s);
    for (ScenarioEvent& e : s.events) e.listLine = NotListed;
    int n = EventCount(s);
    if (n == 0) return;
    std::string initial = HeaderAge(ShownStartAge(s.initial.startAge)) + " Initial Rates " + " Tax=" + Trimmed(s.initial.taxRate) +
                          "%" + " Inflation=" + Trimmed(s.initial.inflationRate) + "%";
    if (sink) sink(initial, InitialRatesLine);
    for (int i = 0; i < n; ++i) DescribeEvent(s, i, sink);
}

std::vector<DescriptionRow> DescribeEventRows(Scenario& s)
{
    std::vector<DescriptionRow> rows;
    DescribeEvents(s, ListDescriptionSink(rows));
    return rows;
}

void SortEventsByAge(Scenario& s)
{
    BubbleSortEvents(s, [](const ScenarioEvent& a, const ScenarioEvent& b) {
        return a.startAge > b.startAge || (a.startAge == b.startAge && a.kind > b.kind);
    });
}

void SortEventsByAgeAndName(Scenario& s)
{
    BubbleSortEvents(s, [](const ScenarioEvent& a, const ScenarioEvent& b) {
        return AgeAndNameKey(a).compare(AgeAndNameKey(b)) > 0;
    });
}

int EventIndexOfRow(const Scenario& s, int row)
{
    if (row <= 0) return -1;
    int found = -1;
    int foundLine = -1;
    for (int i = 0; i < EventCount(s); ++i) {
        int line = s.events[i].listLine;
        if (line == NotListed || line > row) continue;
        if (line > foundLine) {
            found = i;
            foundLine = line;
        }
    }
    return found;
}

} // namespace tv
