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
    T result{};
    bool ok() const { return !failure.has_value(); }
};

// A field's text read as a number the way the dialogs read it: leading blanks skipped, the longest
// numeric prefix taken, 0 when there is none.
float FieldFloat(const std::string& text);
// The same read as a whole number (digits only, no fraction).
int FieldInt(const std::string& text);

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
