// The readable text form of a whole scenario, so a scenario can be written by hand, diffed and
// kept as a test fixture; a scenario written out and read back is byte-identical in its file
// image.
//
// Two versions are read. Version 2 (PlanJson.h) names fields by their role in the plan and is
// what ScenarioToJson writes. Version 1, the first form (any object without "version" 2), names
// every field of every stored record (RecordFields.h, RecordJson.h):
// An account with a market mix carries "marketMix": {"stocks": 60, "bonds": 30} (percentages; a
// mix that does not fit 0..100 together is refused).
//
// Reading version 1 is tolerant: a missing field keeps the value of a new scenario, a short array
// replaces only its first elements, a used account without "id" gets its position as id, and a
// missing "nextAccountId" becomes one past the highest id, and when "initial" has no
// "investmentTotal" the totals, average rates and account balances are recomputed
// (RecomputeInitialTotals). Unknown keys and values of the wrong
// type or range are refused with a message naming the place, and so is a scenario whose used
// records break the rules the dialogs apply (CheckPlanRules: "events[2].amount: This amount must
// be between ..."). Values are taken as written (so any valid scenario comes back byte for byte); LoadScenarioAnyFormat then applies
// EnforceLoadGuarantees as the scenario file reader does.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Version 2.
nlohmann::ordered_json ScenarioToJson(const Scenario& s);
// Version 1, every stored field by name.
nlohmann::ordered_json ScenarioToRecordJson(const Scenario& s);
// Indented text, one line per field, short arrays on one line.
std::string ScenarioToJsonText(const Scenario& s);

// On success replaces `out` (its fileName is kept) and returns nullopt; on failure `out` is left
// as it was and the message says what was wrong (caption "FILE WARNING").
std::optional<Message> ScenarioFromJson(const nlohmann::ordered_json& j, Scenario& out);
std::optional<Message> ScenarioFromJsonText(std::string_view text, Scenario& out);

} // namespace tv
