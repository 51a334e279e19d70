// A year's total incoming and total outgoing money as every view shows them beside their parts:
// each part rounded to the cent, then added up, so the shown figures add up exactly. (The float
// totals the run accumulates in another order can be a cent or two away from that sum.)
#pragma once

#include "engine/NetWorthCents.h"
#include "engine/Projection.h"

#include <array>
#include <cstdint>

namespace tv {

// The parts of a year row's total incoming money (ColTotalIncoming), in the order views list them.
inline constexpr std::array<int, 6> IncomingParts = {ColDeposits, ColTaxableIncome, ColNonTaxableIncome,
                                                     ColLoans,    ColAppreciation,  ColAssetSales};
// The parts of a year row's total outgoing money (ColTotalOutgoing).
inline constexpr std::array<int, 5> OutgoingParts = {ColWithdrawals, ColInterestPaid, ColDepreciation, ColTaxes,
                                                     ColPenalties};

template <std::size_t N>
std::int64_t PartsCents(const YearRow& row, const std::array<int, N>& parts)
{
    std::int64_t sum = 0;
    for (int c : parts) sum += ToCents(row[static_cast<std::size_t>(c)]);
    return sum;
}

inline std::int64_t TotalIncomingCents(const YearRow& row) { return PartsCents(row, IncomingParts); }
inline std::int64_t TotalOutgoingCents(const YearRow& row) { return PartsCents(row, OutgoingParts); }

} // namespace tv
