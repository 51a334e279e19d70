/*
 * Builds a mortgage event's amortization schedule by year or by month and writes either one to a
 * tab-separated print file. The yearly schedule sums twelve months at a time through
 * amortizeMonths in floats and settles the rounding left in the term's last year. The monthly
 * schedule steps a LoanWalk one payment at a time and keeps every money column in whole cents.
 * Both return no rows for events Schedulable rejects, apply extra principal by the accelerated
 * mode, grow the property value once a year, and stop at the term's end, the sale age or the
 * event's end age.
 */
#include "engine/MortgageSchedule.h"

#include "engine/Loan.h"
#include "engine/NetWorthCents.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace tv {

// Column headings in the same order texts() fills a row; the file writer puts them on its first
// line.
const std::array<const char*, MortgageScheduleColumns> MortgageScheduleCaptions = {
    "Age",          "Principal",      "Interest",       "Total Principal", "Total Interest",
    "Total Payment", "Equity",        "Inflated Equity", "Property Value", "Property Liability"};

std::array<std::string, MortgageScheduleColumns> MortgageScheduleRow::texts() const
{
    auto d = [](float v) { return static_cast<double>(v); };
    return {Format("%3d", age),
            Format("%14.2f", d(principal)),
            Format("%14.2f", d(interest)),
            Format("%16.2f", d(totalPrincipal)),
            Format("%16.2f", d(totalInterest)),
            Format("%16.2f", d(totalPayment)),
            Format("%16.2f", d(equity)),
            Format("%16.2f", d(inflatedEquity)),
            Format("%16.2f", d(propertyValue)),
            Format("%16.2f", d(liability))};
}

namespace {

// The mortgage of an event that can be scheduled, or nullptr.
const plan::Mortgage* Schedulable(const plan::Event& e)
{
    // Only mortgage events are scheduled; an end age or sale age of 0 means none is set, so those
    // checks pass.
    const auto* m = std::get_if<plan::Mortgage>(&e.detail);
    if (!m) return nullptr;
    // The borrowed amount must be positive: for example a price of 300,000 with 60,000 down
    // borrows 240,000.
    const float principal = m->price - m->downPayment;
    const bool fits = e.startAge >= 1.0f && e.startAge <= 120.0f && (e.endAge == 0.0f || e.endAge >= e.startAge) &&
                      (m->saleAge == 0.0f || m->saleAge >= e.startAge) && principal > 0.0f &&
                      m->ratePercent >= 0.0f && m->ratePercent <= 100.0f && m->years >= 1 && m->years <= 100;
    return fits ? m : nullptr;
}

// Equity is the down payment plus principal repaid; inflated equity adds the property's gain over
// the price. For example, 60,000 down, 10,000 repaid and a value of 318,000 on a 300,000 price
// gives 88,000. Liability is the price less equity, held at 0 once overpaid or paid off.
MortgageScheduleRow Row(int age, float principal, float interest, float totalPrincipal,
                        float totalInterest, float down, float value, float amount, bool paidOff = false)
{
    MortgageScheduleRow row;
    row.age = age;
    row.principal = principal;
    row.interest = interest;
    row.totalPrincipal = totalPrincipal;
    row.totalInterest = totalInterest;
    row.totalPayment = totalPrincipal + totalInterest;
    row.equity = down + totalPrincipal;
    row.inflatedEquity = down + totalPrincipal + value - amount;
    row.propertyValue = value;
    const float owed = amount - (down + totalPrincipal);
    row.liability = owed < 0.0f || paidOff ? 0.0f : owed;
    return row;
}

} // namespace

std::vector<MortgageScheduleRow> fillMortgageSchedule(const plan::Event& e, float scenarioStartAge)
{
    std::vector<MortgageScheduleRow> rows;
    const plan::Mortgage* mortgage = Schedulable(e);
    if (!mortgage) return rows;
    const plan::Mortgage& m = *mortgage;
    const int start = static_cast<int>(e.startAge);
    // A scenario start age outside 0..1000 counts as 0.
    const int scenarioStart =
        scenarioStartAge >= 0.0f && scenarioStartAge <= 1000.0f ? static_cast<int>(scenarioStartAge) : 0;
    const float down = m.downPayment;
    const float principal = m.price - down;
    // Monthly rate as a fraction, e.g. 6% a year gives 0.005.
    const float r = static_cast<float>(m.ratePercent * 0.01 / 12);
    const int months = 12 * m.years;
    // Months of the loan already gone when the plan starts: a loan taken at 40 in a plan starting
    // at 45 gives 60; a plan starting earlier gives 0.
    int monthsBefore = 12 * (scenarioStart - start);
    if (monthsBefore < 0) monthsBefore = 0;

    float value = m.price;
    float totalPrincipal = 0, totalInterest = 0;
    int monthsPaid = 0;
    // Opening row at the start age with nothing paid: equity is just the down payment and the
    // whole borrowed amount is owed.
    rows.push_back(Row(start, 0, 0, 0, 0, down, value, m.price));
    // The bound uses the unrounded start age, so a start of 40.5 over 30 years runs y from 40 to
    // 70.
    for (int y = start; static_cast<float>(y) < e.startAge + m.years; ++y) {
        // The value grows before the year's payments, so each row shows the value at the end of
        // its year.
        value = static_cast<float>(value * m.appreciationPercent * 0.01 + value);
        float extra = 0.0f;
        int extraFrom = 0;
        if (m.accelerated == plan::AcceleratedStart::AtMortgageStart) {
            extra = m.acceleratedPayment;
        } else if (m.accelerated == plan::AcceleratedStart::AtPlanStart && y >= scenarioStart) {
            extra = m.acceleratedPayment;
            extraFrom = monthsBefore;
        }
        AmortizedRange year =
            amortizeMonths(principal, r, months, monthsPaid, monthsPaid + 11, extra, extraFrom);
        monthsPaid += 12;
        // The last payment of the term settles what is left: the monthly sums in floats leave a
        // few dollars of rounding owed (the couple's home showed $1.94), which no lender keeps.
        const bool lastYear = monthsPaid >= months;
        if (lastYear) {
            const float rest = principal - totalPrincipal - year.principal;
            // Only a small leftover is absorbed: up to a cent per term month or 0.01% of the
            // principal, whichever is larger. That is $3.60 over 360 months, or $24 on 240,000. A
            // larger gap stays in the figures.
            if (std::fabs(rest) <= std::max(0.01f * static_cast<float>(months), principal * 1e-4f)) year.principal += rest;
        }
        totalPrincipal = totalPrincipal + year.principal;
        totalInterest = totalInterest + year.interest;
        rows.push_back(Row(y + 1, year.principal, year.interest, totalPrincipal, totalInterest, down,
                           value, m.price, lastYear));
        const float next = static_cast<float>(y + 1);
        // The row for the year reaching the sale or end age is kept, then the schedule stops: a
        // sale at 55.5 stops after the row for age 56.
        if ((m.saleAge != 0.0f && m.saleAge <= next) || (e.endAge != 0.0f && e.endAge <= next)) break;
    }
    return rows;
}

const std::array<const char*, MortgageMonthColumns> MortgageMonthCaptions = {
    "Month",         "Age",    "Principal",       "Interest",       "Total Principal",   "Total Interest",
    "Total Payment", "Equity", "Inflated Equity", "Property Value", "Property Liability"};

std::array<std::string, MortgageMonthColumns> MortgageMonthRow::texts() const
{
    // Money is held in cents and printed as dollars.
    auto m = [](std::int64_t cents) { return Format("%16.2f", FromCents(cents)); };
    return {Format("%5d", month), Format("%3d", age), m(principal), m(interest), m(totalPrincipal),
            m(totalInterest), m(totalPayment), m(equity), m(inflatedEquity), m(propertyValue), m(liability)};
}

std::vector<MortgageMonthRow> fillMortgageScheduleMonths(const plan::Event& e, float scenarioStartAge)
{
    std::vector<MortgageMonthRow> rows;
    const plan::Mortgage* mortgage = Schedulable(e);
    if (!mortgage) return rows;
    const plan::Mortgage& m = *mortgage;
    const int start = static_cast<int>(e.startAge);
    const int scenarioStart =
        scenarioStartAge >= 0.0f && scenarioStartAge <= 1000.0f ? static_cast<int>(scenarioStartAge) : 0;
    const float principal = m.price - m.downPayment;
    const float r = static_cast<float>(m.ratePercent * 0.01 / 12);
    const int months = 12 * m.years;
    // Extra principal as the yearly schedule pays it: mode 1 from the first month, mode 2 from the
    // scenario's start age (the months before it pay none).
    float extra = 0.0f;
    int extraFrom = 0;
    if (m.accelerated == plan::AcceleratedStart::AtMortgageStart) {
        extra = m.acceleratedPayment;
    } else if (m.accelerated == plan::AcceleratedStart::AtPlanStart) {
        extra = m.acceleratedPayment;
        extraFrom = std::max(0, 12 * (scenarioStart - start));
    }
    // The walk carries the loan state from one ContinueLoanWalk call to the next, which this loop
    // makes one month at a time, in order.
    LoanWalk walk = StartLoanWalk(principal, r, months);
    const std::int64_t amount = ToCents(m.price);
    const std::int64_t down = ToCents(m.downPayment);
    // What is owed is kept in cents apart from the walk, so the final payment can take exactly the
    // rest.
    std::int64_t owed = amount - down;
    std::int64_t totalPrincipal = 0, totalInterest = 0;
    float value = m.price;
    int month = 0;
    for (int y = start; static_cast<float>(y) < e.startAge + m.years && month < months; ++y) {
        value = static_cast<float>(value * m.appreciationPercent * 0.01 + value);
        // A year ends after twelve payments, at the term's end, or once nothing is owed.
        for (int k = 0; k < 12 && month < months && owed > 0; ++k, ++month) {
            const AmortizedRange paid = ContinueLoanWalk(walk, month, month, extra, extraFrom);
            if (paid.payments == 0) {
                owed = 0; // cleared by the month before
                break;
            }
            // Principal is clamped to 0..owed so that rounding never takes owed below zero.
            std::int64_t p = std::clamp<std::int64_t>(ToCents(paid.principal), 0, owed);
            // The term's last payment, or the one that clears the loan, settles what is left.
            if (month == months - 1 || walk.cleared) p = owed;
            owed -= p;
            MortgageMonthRow row;
            row.month = month + 1;
            // A month row carries the year the payment falls in, whereas a yearly row carries y +
            // 1.
            row.age = y;
            row.principal = p;
            row.interest = ToCents(paid.interest);
            totalPrincipal += p;
            totalInterest += row.interest;
            row.totalPrincipal = totalPrincipal;
            row.totalInterest = totalInterest;
            row.totalPayment = totalPrincipal + totalInterest;
            row.equity = down + totalPrincipal;
            row.propertyValue = ToCents(value);
            row.inflatedEquity = row.equity + row.propertyValue - amount;
            row.liability = owed;
            rows.push_back(row);
        }
        const float next = static_cast<float>(y + 1);
        // The same stopping rule as the yearly schedule, plus a stop once the loan is paid off.
        if (owed <= 0 || (m.saleAge != 0.0f && m.saleAge <= next) || (e.endAge != 0.0f && e.endAge <= next))
            break;
    }
    return rows;
}

namespace {

template <std::size_t N, typename Row>
std::optional<Message> WriteScheduleFile(const std::filesystem::path& dir, const std::array<const char*, N>& captions,
                                         const std::vector<Row>& rows)
{
    // Both a failed open and a failed write return this same message.
    const Message failure{"FILE OPEN ERROR", "Cannot open temporary print file - psched.tmp"};
    // Truncation replaces any earlier psched.tmp in the directory.
    std::ofstream out(dir / "psched.tmp", std::ios::trunc);
    if (!out) return failure;
    // Every caption and every cell is followed by a tab, the last one on a line included.
    for (const char* caption : captions) out << caption << '\t';
    out << '\n';
    for (const Row& row : rows) {
        for (const std::string& text : row.texts()) out << text << '\t';
        out << '\n';
    }
    // A fixed closing line follows the rows.
    out << "Dooone\n";
    out.flush();
    if (!out) return failure;
    return std::nullopt;
}

} // namespace

// Pairs the yearly rows with their captions for the shared writer.
std::optional<Message> writeMortgageScheduleFile(const std::filesystem::path& dir,
                                                 const std::vector<MortgageScheduleRow>& rows)
{
    return WriteScheduleFile(dir, MortgageScheduleCaptions, rows);
}

std::optional<Message> writeMortgageMonthFile(const std::filesystem::path& dir,
                                              const std::vector<MortgageMonthRow>& months)
{
    return WriteScheduleFile(dir, MortgageMonthCaptions, months);
}

} // namespace tv
