/*
 * Looks up one RMD divisor in the scenario's three stored tables. A stored value of zero or below
 * falls back to the built-in standard value at the same position, and an index out of range gives
 * 0.
 */
#include "model/RmdTables.h"

namespace tv {

const std::array<float, RmdTableValues> StandardLifeExpectancy = {
    27.4f, 26.5f, 25.6f, 24.7f, 23.8f, 22.9f, 22.0f, 21.2f, 20.3f, 19.5f, 18.7f, 17.9f, 17.1f, 16.3f, 15.5f,
    14.8f, 14.1f, 13.4f, 12.7f, 12.0f, 11.4f, 10.8f, 10.2f, 9.6f,  9.1f,  8.6f,  8.1f,  7.6f,  7.1f,  6.7f};

float LifeExpectancyValue(const SlotRmdBlock& slots, int table, int position)
{
    if (table < 0 || table >= RmdTableCount || position < 0 || position >= RmdTableValues) return 0.0f;
    const float stored = slots.tableValues[table][position];
    return stored > 0.0f ? stored : StandardLifeExpectancy[static_cast<std::size_t>(position)];
}

} // namespace tv
