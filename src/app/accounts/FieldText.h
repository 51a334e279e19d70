// Reading numbers from the account, group and results fields: the whole text by the field's rule,
// the message of the rule when a value is refused.
#pragma once

#include "model/FieldRules.h"

#include <QString>

#include <optional>

namespace tv::app {

// The text read whole by the field's rule (FieldRules.h): a number in the form the dialogs show
// ("-1234.5", "1,234.50"; blanks around it; an empty field reads as 0) within the rule's range.
// Anything else ("abc", "4x", "1e9") gives nullopt; RangeMessage(f) says why.
std::optional<float> ReadRuled(const QString& text, Field f);

} // namespace tv::app
