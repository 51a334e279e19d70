// The life-expectancy tables of required minimum distributions as the person sees them.
#pragma once

#include "model/Records.h"

#include <array>

namespace tv {

// The standard divisors for the 30 ages from 70 (27.4 at 70 down to 6.7 at 99).
extern const std::array<float, RmdTableValues> StandardLifeExpectancy;

// The divisor of table 0..2 at position 0..29 (age = start age + position): the stored value, or
// the standard one where the table holds none (0). The table dialog shows exactly these values,
// so a table left as it came is used as shown.
float LifeExpectancyValue(const SlotRmdBlock& slots, int table, int position);

} // namespace tv
