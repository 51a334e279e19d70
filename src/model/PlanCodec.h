// The one translation between the stored records (Scenario, the image of a scenario file) and
// the typed Plan. Only this codec knows the per-kind meaning of the event fields, the marker
// values, the slot tables and the spare bytes.
//
// DecodePlan keeps everything the typed values do not carry in the plan's Kept parts, and
// EncodePlan writes over those kept records only the typed values that differ from what the
// records already say, so EncodePlan(DecodePlan(s)) has the file image of s, byte for byte.
// Values made in memory (no kept record) are written onto the records of a new scenario.
#pragma once

#include "model/Plan.h"
#include "model/Scenario.h"

namespace tv::plan {

Plan DecodePlan(const Scenario& s);

// The result's fileName is the fallback name; callers that have a file name set it.
Scenario EncodePlan(const Plan& p);

// The same plan with every kept record dropped: what a plan written by hand would hold.
Plan WithoutKeptRecords(Plan p);

// The slot an account's per-account settings have in the stored tables, or -1 for an account
// made in memory; PlaceInSlot gives an account made in memory the slot it is to be stored in.
// (The text form names a slot only where it is not the account's position.)
int StoredSlot(const Account& a);
void PlaceInSlot(Account& a, int slot);

// Decoding and encoding single values, for the text form and for tests.
Event DecodeEvent(const ScenarioEvent& e);
// `base` is the record the event had (or a cleared record for a new one).
ScenarioEvent EncodeEvent(const Event& e, const ScenarioEvent& base);
// The same onto the record the event was decoded from; an event made in memory (or one whose
// kept record was dropped) gets a record of its own kind with every value written.
ScenarioEvent EncodeEvent(const Event& e);

} // namespace tv::plan
