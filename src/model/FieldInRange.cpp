/*
 * Checks a number typed into a dialog field against a range and returns either the value or a
 * refusal message. ReadFieldInRange first refuses text too long for the field, then reads the
 * whole text with ParseWhole. It compares the result with the float bounds, or, for integer
 * fields, with the bounds truncated by TruncatedBound. A refusal carries the caller's caption and
 * either the StringTableText entry or, for id 2000, a rate message built from min and max.
 */
#include "model/FieldInRange.h"

#include "model/NumberText.h"
#include "model/Text.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <limits>

namespace tv {
namespace {

// The whole text as a number in any of the typed forms (a "$" or a "%" allowed); a blank field
// reads as 0. Anything else is not a number.
std::optional<double> ParseWhole(std::string_view t, bool asFloat)
{
    if (BlankText(t)) return 0.0;
    // Money is tried before Rate, so text that both forms accept takes Money's reading.
    if (!asFloat) return ReadNumberText(t, NumberForm::Whole);
    if (auto v = ReadNumberText(t, NumberForm::Money)) return v;
    return ReadNumberText(t, NumberForm::Rate);
}

// Turns a float bound into a whole number for integer fields. NaN gives 0, fractions truncate
// toward zero (-2.7 gives -2, 120.9 gives 120) and values beyond int clamp to its limits.
long long TruncatedBound(float b)
{
    if (std::isnan(b)) return 0;
    double t = std::trunc(static_cast<double>(b));
    if (t < static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<long long>(t);
}

} // namespace

const char* StringTableText(int id)
{
    // Ids without a case give "", including 2000, which ReadFieldInRange formats itself.
    switch (id) {
    case 1: return "Retire";
    case 2: return "This amount must be greater than 0.00 and less than 99999999.00.";
    case 3: return "This age must be between 1 and 120.0.";
    case 4: return "This rate must be between 0.0% and 1000.0%.";
    case 5: return "The number of years must be between 1 and 100.";
    case 6: return "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0.";
    case 7: return "This age must be between 1.0 and 120.0.";
    case 8: return "The Applied Rate must be between -20.0% and 20.0%";
    case 9: return "The birth month value must be between 1 and 12";
    case 10: return "The birth day value must be between 1 and 31";
    case 11: return "This rate must be between -99.0% and 99.0%";
    case 12: return "This age must be less than 120.0";
    default: return "";
    }
}

FieldValue ReadFieldInRange(std::string_view text, bool asFloat, int maxChars, float min, float max, int messageId,
                            const std::string& caption)
{
    // A text longer than the field holds is refused rather than cut to another number.
    const std::size_t keep = maxChars > 1 ? static_cast<std::size_t>(maxChars - 1) : 0;
    // maxChars 10 keeps 9, so "123456789" is read and a tenth character refuses it; a maxChars of
    // 1 or less keeps only the empty text, which reads as 0.
    const std::optional<double> read = text.size() <= keep ? ParseWhole(text, asFloat) : std::nullopt;
    bool accepted = false;
    float value = 0;
    // An infinite or NaN reading stays refused with value 0.
    if (read && std::isfinite(*read)) {
        value = static_cast<float>(*read);
        accepted = asFloat ? min <= value && value <= max
                           : TruncatedBound(min) <= *read && *read <= TruncatedBound(max);
    }
    // Turns a -0 reading into +0, since -0 compares equal to 0.
    if (value == 0.0f) value = 0.0f;
    if (accepted) return FieldValue{value, std::nullopt};
    std::string message = messageId == 2000
        ? Format("This rate must be greater than %.2f and less than %.2f", static_cast<double>(min), static_cast<double>(max))
        : std::string(StringTableText(messageId));
    return FieldValue{std::nullopt, Message{caption, message}};
}

} // namespace tv
