#include "model/FieldInRange.h"

#include "model/Text.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <limits>

namespace tv {
namespace {

std::string_view SkipBlanks(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return t.substr(i);
}

double ParseFloat(std::string_view t)
{
    t = SkipBlanks(t);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || t[0] == '+' || t[0] == '-') return 0.0;
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<double>::infinity();
    else if (r.ec != std::errc()) v = 0;
    return negative ? -v : v;
}

long long ParseInt(std::string_view t)
{
    t = SkipBlanks(t);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') break;
        if (v < std::numeric_limits<int>::max()) v = v * 10 + (c - '0');
    }
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    return negative ? -v : v;
}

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
    switch (id) {
    case 1: return "Retire";
    case 2: return "This amount must be greater than 0.00 and less than 99999999.00.";
    case 3: return "This age must be between 1 and 120.0.";
    case 4: return "This rate must be between 0.0% and 1000.0%.";
    case 5: return "The number of years must be between 1 and 100.";
    case 6: return "Loan/Mortgage rates must be greater than 0.0 and less than 1000.0.";
    case 7: return "This age must be between 1.0 and 120.0.";
    case 8: return "The Applied Rate must be between -20.0% and 20.0%";
    case 9: return "The birth month value must between 1 and 12";
    case 10: return "The birth day value must be between 1 and 31";
    case 11: return "This rate must be between -99.0% and 99.0%";
    case 12: return "This age must be less than 120.0";
    default: return "";
    }
}

FieldValue ReadFieldInRange(std::string_view text, bool asFloat, int maxChars, float min, float max, int messageId,
                            const std::string& caption)
{
    std::size_t keep = maxChars > 1 ? static_cast<std::size_t>(maxChars - 1) : 0;
    text = text.substr(0, std::min(keep, text.size()));
    bool accepted;
    float value;
    if (asFloat) {
        value = static_cast<float>(ParseFloat(text));
        accepted = min <= value && value <= max;
    } else {
        long long v = ParseInt(text);
        value = static_cast<float>(v);
        accepted = TruncatedBound(min) <= v && v <= TruncatedBound(max);
    }
    if (accepted) return FieldValue{value, std::nullopt};
    std::string message = messageId == 2000
        ? Format("This rate must be greater than %f.2 and less than %f.2", static_cast<double>(min), static_cast<double>(max))
        : std::string(StringTableText(messageId));
    return FieldValue{std::nullopt, Message{caption, message}};
}

} // namespace tv
