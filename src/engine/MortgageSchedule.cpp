#include "engine/MortgageSchedule.h"

#include "engine/Loan.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace tv {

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

bool Schedulable(const ScenarioEvent& m)
{
    const float principal = m.amount - m.secondAmount;
    return m.startAge >= 1.0f && m.startAge <= 120.0f &&
           (m.endAge == 0.0f || m.endAge >= m.startAge) &&
           (m.applyRate == 0.0f || m.applyRate >= m.startAge) && principal > 0.0f &&
           m.rate >= 0.0f && m.rate <= 100.0f && m.years >= 1 && m.years <= 100;
}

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

std::vector<MortgageScheduleRow> fillMortgageSchedule(const ScenarioEvent& m, float scenarioStartAge)
{
    std::vector<MortgageScheduleRow> rows;
    if (!Schedulable(m)) return rows;
    const int start = static_cast<int>(m.startAge);
    const int scenarioStart =
        scenarioStartAge >= 0.0f && scenarioStartAge <= 1000.0f ? static_cast<int>(scenarioStartAge) : 0;
    const float down = m.secondAmount;
    const float principal = m.amount - down;
    const float r = static_cast<float>(m.rate * 0.01 / 12);
    const int months = 12 * m.years;
    int monthsBefore = 12 * (scenarioStart - start);
    if (monthsBefore < 0) monthsBefore = 0;

    float value = m.amount;
    float totalPrincipal = 0, totalInterest = 0;
    int monthsPaid = 0;
    rows.push_back(Row(start, 0, 0, 0, 0, down, value, m.amount));
    for (int y = start; static_cast<float>(y) < m.startAge + m.years; ++y) {
        value = static_cast<float>(value * m.secondRate * 0.01 + value);
        float extra = 0.0f;
        int extraFrom = 0;
        if (m.option == 1) {
            extra = m.acceleratedPayment;
        } else if (m.option == 2 && y >= scenarioStart) {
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
            if (std::fabs(rest) <= std::max(0.01f * static_cast<float>(months), principal * 1e-4f)) year.principal += rest;
        }
        totalPrincipal = totalPrincipal + year.principal;
        totalInterest = totalInterest + year.interest;
        rows.push_back(Row(y + 1, year.principal, year.interest, totalPrincipal, totalInterest, down,
                           value, m.amount, lastYear));
        const float next = static_cast<float>(y + 1);
        if ((m.applyRate != 0.0f && m.applyRate <= next) || (m.endAge != 0.0f && m.endAge <= next))
            break;
    }
    return rows;
}

std::optional<Message> writeMortgageScheduleFile(const std::filesystem::path& dir,
                                                 const std::vector<MortgageScheduleRow>& rows)
{
    const Message failure{"FILE OPEN ERROR", "Cannot open temporary print file - psched.tmp"};
    std::ofstream out(dir / "psched.tmp", std::ios::trunc);
    if (!out) return failure;
    for (const char* caption : MortgageScheduleCaptions) out << caption << '\t';
    out << '\n';
    for (const MortgageScheduleRow& row : rows) {
        for (const std::string& text : row.texts()) out << text << '\t';
        out << '\n';
    }
    out << "Dooone\n";
    out.flush();
    if (!out) return failure;
    return std::nullopt;
}

} // namespace tv
