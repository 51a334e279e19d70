/*
 * Compares keeping an existing mortgage with refinancing it, and builds the refinancing as a new
 * plan event. RemainingPrincipalAt gives the closed-form balance at the age of refinancing, which
 * fills the refinanced amount whenever that field is left at 0. RefinanceInputFromMortgage fills
 * the analysis fields from a mortgage event, and RefinancedAmountOnLeave recomputes the amount
 * when the age or cash-out field is left. MakeRefinanceEvent creates the new mortgage and ends the
 * old one at the refinancing age. AnalyzeRefinance walks month by month with one Side per
 * mortgage, giving the break-even month, yearly detail rows, or a "ref.tmp" graph file in the
 * layout ParsePlotData reads.
 */
#include "calculators/Refinance.h"

#include "calculators/MortgageCalculators.h"
#include "engine/Loan.h"
#include "engine/MoneyText.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

namespace tv {

// Column titles in the order DetailRow fills a row's nine values.
const std::array<const char*, 9> RefinanceDetailColumns = {
    "Net Worth", "Savings",   "Equity",          "+Diff. in Mon. Pay.", "+Principal",
    "-Interest", "+Tax Savings", "+Savings Interest", "-Tax on Interest"};

namespace {

// Left-aligned with two decimals, the form the amount fields take.
std::string Field12(float v)
{
    return Format("%-12.2f", static_cast<double>(v));
}

// One side of the comparison: the existing mortgage (O) or the refinanced one (R).
struct Side {
    // `savings` is the running cash balance of the side, `equity` the principal paid so far.
    float savings = 0, equity = 0;
    float principal = 0, interest = 0;
    // Totals for the current year, cleared by clearYear before each year's months.
    float yearPrincipal = 0, yearInterest = 0, yearSavingsInterest = 0;
    float taxSavings = 0, taxOnInterest = 0;

    void clearYear() { yearPrincipal = yearInterest = yearSavingsInterest = 0; }

    // A month at or after the refinancing. `paying` while the mortgage still runs.
    void month(float monthPrincipal, float payment, bool paying, float s)
    {
        principal = monthPrincipal;
        // Interest is the payment less its principal, floored at zero.
        interest = payment - principal;
        if (interest < 0.0f) interest = 0.0f;
        yearPrincipal = yearPrincipal + principal;
        // After payoff no payment leaves savings and equity stops growing, though the principal
        // still adds to the year's total.
        if (paying) {
            equity = equity + principal;
            savings = savings - payment;
        } else {
            interest = 0.0f;
        }
        yearInterest = yearInterest + interest;
        // Savings interest is earned on the balance after this month's payment has been taken.
        yearSavingsInterest = yearSavingsInterest + savings * s;
        savings = savings + savings * s;
    }

    void closeYear(float t, bool taxSavingsDue)
    {
        // Tax on savings interest is always taken, while the tax saved on mortgage interest is
        // added only while `taxSavingsDue`.
        taxSavings = yearInterest * t;
        taxOnInterest = yearSavingsInterest * t;
        savings = savings - taxOnInterest;
        if (taxSavingsDue) savings = savings + taxSavings;
    }
};

// Savings, equity and the two tax figures come from `side`; the other four are passed in, so the
// opening rows and the yearly rows can fill them differently.
RefinanceDetailRow DetailRow(std::string label, float position, const Side& side, float payDiff,
                             float principal, float interest, float savingsInterest)
{
    RefinanceDetailRow row;
    row.label = std::move(label);
    const float v[9] = {position, side.savings, side.equity, payDiff, principal,
                        interest, side.taxSavings, savingsInterest, side.taxOnInterest};
    for (int i = 0; i < 9; ++i) row.values[i] = Format("%16.2f", static_cast<double>(v[i]));
    return row;
}

} // namespace

float RemainingPrincipalAt(float amount, float ratePercent, int years, int startAge,
                           int refinanceAge, float cashOut)
{
    // The balance after the months paid before the age at refinancing, worked out in double
    // precision and rounded to the cent: summed month by month in single precision, a loan of
    // $130,000 came out 52 cents high after five years.
    const int n = years * 12;
    // The months paid are clamped between 0 and the term: an age at refinancing past the end gives
    // the whole term, so the balance is about 0.
    const int months = std::clamp(refinanceAge - startAge, 0, std::max(years, 0)) * 12;
    const double r = static_cast<double>(ratePercent) / 1200.0;
    const double principal = amount;
    double balance = principal;
    if (n > 0 && r == 0.0) {
        // At zero rate the balance falls in equal steps, avoiding a division by r: 12,000 over 10
        // years, 5 years paid, leaves 6,000.
        balance = principal * (1.0 - static_cast<double>(months) / n);
    } else if (n > 0) {
        const double growth = std::pow(1.0 + r, months);
        const double payment = principal * r / (1.0 - std::pow(1.0 + r, -n));
        // Example: 100,000 at 6% for 30 years, 60 months paid: payment about 599.55, growth about
        // 1.34885, balance about 93,054.
        balance = principal * growth - payment * (growth - 1.0) / r;
    }
    // Cash out is added after the balance is rounded to the cent.
    return static_cast<float>(std::round(balance * 100.0) / 100.0 + cashOut);
}

RefinanceInput RefinanceInputFromMortgage(const plan::Event& mortgage, RefinanceInput remembered,
                                          std::string* paymentText)
{
    RefinanceInput in = std::move(remembered);
    const auto* m = std::get_if<plan::Mortgage>(&mortgage.detail);
    // An event that is no mortgage leaves every remembered field as it was.
    if (!m) return in;
    // The amount borrowed is the price less the down payment.
    const float principal = m->price - m->downPayment;
    in.startAge = Format("%-6.2f", static_cast<double>(mortgage.startAge));
    in.amount = Format("%-12.2f", static_cast<double>(principal));
    in.rate = Format("%-6.2f", static_cast<double>(m->ratePercent));
    in.years = Format("%-2d", m->years);
    // The payment text is optional; null skips it.
    if (paymentText) {
        // The payment the mortgage dialog shows and the plan pays: worked out once, to the cent.
        const float payment = PaymentToTheCent(principal, m->ratePercent, m->years * 12);
        *paymentText = MoneyText(Format("%-9.2f", static_cast<double>(payment)));
    }
    return in;
}

namespace {

// An age at refinancing that does not fit the mortgage (its range is the field's own check) is
// told under the caption this dialog has always used for it.
constexpr const char* RefinanceAgeCaption = "Age Error!";

Message RefinanceAgeBelowStart()
{
    // The field check's own below-start message, given the dialog's caption.
    Message m = NotBelowMessage(Field::CalcRefinanceAge, Field::CalcRefinanceStartAge);
    m.caption = RefinanceAgeCaption;
    return m;
}

// A mortgage paid off before the age at refinancing has nothing left to refinance.
template <typename T>
bool RefusedAfterPayoff(CalcOutcome<T>& out, int refinanceAge, int startAge, int years)
{
    // Refinancing must come strictly before payoff: start 40 with 30 years allows 69 but refuses
    // 70.
    const int payoffAge = startAge + years;
    if (refinanceAge < payoffAge) return false;
    out.field = "refinanceAge";
    out.failure = Message{RefinanceAgeCaption,
                          Format("The age at refinancing must be below %d: the mortgage is paid off at that age.",
                                 payoffAge)};
    return true;
}

} // namespace

CalcOutcome<std::string> RefinancedAmountOnLeave(const RefinanceInput& in, RefinanceField left)
{
    CalcOutcome<std::string> out;
    const float refinanceAge = FieldFloat(in.refinanceAge);
    const float cashOut = FieldFloat(in.cashOut);
    if (left == RefinanceField::RefinanceAge) {
        // An age reading as 0 leaves the amount alone without a message.
        if (refinanceAge == 0.0f) return out;
        float checked = 0.0f;
        if (Refused(out, "refinanceAge", ReadInto(Field::CalcRefinanceAge, in.refinanceAge, checked))) return out;
    } else {
        // A negative cash out, or one that is not a number, is also passed over silently.
        if (!(cashOut >= 0.0f)) return out;
        float checked = 0.0f;
        if (Refused(out, "cashOut", ReadInto(Field::CalcCashOut, in.cashOut, checked))) return out;
    }
    const int startAge = FieldInt(in.startAge);
    const int years = FieldInt(in.years);
    const float amount = FieldFloat(in.amount);
    const float rate = FieldFloat(in.rate);
    // The walk needs a complete mortgage; the analysis itself reports what is missing.
    if (startAge < 1 || startAge > 120 || years < 1 || years > 50 || !(amount > 0.0f) ||
        !(rate > 0.0f) || refinanceAge < 1.0f || refinanceAge > 120.0f)
        return out;
    if (RefusedAfterPayoff(out, WholePart(refinanceAge), startAge, years)) return out;
    // The balance at the whole age of refinancing plus the cash out, in the amount field's form.
    out.result = Field12(RemainingPrincipalAt(amount, rate, years, startAge,
                                              WholePart(refinanceAge), cashOut));
    return out;
}

CalcOutcome<plan::Event> MakeRefinanceEvent(plan::Event& mortgage, const RefinanceInput& in)
{
    CalcOutcome<plan::Event> out;
    // Precondition: the event holds a plan::Mortgage; otherwise std::get throws.
    plan::Mortgage& existing = std::get<plan::Mortgage>(mortgage.detail);
    float typedAge = 0.0f;
    if (Refused(out, "refinanceAge", ReadInto(Field::CalcRefinanceAge, in.refinanceAge, typedAge))) return out;
    // A typed 45.7 refinances at 45.
    const int refinanceAge = WholePart(typedAge);
    // Compared against the start age as typed: start 40.5 refuses a typed 40.9, which becomes 40.
    if (static_cast<float>(refinanceAge) < mortgage.startAge &&
        Refused(out, "refinanceAge", RefinanceAgeBelowStart()))
        return out;
    if (RefusedAfterPayoff(out, refinanceAge, WholePart(mortgage.startAge), existing.years)) return out;
    float newRate = 0.0f;
    if (Refused(out, "newRate", ReadInto(Field::LoanRate, in.newRate, newRate))) return out;
    int newYears = 0;
    if (Refused(out, "newYears", ReadInto(Field::CalcRefinanceNewYears, in.newYears, newYears))) return out;
    float closingCosts = 0.0f, points = 0.0f, amount = 0.0f, cashOut = 0.0f;
    if (Refused(out, "closingCosts", ReadInto(Field::CalcClosingCosts, in.closingCosts, closingCosts))) return out;
    if (Refused(out, "points", ReadInto(Field::CalcMortgagePoints, in.points, points))) return out;
    if (Refused(out, "refinancedAmount", ReadInto(Field::CalcRefinancedAmount, in.refinancedAmount, amount))) return out;
    if (Refused(out, "cashOut", ReadInto(Field::CalcCashOut, in.cashOut, cashOut))) return out;

    if (!(amount > 0.0f)) {
        const int startAge = WholePart(mortgage.startAge);
        // The term used for the remaining balance is capped at 100 years.
        const int years = existing.years <= 100 ? existing.years : 100;
        amount = RemainingPrincipalAt(existing.price - existing.downPayment, existing.ratePercent, years, startAge,
                                      refinanceAge, cashOut);
    }
    // Costs not added to the loan are collected here and stored as the new mortgage's closing
    // costs.
    float keptApart = 0.0f;
    if (in.includeClosingCosts) {
        amount = amount + closingCosts;
    } else {
        keptApart = closingCosts;
    }
    // Points apply to the amount after any closing costs added: 100,000 plus 3,000 included, at 1
    // point, costs 1,030.
    const float pointsCost = static_cast<float>(points * 0.01 * amount);
    if (in.includePoints) {
        amount = amount + pointsCost;
    } else {
        keptApart = keptApart + pointsCost;
    }

    // A new event: it keeps nothing of the refinanced mortgage's record.
    plan::Event& e = out.result;
    e.description = mortgage.description;
    e.startAge = static_cast<float>(refinanceAge);
    // The old end age is kept unless it falls before the refinancing, in which case the new event
    // runs to 120.
    e.endAge = mortgage.endAge < e.startAge ? 120.0f : mortgage.endAge;
    plan::Mortgage m = existing;
    m.price = amount;
    m.downPayment = 0.0f;
    m.keepDownPayment = false; // nothing to withdraw for a down payment
    m.ratePercent = newRate;
    m.years = newYears;
    // The new payment is worked out once, to the cent, from the financed amount and new terms.
    m.monthlyPayment = PaymentToTheCent(amount, static_cast<float>(newRate), newYears * 12);
    m.closingCosts = keptApart;
    m.saleAge = 120.0f;
    e.detail = m;
    // The caller's mortgage is changed only here, after every check has passed: it is sold at the
    // age of refinancing so it stops where the new one starts.
    existing.saleAge = static_cast<float>(refinanceAge);
    return out;
}

CalcOutcome<RefinanceResult> AnalyzeRefinance(const RefinanceInput& in, RefinanceMode mode,
                                              const std::filesystem::path& dir)
{
    CalcOutcome<RefinanceResult> out;
    RefinanceResult& res = out.result;

    int startAge = 0;
    if (Refused(out, "startAge", ReadInto(Field::CalcRefinanceStartAge, in.startAge, startAge))) return out;
    float amount = 0.0f;
    if (Refused(out, "amount", ReadInto(Field::EventAmount, in.amount, amount))) return out;
    float rate = 0.0f;
    if (Refused(out, "rate", ReadInto(Field::LoanRate, in.rate, rate))) return out;
    int years = 0;
    if (Refused(out, "years", ReadInto(Field::CalcRefinanceYears, in.years, years))) return out;
    float typedAge = 0.0f;
    if (Refused(out, "refinanceAge", ReadInto(Field::CalcRefinanceAge, in.refinanceAge, typedAge))) return out;
    const int refinanceAge = WholePart(typedAge);
    if (refinanceAge < startAge &&
        Refused(out, "refinanceAge", RefinanceAgeBelowStart()))
        return out;
    if (RefusedAfterPayoff(out, refinanceAge, startAge, years)) return out;
    // Text that is no number is refused rather than carried into the comparison.
    float cashOut = 0.0f;
    if (Refused(out, "cashOut", ReadInto(Field::CalcCashOut, in.cashOut, cashOut))) return out;
    float refinanced = 0.0f;
    if (Refused(out, "refinancedAmount", ReadInto(Field::CalcRefinancedAmount, in.refinancedAmount, refinanced)))
        return out;
    if (!(refinanced > 0.0f)) {
        refinanced = RemainingPrincipalAt(amount, rate, years, startAge, refinanceAge, cashOut);
        // The amount field is handed back only when the amount was computed rather than typed.
        res.refinancedAmountField = Field12(refinanced);
    }
    float newRate = 0.0f;
    if (Refused(out, "newRate", ReadInto(Field::LoanRate, in.newRate, newRate))) return out;
    int newYears = 0;
    if (Refused(out, "newYears", ReadInto(Field::CalcRefinanceNewYears, in.newYears, newYears))) return out;
    float closingCosts = 0.0f, points = 0.0f, taxRate = 0.0f, savingsRate = 0.0f;
    if (Refused(out, "closingCosts", ReadInto(Field::CalcClosingCosts, in.closingCosts, closingCosts))) return out;
    if (Refused(out, "points", ReadInto(Field::CalcMortgagePoints, in.points, points))) return out;
    if (Refused(out, "taxRate", ReadInto(Field::CalcRefinanceTaxRate, in.taxRate, taxRate))) return out;
    if (Refused(out, "savingsRate", ReadInto(Field::CalcSavingsRate, in.savingsRate, savingsRate))) return out;

    if (in.includeClosingCosts) refinanced = refinanced + closingCosts;
    // Points are applied after closing costs are added, so with both included the points also grow
    // on the costs.
    if (in.includePoints) refinanced = static_cast<float>(refinanced * (1 + points * 0.01));

    const float rateO = MonthlyRate(rate);
    const int monthsO = years * 12;
    const float rateR = MonthlyRate(newRate);
    const int monthsR = newYears * 12;
    // The walk uses this unrounded payment; the shown payment below is rounded separately.
    const float paymentO = monthlyPayment(amount, rateO, monthsO);
    // Shown as the mortgage dialog shows it and the plan pays it: worked out once, to the cent.
    res.paymentExisting =
        MoneyText(Format("%-9.2f", static_cast<double>(PaymentToTheCent(amount, rate, monthsO))));
    // Points here are taken on the refinanced amount after the inclusions above.
    const float totalCosts = static_cast<float>(points * 0.01 * refinanced + closingCosts);
    res.totalCosts = Field12(totalCosts);
    const float paymentR = monthlyPayment(refinanced, rateR, monthsR);
    res.paymentRefinanced = Field12(PaymentToTheCent(refinanced, newRate, monthsR));
    res.refinancedAmount = Field12(refinanced);
    // Both sides put in the larger payment each month, so the side with the smaller payment saves
    // the difference and the two are compared at equal outlay.
    const float paymentMax = paymentO > paymentR ? paymentO : paymentR;
    const float s = static_cast<float>(savingsRate * 0.01 * (1.0 / 12));
    const float t = static_cast<float>(taxRate * 0.01);
    // Cash taken out sits in the refinanced side's savings when chosen, and positionR subtracts it
    // again so it counts as no gain.
    const float keptCash = in.cashOutAsSavings ? cashOut : 0.0f;

    Side o, r;
    // Not refinancing keeps the refinancing costs as savings from the start.
    o.savings = totalCosts;
    r.savings = keptCash;
    auto positionO = [&] { return o.savings + o.equity; };
    auto positionR = [&] { return r.savings + r.equity - keptCash; };

    std::unique_ptr<std::ofstream> graph;
    if (mode == RefinanceMode::Graph) {
        graph = std::make_unique<std::ofstream>(dir / "ref.tmp", std::ios::trunc);
        if (!*graph) {
            out.failure = Message{"FILE ERROR", "Cannot open ref.tmp for writing!"};
            return out;
        }
        // Months shown on the graph: start 40, 30 years, refinance 45, new 15 years ends at 60
        // before 70, giving 12 × 25 = 300 months.
        const int shown = refinanceAge + newYears <= startAge + years
                              ? 12 * (startAge + years - refinanceAge)
                              : 12 * newYears;
        *graph << "1\nDummy\nDummy\nDummy\n" << Format("%f\n", static_cast<double>(shown))
               << "2\nExisting Mortgage\nRefinanced Mortgage\n"
               << Format("0.0\n0.0\n%f %f %f\n", 0.0, static_cast<double>(positionO()),
                         static_cast<double>(positionR()));
    }
    const bool details = mode == RefinanceMode::Details;
    if (details) {
        const std::string age = Format("%3d", refinanceAge);
        // The opening rows put each side's starting savings in the payment-difference column.
        res.details.push_back(DetailRow(age + " O", positionO(), o, o.savings, o.principal,
                                        o.interest, o.yearSavingsInterest));
        res.details.push_back(DetailRow(age + " R", positionR(), r, r.savings, r.principal,
                                        r.interest, r.yearSavingsInterest));
    }

    const int endO = startAge + years;
    const int endR = refinanceAge + newYears;
    const int lastYear = endO > endR ? endO : endR;
    int monthO = 0, monthR = 0, counted = 0;
    // Years run from the start age so `monthO` keeps counting through the months before
    // refinancing, giving the existing mortgage's principal for the right month; `monthR` starts
    // at 0 at the refinancing.
    for (int age = startAge; age < lastYear; ++age) {
        o.clearYear();
        r.clearYear();
        for (int k = 0; k < 12; ++k, ++monthO) {
            if (age < refinanceAge) continue;
            o.savings = o.savings + paymentMax;
            r.savings = r.savings + paymentMax;
            // The payment flag includes the year of the end age itself.
            o.month(monthPrincipal(amount, rateO, monthsO, monthO), paymentO, age <= endO, s);
            r.month(monthPrincipal(refinanced, rateR, monthsR, monthR), paymentR, age <= endR, s);
            ++monthR;
            // The first month the refinanced position reaches the existing one; `counted` is the
            // months before it, so a break-even in the first month shows 0.
            if (!res.breakEven && !(positionO() > positionR())) {
                res.breakEven = true;
                res.monthsToBreakEven = Format("%-3d", counted);
            }
            ++counted;
            // Every fourth month one point is written, its x the months since refinancing.
            if (graph && counted % 4 == 0)
                *graph << Format("0.0\n0.0\n%f %f %f\n", static_cast<double>(counted),
                                 static_cast<double>(positionO()), static_cast<double>(positionR()));
        }
        if (age < refinanceAge) continue;
        // Tax savings stop a year earlier than payments: only while the age is strictly below the
        // end.
        o.closeYear(t, age < endO);
        r.closeYear(t, age < endR);
        if (details) {
            const std::string label = Format("%3d", age + 1);
            float diffO = 12.0f * paymentMax - 12.0f * paymentO;
            float diffR = 12.0f * paymentMax - 12.0f * paymentR;
            // The side with the larger payment always gets 0, and differences under a dollar also
            // show as 0.
            if (diffO < 1.0f) diffO = 0.0f;
            if (diffR < 1.0f) diffR = 0.0f;
            res.details.push_back(DetailRow(label + " O", positionO(), o, diffO, o.yearPrincipal,
                                            o.yearInterest, o.yearSavingsInterest));
            res.details.push_back(DetailRow(label + " R", positionR(), r, diffR, r.yearPrincipal,
                                            r.yearInterest, r.yearSavingsInterest));
        }
    }
    res.monthsCompared = counted;
    // Without a break-even, the months compared are shown instead.
    if (!res.breakEven) res.monthsToBreakEven = Format("%-3d", counted);
    if (graph) {
        *graph << "Done\nDone\n";
        graph->flush();
        // A failed write, found after the flush, is reported with the same message as a failed
        // open.
        if (!*graph) out.failure = Message{"FILE ERROR", "Cannot open ref.tmp for writing!"};
    }
    return out;
}

} // namespace tv
