// What every scenario that comes from outside (a scenario file, an accounts file, the text form)
// guarantees once it is loaded, so that the code using it can index tables and loop over ages
// without checking again:
// - 0 <= eventCount <= 120 and initial.eventCount equals it; 0 <= accounts.count <= 50;
// - every account record (all 50) has kind 0..4 (anything else becomes Investment Savings),
//   group 0..9 (anything else becomes group 0) and a slot 0..49 distinct from every other
//   record's (RepairSlots);
// - every text field has a NUL in its last byte;
// - the ages InitialValues.startAge/endAge/defaultPenaltyAge, every event's startAge/endAge,
//   every slot's penaltyAge and assetAllocStartAge are finite and within 0..120 (NaN becomes 0,
//   infinities and far values the nearer bound);
// - a loan (not a credit card) or mortgage has years <= 100;
// - rmdAssignment's table digit is 0..3 (a larger one is dropped, keeping the run digit);
//   an RMD event's table number (otherAccount) is 1..3; the three table start ages are 0..120;
// - a budget withdrawal event (kind 6, option 1) names budget 1..5, otherwise it becomes a plain
//   withdrawal (option 0) of its stored amount;
// - budgets have itemCount 0..30 and ages 0..120;
// - birthMonth is 0..12 and birthDay 0..31 (others become 0, "not given").
// Account ids in events, budgets and the RMD settings are not checked: they are looked up with
// AccountIndexById, which answers -1 for an id that no account carries.
#pragma once

#include "model/Scenario.h"

namespace tv {

void EnforceLoadGuarantees(Scenario& s);

// The repair of group random-rate ranges done when a scenario file is read: a minimum or
// maximum below -50, above 100 or not a number becomes 0; then a minimum above the maximum sets
// both to 0.
void RepairGroupRates(GroupBlock& g);

// An age clamped into 0..120; NaN becomes 0.
float ClampAge(float age);

} // namespace tv
