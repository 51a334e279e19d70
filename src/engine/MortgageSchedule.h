// The year-by-year schedule of a mortgage being entered, for the list and for printing.
#pragma once

#include "model/Message.h"
#include "model/PlanEvents.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

inline constexpr int MortgageScheduleColumns = 10;

// List captions, in column order; also the heading of "psched.tmp".
extern const std::array<const char*, MortgageScheduleColumns> MortgageScheduleCaptions;

// Column widths of the list: (window width - 20) x share / 625. The shares add up to 787, so
// the columns together are wider than the list and it scrolls sideways.
inline constexpr std::array<int, MortgageScheduleColumns> MortgageScheduleColumnShares = {
    33, 77, 77, 85, 85, 85, 85, 85, 85, 90};

struct MortgageScheduleRow {
    int age = 0; // age at the end of the row's year
    float principal = 0, interest = 0;
    float totalPrincipal = 0, totalInterest = 0, totalPayment = 0;
    float equity = 0, inflatedEquity = 0, propertyValue = 0, liability = 0;

    // The ten values as the list and the file show them.
    std::array<std::string, MortgageScheduleColumns> texts() const;
};

// The schedule of a mortgage event: a row with zeros at its start age, then one row per year
// until the term, the payoff age or the sale age ends it. A mortgage that cannot be scheduled
// (ages, amounts, rate or term out of range) and an event of another kind give no rows.
// `scenarioStartAge` places extra principal that starts at the scenario's start age.
std::vector<MortgageScheduleRow> fillMortgageSchedule(const plan::Event& mortgage, float scenarioStartAge);

// The monthly view of the same schedule: one row per payment, worked out in whole cents so that
// each running total is the payments above it added up, and the last payment of the term settles
// the loan to 0.00.
inline constexpr int MortgageMonthColumns = 11;
extern const std::array<const char*, MortgageMonthColumns> MortgageMonthCaptions;

struct MortgageMonthRow {
    int month = 0; // the loan's payment number, from 1
    int age = 0;   // the whole age in which it is paid
    // Amounts in whole cents.
    std::int64_t principal = 0, interest = 0;
    std::int64_t totalPrincipal = 0, totalInterest = 0, totalPayment = 0;
    std::int64_t equity = 0, inflatedEquity = 0, propertyValue = 0, liability = 0;

    // The eleven values as the list shows them ("%.2f" figures for the amounts).
    std::array<std::string, MortgageMonthColumns> texts() const;
};

// The payments of a mortgage event month by month, with the yearly schedule's amortisation, extra
// principal, appreciation (the property's value changes once a year) and end at the term, payoff
// or sale; a loan that extra principal clears early ends with the payment that clears it. No rows
// for a mortgage the yearly schedule refuses.
std::vector<MortgageMonthRow> fillMortgageScheduleMonths(const plan::Event& mortgage, float scenarioStartAge);

// Writes "psched.tmp" into `dir`: the captions, the rows and "Dooone".
std::optional<Message> writeMortgageScheduleFile(const std::filesystem::path& dir,
                                                 const std::vector<MortgageScheduleRow>& rows);
// The same file of the monthly view: its eleven captions and one row per payment.
std::optional<Message> writeMortgageMonthFile(const std::filesystem::path& dir,
                                              const std::vector<MortgageMonthRow>& months);

} // namespace tv
