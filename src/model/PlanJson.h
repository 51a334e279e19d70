// The text form of a plan (version 2): fields named by their role, as the Plan types name them,
// so a scenario can be written by hand:
//
//   {"format": "tallyvale-scenario", "version": 2,
//    "initial": {"startAge": 60, "endAge": 95, "taxPercent": 22},
//    "accounts": [{"id": 0, "name": "Checking", "kind": "investment savings", "amount": 15000}],
//    "events": [{"kind": "mortgage", "description": "Home", "startAge": 60, "endAge": 75,
//                "price": 420000, "downPayment": 290000, "ratePercent": 4.25, "years": 15,
//                "paymentAccount": 0}]}
//
// A field left out takes the value of a new scenario (an account without "id" takes its
// position; without "nextAccountId" it is one past the highest id); an account reference is an
// id or null for none. Money, rates and ages are numbers, or "NaN", "Infinity", "-Infinity".
//
// What the stored records hold beyond the typed values (spare bytes, values left by a run, text
// after its NUL) is written under "stored", in the stored records' own field names, and only
// where it differs from what the typed values alone would give: records made from a plan, with
// the per-kind totals and average rates worked out. So a scenario file written out and read back
// is the same file, byte for byte.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace tv {

inline constexpr int PlanJsonVersion = 2;

nlohmann::ordered_json PlanJsonFromScenario(const Scenario& s);

// On success replaces `out` (its fileName is kept); on failure `out` is unchanged and the message
// names the place (caption "FILE WARNING").
std::optional<Message> ScenarioFromPlanJson(const nlohmann::ordered_json& j, Scenario& out);

} // namespace tv
