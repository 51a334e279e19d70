// An account's market mix in the text form: "marketMix": {"stocks": 60, "bonds": 30}.
#pragma once

#include "model/MarketMix.h"
#include "model/Message.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tv::json {

nlohmann::ordered_json MarketMixJson(const MarketMix& mix);
// Percentages, either may be left out (0); refused when they do not fit 0..100 together.
std::optional<Message> ReadMarketMixJson(const nlohmann::ordered_json& j, MarketMix& mix, const std::string& where);

} // namespace tv::json
