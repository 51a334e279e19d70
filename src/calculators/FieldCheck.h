// Reading and checking the typed fields of the calculator dialogs.
#pragma once

#include "model/FieldRules.h"
#include "model/Message.h"

#include <optional>
#include <string>

namespace tv {

// What a dialog calculation gives back: the first failed check, or the results.
template <class T>
struct CalcOutcome {
    std::optional<Message> failure;
    std::string field; // the input that failed its check (its member name), for the focus
    T result{};
    bool ok() const { return !failure.has_value(); }
};

// Records a failed check against the input `field`. True when `failure` holds a message.
template <class T>
bool Refused(CalcOutcome<T>& out, const char* field, std::optional<Message> failure)
{
    if (!failure) return false;
    out.failure = std::move(failure);
    out.field = field;
    return true;
}

// A field's text read whole as a number (ReadNumberText: thousands separators, a "$" or a "%"
// allowed, a point for decimals whatever the locale), 0 for a blank field. Anything else
// ("100k", "4,5", "abc", "nan", "1e39") reads as NaN, which every range check refuses, so it
// never reaches the arithmetic.
float FieldFloat(const std::string& text);
// The same read as a whole number; INT_MIN for what is not one, so every range check refuses it.
int FieldInt(const std::string& text);
// The field read by its rule (FieldRules.h): nullopt and `out` set when accepted, else the
// rule's message.
std::optional<Message> ReadInto(Field field, const std::string& text, float& out);
std::optional<Message> ReadInto(Field field, const std::string& text, int& out);
// True when the field reads as a usable number (blank counts as 0).
bool FieldIsNumber(const std::string& text);

// The whole part of a typed number, kept inside the int range (NaN gives 0).
int WholePart(float value);

// "%13.2f" with the leading blanks removed, the dialogs' plain money form.
std::string Plain13(float amount);

} // namespace tv
