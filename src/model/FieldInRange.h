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

// Reads at most maxChars - 1 characters of `text` and parses them like atof (or like atoi when
// asFloat is false, against the bounds truncated to whole numbers): leading blanks skipped, the
// number taken up to the first character that cannot continue it, nothing numeric reads as 0.
// Accepted when min <= value <= max. Otherwise the error carries `caption` and string-table text
// `messageId`; id 2000 is "This rate must be greater than %f.2 and less than %f.2" formatted
// with min and max. Parsing ignores the process locale: the decimal point is always '.'.
FieldValue ReadFieldInRange(std::string_view text, bool asFloat, int maxChars, float min, float max, int messageId,
                            const std::string& caption);

} // namespace tv
