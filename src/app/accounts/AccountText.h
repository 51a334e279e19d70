// Texts the account windows show for an account's fields.
#pragma once

#include "model/Scenario.h"

#include <string>

namespace tv::app {

// The per-slot side tables. Qt defines `slots` as a keyword macro, so code that includes Qt
// headers reaches the field through these.
SlotRmdBlock& SideTables(Scenario& s);
const SlotRmdBlock& SideTables(const Scenario& s);

// The kind list's text for an account kind code, padded to 18 characters; empty when unknown.
std::string AccountKindText(unsigned kind);

// The name of the account's group, or empty when the group index is out of range.
std::string GroupNameOf(const Scenario& s, const Account& a);

// The RMD table (1..3) assigned to the slot, or 0.
int RmdTableOf(const Scenario& s, const Account& a);

// Whether early withdrawals from the account are penalised (kinds 3 and 4 with the flag set).
bool PenaltyShown(const Account& a);

} // namespace tv::app
