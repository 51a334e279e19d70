#include "app/accounts/FieldText.h"

#include "model/Text.h"

#include <algorithm>
#include <charconv>

namespace tv::app {

std::optional<double> ParseFieldNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // Optional sign, digits (thousands commas between them allowed), an optional point and
    // decimals; at least one digit.
    std::string plain;
    int i = 0;
    if (t[0] == u'+' || t[0] == u'-') plain += static_cast<char>(t[i++].unicode());
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            plain += static_cast<char>(c.unicode());
            ++digits;
        } else if (c == u',' && !point && digits > 0 && i + 1 < t.size() && t[i + 1].isDigit()) {
            continue;
        } else if (c == u'.' && !point) {
            plain += '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // from_chars reads '.' as the decimal point whatever the user's locale; it takes no '+'.
    const char* first = plain.c_str();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, plain.c_str() + plain.size(), value);
    if (error != std::errc() || end != plain.c_str() + plain.size()) return std::nullopt;
    return value;
}

std::optional<float> ReadNumber(const QString& text, int maxChars, float min, float max)
{
    const std::optional<double> value = ParseFieldNumber(text.left(std::max(0, maxChars - 1)));
    if (!value || !(*value >= min && *value <= max)) return std::nullopt;
    return static_cast<float>(*value);
}

std::string BetweenText(const char* what, double min, double max)
{
    return Format("This %s must be between %s and %s.", what, BoundText(min).c_str(), BoundText(max).c_str());
}

std::string BoundText(double bound)
{
    std::string printed = Format("%13.2f", bound);
    std::string out;
    for (char c : printed)
        if (c != ' ') out += c;
    return out;
}

} // namespace tv::app
