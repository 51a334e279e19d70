#include "app/accounts/FieldText.h"

#include "model/NumberText.h"
#include "model/Text.h"

#include <algorithm>

namespace tv::app {

std::optional<double> ParseFieldNumber(const QString& text)
{
    const std::string bytes = text.toStdString();
    if (BlankText(bytes)) return 0.0;
    if (auto v = ReadNumberText(bytes, NumberForm::Money)) return v;
    return ReadNumberText(bytes, NumberForm::Rate);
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
