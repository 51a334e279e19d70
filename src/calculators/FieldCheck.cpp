#include "calculators/FieldCheck.h"

#include "model/Text.h"

#include <cerrno>
#include <climits>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position after the leading blanks, or npos for a blank field.
std::size_t FirstNonBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n");
}

} // namespace

float FieldFloat(const std::string& text)
{
    const std::size_t start = FirstNonBlank(text);
    if (start == std::string::npos) return 0.0f;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Sign, digits, optional fraction, optional exponent: nothing else counts as a number.
    std::size_t i = start;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return notANumber;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + numberStart, text.data() + i, value);
    (void)end;
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return notANumber;
    return static_cast<float>(negative ? -value : value);
}

int FieldInt(const std::string& text)
{
    const std::size_t start = FirstNonBlank(text);
    if (start == std::string::npos) return 0;
    std::size_t i = start;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i >= text.size() || !IsDigit(text[i])) return INT_MIN;
    errno = 0;
    long long v = std::strtoll(text.c_str() + start, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN + 1LL) return INT_MIN + 1;
    return static_cast<int>(v);
}

bool FieldIsNumber(const std::string& text)
{
    const float v = FieldFloat(text);
    return v == v;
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
