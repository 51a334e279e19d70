/*
 * Gives the run its local clock time and a clock-seeded random generator, reads lines back out of
 * the flat results list, and tells whether any red flag was raised. The list keeps all line text
 * in one string, and the start offset of each line in a second array.
 */
#include "engine/Projection.h"

#include <cstdint>

#include <chrono>
#include <ctime>
#include <fstream>

namespace tv {

DateTime LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

RandomGenerator RandomGenerator::FromClock()
{
    RandomGenerator g;
    g.seed(static_cast<std::uint64_t>(std::time(nullptr)));
    return g;
}

std::string_view ResultsList::lineText(int i) const
{
    std::size_t begin = starts[static_cast<std::size_t>(i)];
    std::size_t end = static_cast<std::size_t>(i) + 1 < starts.size() ? starts[static_cast<std::size_t>(i) + 1] : text.size();
    return std::string_view(text).substr(begin, end - begin - 1);
}

ResultLine ResultsList::line(int i) const
{
    // Codes stop being stored after MaxLineCodes lines, so any later line reads as LineOrdinary.
    return ResultLine{lineText(i), i < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(i)] : LineOrdinary};
}

void ResultsList::clear()
{
    text.clear();
    starts.clear();
    codes.clear();
    ageLineIndex.fill(0);
    selectedLine = -1;
    topLine = 0;
}

bool RedFlags::any() const
{
    return penaltyPaid.raised || liquidDepleted.raised || withdrawalAccountDepleted.raised ||
           rmdDepleted.raised || netWorthNegative.raised || retirementAge72.raised ||
           transferFailures > 0 || !missingAccounts.empty();
}

} // namespace tv
