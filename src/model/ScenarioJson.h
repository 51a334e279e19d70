// The readable text form of a whole scenario. Every field of every record appears by name, so a
// scenario can be written by hand, diffed and kept as a test fixture; a scenario written out and
// read back is byte-identical in its file image.
//
// Writing: floats are the shortest decimal that reads back to the same bits (NaN and infinities
// as the strings "NaN", "NaN:0x7fc00001", "Infinity", "-Infinity"); text fields are the text up
// to the NUL, Latin-1 mapped to Unicode, with "<field>Pad" holding the non-zero bytes after it in
// hex; spare bytes are hex strings; arrays drop trailing elements equal to a new scenario's.
//
// Reading is tolerant: a missing field keeps the value of a new scenario, a short array
// replaces only its first elements, a used account without "id" gets its position as id, and a
// missing "nextAccountId" becomes one past the highest id, and when "initial" has no
// "investmentTotal" the totals, average rates and account balances are recomputed
// (RecomputeInitialTotals). Unknown keys and values of the wrong
// type or range are refused with a message naming the place. Values are taken as written (so
// any scenario comes back byte for byte); LoadScenarioAnyFormat then applies
// EnforceLoadGuarantees as the scenario file reader does.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tv {

nlohmann::ordered_json ScenarioToJson(const Scenario& s);
// Indented text, one line per field, short arrays on one line.
std::string ScenarioToJsonText(const Scenario& s);

// On success replaces `out` (its fileName is kept) and returns nullopt; on failure `out` is left
// as it was and the message says what was wrong (caption "FILE WARNING").
std::optional<Message> ScenarioFromJson(const nlohmann::ordered_json& j, Scenario& out);
std::optional<Message> ScenarioFromJsonText(std::string_view text, Scenario& out);

} // namespace tv
