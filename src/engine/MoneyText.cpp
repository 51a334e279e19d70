#include "engine/MoneyText.h"

#include "model/Text.h"

namespace tv {

std::string TrimNumber(const std::string& printed)
{
    std::string out;
    for (char c : printed) {
        if (c == ' ') continue;
        if (c != '$' && c != '.' && c != '-' && (c < '0' || c > '9')) break;
        out += c;
    }
    return out;
}

std::string MoneyText(const std::string& printed)
{
    std::string t = TrimNumber(printed);
    std::size_t dot = t.find('.');
    std::size_t p = dot == std::string::npos ? t.size() : dot;
    std::string integer = t.substr(0, p);
    std::string rest = t.substr(p);
    std::size_t digitsStart = (!integer.empty() && integer[0] == '-') ? 1 : 0;
    std::string out = "$" + integer.substr(0, digitsStart);
    std::string digits = integer.substr(digitsStart);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + rest;
}

std::string Money13(float amount)
{
    return MoneyText(Format("%-13.2f", static_cast<double>(amount)));
}

std::string Money11(float amount)
{
    return MoneyText(Format("%-11.2f", static_cast<double>(amount)));
}

std::string RateText(const std::string& prefix, float rate)
{
    return prefix + TrimNumber(Format("%-7.2f", static_cast<double>(rate))) + "%";
}

} // namespace tv
