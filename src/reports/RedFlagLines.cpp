/*
 * Decides whether a journal line is a red flag by searching it for a fixed list of case-sensitive
 * phrases.
 */
#include "reports/RedFlagLines.h"

namespace tv {
namespace {

bool Contains(std::string_view line, std::string_view phrase)
{
    return line.find(phrase) != std::string_view::npos;
}

} // namespace

bool IsRedFlagLine(std::string_view line)
{
    static constexpr std::string_view phrases[] = {
        "Red flags", "you must select a", "withdrawal was not made", "penalty was imposed",
        "Penalties Paid =", "A penalty was paid", "Minimum age for withdrawal", "were depleted",
        "not transferred", "insufficient funds", "Your net worth went negative"};
    for (std::string_view phrase : phrases)
        if (Contains(line, phrase)) return true;
    // "Withdrawal account X depleted ..." opens its line with a capital.
    if ((Contains(line, "withdrawal account") || Contains(line, "Withdrawal account")) && Contains(line, "depleted"))
        return true;
    // Besides the phrases, any line holding "$-" counts, unless it is empty or begins with a space
    // or a dash.
    return !line.empty() && line[0] != ' ' && line[0] != '-' && Contains(line, "$-");
}

} // namespace tv
