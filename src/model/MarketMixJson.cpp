/*
 * Converts an account's market mix to and from a JSON object of stocks and bonds percentages.
 * Reading refuses a non-object, unknown keys and non-numbers before touching the mix, then fills
 * absent fields with 0 and lets MarketMixError judge the pair.
 */
#include "model/MarketMixJson.h"

#include "model/RecordJson.h"

namespace tv::json {

Json MarketMixJson(const MarketMix& mix)
{
    return Json{{"stocks", FloatToJson(mix.stocks)}, {"bonds", FloatToJson(mix.bonds)}};
}

std::optional<Message> ReadMarketMixJson(const Json& j, MarketMix& mix, const std::string& where)
{
    if (!j.is_object()) return JsonError(where, "expected an object with \"stocks\" and \"bonds\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "stocks" && it.key() != "bonds") return JsonError(where + "." + it.key(), "unknown field");
        if (!it.value().is_number()) return JsonError(where + "." + it.key(), "expected a number");
    }
    // Every present key was checked as a number above, so get<double> here meets only numbers; the
    // values are stored in mix before MarketMixError is asked.
    mix.stocks = j.contains("stocks") ? static_cast<float>(j["stocks"].get<double>()) : 0.0f;
    mix.bonds = j.contains("bonds") ? static_cast<float>(j["bonds"].get<double>()) : 0.0f;
    if (auto why = MarketMixError(mix.stocks, mix.bonds)) return JsonError(where, *why);
    return std::nullopt;
}

} // namespace tv::json
