/*
 * Turns a plan's events into the text lines of the events list. DescribePlanEvents sends an
 * initial-rates line, then visits each event's detail and calls the Describe overload for its
 * type, which adds lines through an EventLines collector. Every line goes to a DescriptionSink, a
 * callback that returns the row the line landed on: ListDescriptionSink stores lines in a vector
 * and StreamDescriptionSink prints them. DescribeEvents first sorts the scenario by start age and
 * kind, decodes it into a plan and stores each event's first row in listLine, so that
 * EventIndexOfRow can map a selected row back to its event. Amounts are written either as the
 * screen shows money or as plain file figures.
 */
#include "engine/EventDescriptions.h"

#include "engine/MoneyText.h"
#include "model/Birthday.h"
#include "model/PlanCodec.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tv {

namespace {

// Eight spaces that open every line under an event's header line.
const char* const Indent = "        ";

// Widens a float for printf-style %f arguments.
double D(float x) { return static_cast<double>(x); }

// A rate or age printed with "%5.2f" and trimmed: 9 -> "9.00".
std::string Trimmed(float x) { return TrimNumber(Format("%5.2f", D(x))); }

// The start age as it opens every header line.
std::string HeaderAge(float age) { return Format("%5.1f", D(age)); }

// Whole years of an age, safe for any float a file may hold.
int WholeYears(float age)
{
    // NaN becomes 0 and other values are clamped before the cast, since converting an out-of-range
    // float to int is undefined; 1e9 becomes 999999.
    if (std::isnan(age)) return 0;
    return static_cast<int>(std::clamp(age, -999999.0f, 999999.0f));
}

// Keeps a damaged stored count within 0..EventTableSize, so the loops never index past the event
// table.
int EventCount(const Scenario& s) { return std::clamp(s.eventCount, 0, EventTableSize); }

// What the lines of one event are made from: the plan, for account names and settings, and
// the way amounts are written.
struct Describing {
    const plan::Plan& plan;
    DescriptionMoney money;

    // The name of the account; empty for none, or when no account has the id.
    std::string accountName(plan::AccountRef id) const
    {
        // An unset reference gives an empty name, the same as an id that matches no account.
        if (!id) return {};
        const plan::Account* a = plan::FindAccount(plan, *id);
        return a ? a->name : std::string();
    }

    // An amount after a label ("Property Taxes = "): the files keep their plain "%-11.2f"
    // figure, the screen shows money as everywhere else.
    std::string labelled(const char* label, float amount) const
    {
        // Shown uses Money11; otherwise the figure is left-aligned in 11 characters, so 1234.5
        // prints as "1234.50" followed by four spaces.
        if (money == DescriptionMoney::Shown) return std::string(Indent) + label + " = " + Money11(amount);
        return Format("%s%s = %-11.2f", Indent, label, D(amount));
    }
};

// Collects the lines of one event for the sink.
class EventLines {
public:
    EventLines(int index, const DescriptionSink& sink) : index_(index), sink_(sink) {}

    void add(const std::string& text)
    {
        // With no sink the line is dropped and counts as row 0.
        const int row = sink_ ? sink_(text, index_) : 0;
        // Only the first line's row is kept: once firstRow_ holds a value it stays, even when that
        // value is 0.
        if (!firstRow_) firstRow_ = row;
    }

    // The row of the event's first line, if it had one.
    std::optional<int> firstRow() const { return firstRow_; }

private:
    int index_;
    const DescriptionSink& sink_;
    std::optional<int> firstRow_;
};

// " until age 90.00." for a recurring amount, "." for a one-time one.
std::string Until(const plan::Event& e, const plan::Growth& g)
{
    return g.oneTime ? std::string(".") : " until age " + Trimmed(e.endAge) + ".";
}

// The adjustment lines of a recurring amount ("deposit", "transfer", "withdrawal").
void DescribeGrowth(const plan::Growth& g, const char* what, EventLines& out)
{
    // One-time amounts get no adjustment lines; a recurring one may get both the fixed-rate line
    // and the inflation line.
    if (g.oneTime) return;
    if (g.applyRatePercent != 0)
        out.add(RateText(std::string(Indent) + "This " + what + " will be adjusted each year by ", g.applyRatePercent));
    if (g.inflate)
        out.add(std::string(Indent) + "This " + what + " will be adjusted each year by the current inflation rate.");
}

// Old budget withdrawals always add the item-inflation line, since their growth comes from the
// budget items.
void Describe(const Describing&, const plan::Event& e, const plan::OldBudgetWithdrawal& b, const std::string& name,
              EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " Budget - " + name + " - " + Money11(b.amount) + " will be withdrawn until age " +
            Trimmed(e.endAge) + ".");
    out.add(std::string(Indent) +
            "This withdrawal will be adjusted each year by the individual budget item's inflation rate.");
}

void Describe(const Describing& d, const plan::Event& e, const plan::RequiredDistributions&, const std::string& name,
              EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name);
    // Any method other than Proportional or Equal is described as account order.
    const char* how = "in account order.";
    if (d.plan.rmd.method == plan::RmdMethod::Proportional) how = "in proportional amounts.";
    else if (d.plan.rmd.method == plan::RmdMethod::Equal) how = "in equal amounts.";
    out.add(std::string(Indent) + "The funds will be transferred from the selected accounts " + how);
    // An unset or unknown receiving account leaves an empty name in this sentence.
    out.add(std::string(Indent) + "The funds will be transferred each year to the " +
            d.accountName(d.plan.rmd.toAccount) + " account. ");
}

// Each rate is shown only when it differs from the nearest earlier rate change, or from the
// initial rates when none comes before; with initial tax 20, a change to tax 25 with inflation
// unchanged prints only Tax=25.00%.
void DescribeRateChange(const Describing& d, int index, const plan::Event& e, const plan::RateChange& c,
                        const std::string& name, EventLines& out)
{
    float previousTax = d.plan.initial.taxPercent;
    float previousInflation = d.plan.initial.inflationPercent;
    // The earlier change is found by position in p.events, so "earlier" means earlier in the
    // plan's event order.
    for (int j = index - 1; j >= 0; --j) {
        if (const auto* before = std::get_if<plan::RateChange>(&d.plan.events[static_cast<std::size_t>(j)].detail)) {
            previousTax = before->taxPercent;
            previousInflation = before->inflationPercent;
            break;
        }
    }
    std::string tax = c.taxPercent != previousTax ? " Tax=" + Trimmed(c.taxPercent) + "%" : std::string();
    std::string inflation =
        c.inflationPercent != previousInflation ? " Inf.=" + Trimmed(c.inflationPercent) + "% " : std::string();
    // The account rate appears whenever the change names an account, even when its rate is
    // unchanged.
    std::string account =
        c.account ? d.accountName(c.account) + "=" + Trimmed(c.accountRatePercent) + "%" : std::string();
    // Parts left empty still leave their separating spaces in the header.
    out.add(HeaderAge(e.startAge) + " " + name + " - Rate Change: " + tax + " " + inflation + " " + account);
}

void Describe(const Describing& d, const plan::Event& e, const plan::Deposit& x, const std::string& name,
              EventLines& out)
{
    // Recurring deposits read "/yr." and one-time ones a bare space; taxed deposits say "before
    // taxes", since the engine takes the tax out of them.
    std::string middle = x.growth.oneTime ? " " : "/yr. ";
    middle += x.taxed ? "before taxes to " : "after taxes to ";
    middle += d.accountName(x.account);
    out.add(HeaderAge(e.startAge) + " " + name + " - Deposit " + Money11(x.amount) + middle + Until(e, x.growth));
    DescribeGrowth(x.growth, "deposit", out);
}

void Describe(const Describing& d, const plan::Event& e, const plan::Loan& l, const std::string& name,
              EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(l.amount) + " " + Money13(l.downPayment) +
            " down at " + Trimmed(l.ratePercent) + "% for " + Format("%2d", l.years) + " yrs. " +
            Money11(l.monthlyPayment) + "/Month.");
    out.add(std::string(Indent) + "Loan amount deposited to " + d.accountName(l.depositAccount));
    if (l.paymentAccount)
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + d.accountName(l.paymentAccount) +
                " account.");
    // The payoff line appears only when the end age is after the start age.
    if (e.endAge > e.startAge) out.add(Format("%sPaying loan off at age %5.2f.", Indent, D(e.endAge)));
    const float sellAge = l.saleAge;
    // The sale line needs the loan's deposit account to be an Asset account, and a sale age that
    // is positive, after the start and no later than the plan's end age.
    const plan::Account* target = l.depositAccount ? plan::FindAccount(d.plan, *l.depositAccount) : nullptr;
    if (target && target->kind == plan::AccountKind::Asset && sellAge <= d.plan.initial.endAge &&
        sellAge > e.startAge && sellAge > 0)
        out.add(Format("%sSelling asset at age %5.2f.", Indent, D(sellAge)));
}

void Describe(const Describing& d, const plan::Event& e, const plan::CreditCard& c, const std::string& name,
              EventLines& out)
{
    out.add(HeaderAge(e.startAge) + " " + name + " - Paying off " + Money11(c.balance) + " credit card debt with " +
            Money11(c.monthlyPayment) + "/month.");
    if (c.monthlyCharges > 0)
        out.add(std::string(Indent) + "Additional purchases of " + Money11(c.monthlyCharges) + "/month added to debt.");
    if (c.paymentAccount)
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + d.accountName(c.paymentAccount) +
                " account.");
    // For example, a start at 50 with 8 payoff years and an end at 57 gives 58 >= 57, so the
    // payoff line is added.
    if (e.startAge + c.payoffYears >= e.endAge)
        out.add(std::string(Indent) + "Paying off " + name + Format(" at age %5.2f.", D(e.endAge)));
}

void Describe(const Describing& d, const plan::Event& e, const plan::Mortgage& m, const std::string& name,
              EventLines& out)
{
    std::string years = TrimNumber(Format("%2d", m.years));
    std::string terms = " at " + Trimmed(m.ratePercent) + "% for " + years + " yrs. " + Money13(m.monthlyPayment) +
                        "/Month.";
    // With keepDownPayment the header shows only the financed part and a second line sends the
    // down payment to equity; otherwise both the price and the down payment appear in the header.
    if (m.keepDownPayment) {
        out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(m.price - m.downPayment) + terms);
        out.add(std::string(Indent) + Money11(m.downPayment) + " to equity -- no withdrawal.");
    } else {
        out.add(HeaderAge(e.startAge) + " " + name + " - " + Money11(m.price) + " " + Money11(m.downPayment) +
                " down" + terms);
    }
    // This line shows the plan's whole start age in three places, so 62.7 prints as " 62".
    if (m.accelerated == plan::AcceleratedStart::AtPlanStart)
        out.add(std::string(Indent) + "An additional " + Money11(m.acceleratedPayment) +
                Format("/Month will be applied to the principal starting at age %3d.",
                       WholeYears(d.plan.initial.startAge)));
    if (m.accelerated == plan::AcceleratedStart::AtMortgageStart)
        out.add(std::string(Indent) + "An Additional " + Money11(m.acceleratedPayment) +
                "/Month is applied to the principal.");
    out.add(RateText(std::string(Indent) + "Appreciation rate = ", m.appreciationPercent) + ".");
    if (m.propertyTax > 0) out.add(d.labelled("Property Taxes", m.propertyTax));
    if (m.closingCosts > 0) out.add(d.labelled("Closing Costs", m.closingCosts));
    const float sellAge = m.saleAge;
    // This needs an end age after the start, within the term and no later than the sale age: a
    // start at 40 with 30 years, an end at 65 and a sale at 70 qualifies.
    if (e.endAge > e.startAge && static_cast<float>(m.years) + e.startAge >= e.endAge && e.endAge <= sellAge)
        out.add(Format("%sPaying off property at age %5.2f.", Indent, D(e.endAge)));
    if (m.paymentAccount)
        out.add(std::string(Indent) + "The payments will be withdrawn from the " + d.accountName(m.paymentAccount) +
                " account.");
    // The same sale window as for loans, but with no check on any account's kind.
    if (sellAge <= d.plan.initial.endAge && sellAge > e.startAge && sellAge > 0) {
        out.add(Format("%sSelling property at age %5.2f.", Indent, D(sellAge)));
        out.add(RateText(std::string(Indent) + "Selling expenses will be ", m.sellingExpensesPercent) +
                " of the selling price.");
    }
}

void Describe(const Describing& d, const plan::Event& e, const plan::Transfer& x, const std::string& name,
              EventLines& out)
{
    std::string from = d.accountName(x.from);
    std::string to = d.accountName(x.to);
    // An all-funds transfer gets a single line; its amount and growth are not described.
    if (x.allFunds) {
        out.add(HeaderAge(e.startAge) + " " + name + " - All of the funds from " + from + " will be transferred to " +
                to + ".");
        return;
    }
    std::string amount = Money11(x.amount) + (x.growth.oneTime ? "" : "/yr.");
    // The end age is printed untrimmed with %5.2f here, unlike the Until text the other events
    // use.
    std::string until = x.growth.oneTime ? std::string(".") : Format(" until age %5.2f.", D(e.endAge));
    out.add(HeaderAge(e.startAge) + " " + name + " - Transfer " + amount + " from " + from + " to " + to + until);
    DescribeGrowth(x.growth, "transfer", out);
}

// A withdrawal of its own, or a budget's (" Budget -" after the age).
void DescribeWithdrawal(const Describing& d, const plan::Event& e, float amount, bool smart, const plan::Growth& g,
                        plan::AccountRef account, bool budget, const std::string& name, EventLines& out)
{
    // Smart withdrawals get a marker placed right after the amount.
    std::string shown = Money11(amount) + (smart ? "(Smart value in effect)" : "");
    std::string per = g.oneTime ? "" : "/yr.";
    out.add(HeaderAge(e.startAge) + (budget ? " Budget -" : "") + " " + name + " - Withdraw " + shown + per +
            Until(e, g));
    DescribeGrowth(g, "withdrawal", out);
    if (account)
        out.add(std::string(Indent) + "The funds will be withdrawn from the " + d.accountName(account) + " account.");
}

void Describe(const Describing& d, const plan::Event& e, const plan::Withdrawal& w, const std::string& name,
              EventLines& out)
{
    DescribeWithdrawal(d, e, w.amount, w.smart, w.growth, w.account, false, name, out);
}

void Describe(const Describing& d, const plan::Event& e, const plan::BudgetWithdrawal& b, const std::string& name,
              EventLines& out)
{
    // A budget withdrawal is described with a default-constructed Growth in place of a growth of
    // its own, and never as smart.
    DescribeWithdrawal(d, e, b.amount, false, plan::Growth{}, b.account, true, name, out);
}

void Describe(const Describing& d, const plan::Event& e, const plan::AssetAllocationWithdrawal& a,
              const std::string& name, EventLines& out)
{
    const plan::AllocationMethod method = d.plan.assetAllocation.method;
    // Other allocation methods produce no lines, so the event gets no first row.
    if (method != plan::AllocationMethod::Proportional && method != plan::AllocationMethod::Equal) return;
    out.add(HeaderAge(e.startAge) + " " + name);
    out.add(std::string(Indent) + "Withdrawals over " + Money11(a.minimum) +
            " will be withdrawn each year from the selected accounts " +
            (method == plan::AllocationMethod::Proportional ? "in proportional amounts." : "in equal amounts."));
}

// Empty records and unknown kinds have no text.
void Describe(const Describing&, const plan::Event&, const plan::OtherEvent&, const std::string&, EventLines&) {}

std::optional<int> DescribeEvent(const Describing& d, int index, const DescriptionSink& sink)
{
    const plan::Event& e = d.plan.events[static_cast<std::size_t>(index)];
    EventLines out(index, sink);
    // Overloads are picked by the detail's type; rate changes take a path of their own because
    // they need the event's index to find the change before them.
    std::visit(
        [&](const auto& detail) {
            using T = std::decay_t<decltype(detail)>;
            if constexpr (std::is_same_v<T, plan::RateChange>) DescribeRateChange(d, index, e, detail, e.description, out);
            else Describe(d, e, detail, e.description, out);
        },
        e.detail);
    // Empty when the event wrote no line, as for OtherEvent or an allocation with another method.
    return out.firstRow();
}

// Bubble sort of the used events: n - 1 passes over neighbouring pairs, swapping only when the
// first of a pair must follow the second, so equal events keep their order.
template <typename After>
void BubbleSortEvents(Scenario& s, After after)
{
    int n = EventCount(s);
    // Always makes the full n - 1 passes, with no early exit when a pass swaps nothing.
    for (int pass = 0; pass < n - 1; ++pass)
        for (int i = 0; i < n - 1; ++i)
            if (after(s.events[i], s.events[i + 1])) SwapEvents(s, i, i + 1);
}

// The whole age is padded to three characters so that text order follows age: "  5" sorts before "
// 40" because a space sorts before '4'.
std::string AgeAndNameKey(const ScenarioEvent& e) { return Format("%3d", WholeYears(e.startAge)) + GetText(e.description); }

} // namespace

DescriptionSink ListDescriptionSink(std::vector<DescriptionRow>& rows)
{
    // rows is cleared now, and the returned sink holds a reference to it, so the vector must
    // outlive every call of the sink.
    rows.clear();
    return [&rows](const std::string& text, int event) {
        rows.push_back({text, event});
        // The row is the line's index in rows, so with this sink the initial-rates line is row 0.
        return static_cast<int>(rows.size()) - 1;
    };
}

DescriptionSink StreamDescriptionSink(std::ostream& out)
{
    // Always returns 0, so every event that wrote a line gets 0 as its first row.
    return [&out](const std::string& text, int) {
        out << text << '\n';
        return 0;
    };
}

void DescribePlanEvents(const plan::Plan& p, const DescriptionSink& sink, DescriptionMoney money,
                        std::vector<std::optional<int>>* firstRows)
{
    // Sized to every event and reset before the empty check, so the caller always receives one
    // entry per event.
    if (firstRows) firstRows->assign(p.events.size(), std::nullopt);
    // A plan with no events writes nothing, not even the initial-rates line.
    if (p.events.empty()) return;
    std::string initial = HeaderAge(ShownStartAge(p.initial.startAge)) + " Initial Rates " + " Tax=" +
                          Trimmed(p.initial.taxPercent) + "%" + " Inflation=" + Trimmed(p.initial.inflationPercent) +
                          "%";
    // The initial-rates line passes InitialRatesLine in place of an event index.
    if (sink) sink(initial, InitialRatesLine);
    const Describing d{p, money};
    for (int i = 0; i < static_cast<int>(p.events.size()); ++i) {
        const std::optional<int> row = DescribeEvent(d, i, sink);
        if (firstRows) (*firstRows)[static_cast<std::size_t>(i)] = row;
    }
}

void DescribeEvents(Scenario& s, const DescriptionSink& sink, DescriptionMoney money)
{
    // Sorted first because the loop at the end pairs rows[i] with s.events[i] of this sorted
    // scenario.
    SortEventsByAge(s);
    // Every event starts as NotListed; only those that wrote a line get a row back.
    for (ScenarioEvent& e : s.events) e.listLine = NotListed;
    const int n = EventCount(s);
    if (n == 0) return;
    plan::Plan p = plan::DecodePlan(s);
    // A distribution method this program does not know is taken as account order, and kept so.
    const bool distributions = std::any_of(p.events.begin(), p.events.end(), [](const plan::Event& e) {
        return std::holds_alternative<plan::RequiredDistributions>(e.detail);
    });
    const plan::RmdMethod method = p.rmd.method;
    // The method is changed only when the plan has a distribution event, and it is written back to
    // the scenario as well as to the decoded copy.
    if (distributions && method != plan::RmdMethod::Proportional && method != plan::RmdMethod::Equal &&
        method != plan::RmdMethod::AccountOrder) {
        p.rmd.method = plan::RmdMethod::AccountOrder;
        s.accounts.tail.rmdMethod = static_cast<std::uint16_t>(plan::RmdMethod::AccountOrder);
    }
    std::vector<std::optional<int>> rows;
    DescribePlanEvents(p, sink, money, &rows);
    // Bounded by both counts, and each row is stored narrowed to 16 bits.
    for (int i = 0; i < n && i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<std::size_t>(i)]) s.events[i].listLine = static_cast<std::uint16_t>(*rows[static_cast<std::size_t>(i)]);
}

std::vector<DescriptionRow> DescribeEventRows(Scenario& s)
{
    std::vector<DescriptionRow> rows;
    DescribeEvents(s, ListDescriptionSink(rows), DescriptionMoney::Shown);
    return rows;
}

void SortEventsByAge(Scenario& s)
{
    BubbleSortEvents(s, [](const ScenarioEvent& a, const ScenarioEvent& b) {
        // Orders by start age, then by kind; the sort swaps only on a strict "after", so ties keep
        // their order.
        return a.startAge > b.startAge || (a.startAge == b.startAge && a.kind > b.kind);
    });
}

void SortEventsByAgeAndName(Scenario& s)
{
    BubbleSortEvents(s, [](const ScenarioEvent& a, const ScenarioEvent& b) {
        // A case-sensitive string comparison of the keys; equal keys keep their order.
        return AgeAndNameKey(a).compare(AgeAndNameKey(b)) > 0;
    });
}

int EventIndexOfRow(const Scenario& s, int row)
{
    // Rows 0 and below map to no event; with the list sink, row 0 is the initial-rates line.
    if (row <= 0) return -1;
    int found = -1;
    int foundLine = -1;
    for (int i = 0; i < EventCount(s); ++i) {
        int line = s.events[i].listLine;
        // Picks the event whose first line is the last one at or before the row, so any
        // continuation line selects the event above it: with events starting at rows 1 and 4, row
        // 3 gives the first.
        if (line == NotListed || line > row) continue;
        if (line > foundLine) {
            found = i;
            foundLine = line;
        }
    }
    return found;
}

} // namespace tv
