// Handing out permanent account ids.
#pragma once

#include "model/Scenario.h"

#include <cstdint>

namespace tv::app {

// The id for the account about to be counted (at position accountCount()): nextAccountId wraps
// from 30000 to 10 and skips ids still in use; afterwards nextAccountId points past it.
std::uint16_t TakeNewAccountId(Scenario& s);

} // namespace tv::app
