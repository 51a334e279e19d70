#include "app/accounts/FieldText.h"

#include "model/Text.h"

#include <cstdlib>

namespace tv::app {

double ParseFieldNumber(const QString& text, int maxChars)
{
    std::string bytes = text.left(maxChars > 0 ? maxChars - 1 : 0).toStdString();
    return std::atof(bytes.c_str());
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
