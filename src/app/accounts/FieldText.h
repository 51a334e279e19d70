// Reading numbers from dialog fields the way the program always has: the leading number of the
// text (blank or garbage reads as 0), limited to a number of characters.
#pragma once

#include <QString>

#include <string>

namespace tv::app {

// The value of the first (maxChars - 1) characters of text, read like the C library's atof.
double ParseFieldNumber(const QString& text, int maxChars);

// A bound for a range message: printed with "%13.2f" and every blank removed.
std::string BoundText(double bound);

// Whether min <= value <= max (false for a value that is not a number).
inline bool InRange(double value, double min, double max) { return value >= min && value <= max; }

} // namespace tv::app
