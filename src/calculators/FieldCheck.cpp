/*
 * Turns dialog field text into numbers and failed-check messages. Unreadable text becomes NaN or
 * INT_MIN so that range checks refuse it, and ReadInto passes ReadField's result into the caller's
 * variable.
 */
#include "calculators/FieldCheck.h"

#include "model/NumberText.h"
#include "model/Text.h"

#include <cerrno>
#include <climits>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tv {

float FieldFloat(const std::string& text)
{
    if (BlankText(text)) return 0.0f;
    std::optional<double> v = ReadNumberText(text, NumberForm::Money);
    // A text the money form refuses gets a second try in the rate form before it counts as NaN.
    if (!v) v = ReadNumberText(text, NumberForm::Rate);
    if (!v) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(*v);
}

int FieldInt(const std::string& text)
{
    if (BlankText(text)) return 0;
    const std::optional<double> v = ReadNumberText(text, NumberForm::Whole);
    if (!v) return INT_MIN;
    if (*v > INT_MAX) return INT_MAX;
    // INT_MIN itself is kept for unreadable text, so a very negative number is clamped one above
    // it.
    if (*v < INT_MIN + 1.0) return INT_MIN + 1;
    return static_cast<int>(*v);
}

std::optional<Message> ReadInto(Field field, const std::string& text, float& out)
{
    FieldRead r = ReadField(field, text);
    if (!r.value) return r.error;
    out = *r.value;
    return std::nullopt;
}

std::optional<Message> ReadInto(Field field, const std::string& text, int& out)
{
    FieldRead r = ReadField(field, text);
    if (!r.value) return r.error;
    out = static_cast<int>(*r.value);
    return std::nullopt;
}

bool FieldIsNumber(const std::string& text)
{
    const float v = FieldFloat(text);
    return v == v;
}

int WholePart(float value)
{
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31; at or beyond it the cast would overflow, so the
    // int limits are returned instead.
    if (value >= 2147483520.0f) return INT_MAX;
    if (value <= -2147483520.0f) return INT_MIN;
    return static_cast<int>(value);
}

std::string Plain13(float amount)
{
    std::string s = Format("%13.2f", Printable(amount));
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

} // namespace tv
