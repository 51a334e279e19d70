#include "calculators/FieldCheck.h"

#include "model/Text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tv {

float FieldFloat(const std::string& text)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

int FieldInt(const std::string& text)
{
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int WholePart(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return INT_MAX;
    if (value <= -2147483520.0f) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<Message> CheckRange(double value, double min, double max, const char* caption,
                                  const char* text)
{
    if (value >= min && value <= max) return std::nullopt;
    return Message{caption, text};
}

std::string Plain13(float amount)
{
    std::string s = Format("%13.2f", static_cast<double>(amount));
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

} // namespace tv
