/*
 * Checks a stock and bond split against the field rules and their joint limit, and finds an
 * account's split in the scenario's table, which is kept per account slot.
 */
#include "model/MarketMix.h"

#include "model/FieldRules.h"
#include "model/Scenario.h"

#include <cmath>

namespace tv {

std::optional<std::string> MarketMixError(float stocks, float bonds)
{
    if (!ObeysRule(Field::MarketMixStocks, stocks)) return RangeText(RuleOf(Field::MarketMixStocks));
    if (!ObeysRule(Field::MarketMixBonds, bonds)) return RangeText(RuleOf(Field::MarketMixBonds));
    // Each share may pass its own rule and still fail together: 70 stocks and 40 bonds make 110,
    // above 100.
    if (stocks + bonds > MarketMixMax) return "The stocks and bonds shares together must not exceed 100.";
    return std::nullopt;
}

const MarketMix& AccountMarketMix(const Scenario& s, const Account& a)
{
    // A slot at or above MaxAccounts reads slot 0's entry instead of indexing past the table.
    return s.marketMix[a.slot < MaxAccounts ? a.slot : 0];
}

MarketMix& AccountMarketMix(Scenario& s, const Account& a)
{
    return s.marketMix[a.slot < MaxAccounts ? a.slot : 0];
}

bool HasMarketMix(const Scenario& s)
{
    // Only the accounts the scenario counts are checked, not every slot of the table.
    for (int i = 0; i < s.accountCount(); ++i)
        if (AccountMarketMix(s, s.account(i)).any()) return true;
    return false;
}

} // namespace tv
