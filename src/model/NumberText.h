// Reading a number a person typed: the whole text must be the number, or it is refused.
//
// The form is the same in every field, whatever the desktop's language: an optional sign, digits
// with optional "," thousands separators (groups of three: "100,000", "1,234,567.50"), at most
// one "." before the decimals, and blanks around it. A money field also takes a "$" before the
// digits ("$1,250.00", "-$5"), a rate field a "%" after them ("4.5%"). Nothing else: "4,5",
// "6o", "50k", "1e39", "nan" and "inf" are not numbers here, and neither is a value a float
// cannot hold.
#pragma once

#include <optional>
#include <string_view>

namespace tv {

enum class NumberForm {
    Plain, // sign, digits, thousands separators, decimals
    Whole, // the same with a whole value ("30", "30.00"; not "2.5")
    Money, // Plain with an optional "$"
    Rate,  // Plain with an optional "%"
};

// The value of `text` in `form`; nullopt when the text is not such a number or is blank.
std::optional<double> ReadNumberText(std::string_view text, NumberForm form);

// `value` as it should be printed with `decimals` decimals: a value that rounds to zero becomes
// +0, so that no figure shows as "-0.00".
double Printable(double value, int decimals = 2);

// True when the text holds nothing but blanks.
bool BlankText(std::string_view text);

} // namespace tv
