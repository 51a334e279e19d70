#include "model/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace tv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view t)
{
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

} // namespace

double Printable(double value, int decimals)
{
    const double half = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(value) < half ? 0.0 : value;
}

bool BlankText(std::string_view text) { return Trimmed(text).empty(); }

std::optional<double> ReadNumberText(std::string_view text, NumberForm form)
{
    std::string_view t = Trimmed(text);
    if (form == NumberForm::Rate && !t.empty() && t.back() == '%') t = Trimmed(t.substr(0, t.size() - 1));
    bool negative = false;
    bool sign = false;
    bool dollar = false;
    // "-$5", "$-5", "+5": one sign and, in a money field, one "$", in either order.
    for (int pass = 0; pass < 2 && !t.empty(); ++pass) {
        if (!sign && (t.front() == '-' || t.front() == '+')) {
            sign = true;
            negative = t.front() == '-';
            t = Trimmed(t.substr(1));
        } else if (!dollar && form == NumberForm::Money && t.front() == '$') {
            dollar = true;
            t = Trimmed(t.substr(1));
        }
    }
    if (t.empty()) return std::nullopt;

    // Whole part: digits, optionally grouped by "," in threes after a first group of one to three.
    std::string plain;
    std::size_t i = 0;
    int group = 0;       // digits since the last separator (or the start)
    bool grouped = false; // a separator was seen
    while (i < t.size() && (IsDigit(t[i]) || t[i] == ',')) {
        if (t[i] == ',') {
            if (group == 0 || (grouped && group != 3) || (!grouped && group > 3)) return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            plain += t[i];
            ++group;
        }
        ++i;
    }
    if (grouped && group != 3) return std::nullopt;
    std::size_t digits = plain.size();
    if (i < t.size() && t[i] == '.') {
        plain += '.';
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            plain += t[i++];
            ++digits;
        }
    }
    if (i != t.size() || digits == 0) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    if (!std::isfinite(value) || value > FLT_MAX) return std::nullopt;
    // A whole number may be written with zero decimals ("30.00"), not with others ("2.5").
    if (form == NumberForm::Whole && value != std::trunc(value)) return std::nullopt;
    if (negative) value = -value;
    return value == 0.0 ? 0.0 : value; // "-0" is 0
}

} // namespace tv
