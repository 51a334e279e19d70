// The money and rate forms used by every text the program writes.
#pragma once

#include <string>

namespace tv {

// Rewrites a number printed with "%-13.2f" (or "%-11.2f") into the money form:
// "1234567.50" -> "$1,234,567.50", "-1000.00" -> "$-1,000.00".
std::string MoneyText(const std::string& printed);

// A figure as a person reads it: a "%.2f" amount ("  1034214656.00", "-1000.00", blanks around it
// allowed) becomes the money form ("$1,034,214,656.00", "$-1,000.00"); any other text (an age
// "61.0", a count, a name) comes back trimmed of blanks and otherwise as it was. Files keep their
// own forms; every view and printout puts its figures through this.
std::string ShownFigure(const std::string& cell);

// The first step of MoneyText alone: blanks removed, cut at the first character that is not a
// digit, "$", "." or "-".
std::string TrimNumber(const std::string& printed);

// The value printed exactly as printf's "%.<decimals>f" prints it (decimals 0..3), without the
// cost of printf; `out` needs room for 64 characters. Returns the length written.
std::size_t FixedText(char* out, float value, int decimals);

// Money13(amount) written into `out`, which needs room for 64 characters; returns its length.
std::size_t MoneyChars(char* out, float amount);

// MoneyText of the amount printed with "%-13.2f" (the journal's form).
std::string Money13(float amount);
// MoneyText of the amount printed with "%-11.2f" (the event descriptions' form).
std::string Money11(float amount);

// prefix + the rate printed with "%-7.2f", trimmed, + "%": RateText(" Tax = ", 5) is " Tax = 5.00%".
std::string RateText(const std::string& prefix, float rate);

} // namespace tv
