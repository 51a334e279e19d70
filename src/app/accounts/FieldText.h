// Reading numbers from dialog fields: the checks of ReadFieldInRange, with the dialog's own
// message when a value is refused.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tv::app {

// The value of the first (maxChars - 1) characters of text when it is a number in the form the
// dialogs show ("-1234.5", "1,234.50"; blanks around it; an empty field reads as 0) and lies
// within min..max. Anything else ("abc", "4x", "1e9") is refused rather than read as far as
// it goes.
std::optional<float> ReadNumber(const QString& text, int maxChars, float min, float max);

// The number `text` holds in that form, whatever its size.
std::optional<double> ParseFieldNumber(const QString& text);

// A bound for a range message: printed with "%13.2f" and every blank removed.
std::string BoundText(double bound);

// "This <what> must be between <min> and <max>." with both bounds as BoundText prints them.
std::string BetweenText(const char* what, double min, double max);

} // namespace tv::app
