// Reading and checking the typed fields of the calculator dialogs.
#pragma once

#include "model/Message.h"

#include <optional>
#include <string>

namespace tv {

// What a dialog calculation gives back: the first failed check, or the results.
template <class T>
struct CalcOutcome {
    std::optional<Message> failure;
    std::string field; // the input that failed its check (its member name), for the focus
    T result{};
    bool ok() const { return !failure.has_value(); }
};

// Records a failed check against the input `field`. True when `failure` holds a message.
template <class T>
bool Refused(CalcOutcome<T>& out, const char* field, std::optional<Message> failure)
{
    if (!failure) return false;
    out.failure = std::move(failure);
    out.field = field;
    return true;
}

// A field's text read as a number the way the dialogs read it: leading blanks skipped, the longest
// decimal prefix taken (a point for decimals whatever the locale), 0 for a blank field. Text that
// does not start with a number ("abc", "nan", "inf") and numbers a float cannot hold
// ("1e39") read as NaN, which every range check refuses, so they never reach the arithmetic.
float FieldFloat(const std::string& text);
// The same read as a whole number (digits only, no fraction); INT_MIN for what FieldFloat reads as
// NaN, so that every range check refuses it too.
int FieldInt(const std::string& text);
// True when the field reads as a usable number (blank counts as 0).
bool FieldIsNumber(const std::string& text);

// The whole part of a typed number, kept inside the int range (NaN gives 0).
int WholePart(float value);

// The dialogs' range rule: min <= value <= max, else the message under the caption.
std::optional<Message> CheckRange(double value, double min, double max, const char* caption,
                                  const char* text);

// Texts of the program's string table that the calculators show.
inline constexpr const char* AmountRangeText =
    "This amount must be greater than 0.00 and less than 99999999.00."; // 2
inline constexpr const char* YearsRangeText = "The number of years must be between 1 and 100."; // 5
inline constexpr const char* LoanRateText =
    "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0."; // 6
inline constexpr const char* AgeRangeText = "This age must be between 1.0 and 120.0."; // 7

// "%13.2f" with the leading blanks removed, the dialogs' plain money form.
std::string Plain13(float amount);

} // namespace tv
