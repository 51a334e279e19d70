/*
 * Passes the text to the field's rule and keeps only the value read.
 */
#include "app/accounts/FieldText.h"

namespace tv::app {

std::optional<float> ReadRuled(const QString& text, Field f)
{
    return ReadField(f, text.toStdString()).value;
}

} // namespace tv::app
