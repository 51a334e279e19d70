#include "app/accounts/FieldText.h"

#include "model/FieldInRange.h"
#include "model/Text.h"

namespace tv::app {

std::optional<float> ReadNumber(const QString& text, int maxChars, float min, float max)
{
    const std::string bytes = text.toStdString();
    return ReadFieldInRange(bytes, true, maxChars, min, max, 0, std::string()).value;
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
