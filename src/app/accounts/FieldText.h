// Reading numbers from dialog fields: the checks of ReadFieldInRange, with the dialog's own
// message when a value is refused.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tv::app {

// The value of the first (maxChars - 1) characters of text when it lies within min..max.
std::optional<float> ReadNumber(const QString& text, int maxChars, float min, float max);

// A bound for a range message: printed with "%13.2f" and every blank removed.
std::string BoundText(double bound);

} // namespace tv::app
