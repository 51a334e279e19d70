// The check every editing dialog applies to a number typed into a field.
#pragma once

#include "model/Message.h"

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The program's string table; "" for an id it does not hold.
const char* StringTableText(int id);

struct FieldValue {
    std::optional<float> value;   // set when accepted
    std::optional<Message> error; // set when refused
    bool ok() const { return value.has_value(); }
};

// Reads `text` whole as a number ("1,250.50", "$1,250.50", "4.5%"; a blank field reads as 0; an
// integer when asFloat is false, against the bounds truncated to whole numbers) and accepts it
// when min <= value <= max. Text that is not entirely such a number ("6o", "50k", "4,5", "1e39",
// "nan"), or is longer than maxChars - 1 characters, is refused. A refusal carries `caption` and
// string-table text `messageId`; id 2000 is "This rate must be greater than %.2f and less than
// %.2f" formatted with min and max. The decimal separator is always '.', whatever the locale.
FieldValue ReadFieldInRange(std::string_view text, bool asFloat, int maxChars, float min, float max, int messageId,
                            const std::string& caption);

} // namespace tv
