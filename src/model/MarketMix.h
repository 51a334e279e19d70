// An account's market mix: the shares of its money that follow the stock and bond markets in the
// Monte Carlo return models. The rest keeps the account's own rate; a plain projection uses the
// account's own rate for all of it.
#pragma once

#include <optional>
#include <string>

namespace tv {

struct Scenario;
struct Account;

struct MarketMix {
    float stocks = 0; // percent of the account, 0..100
    float bonds = 0;  // percent, 0..100 - stocks
    bool any() const { return stocks != 0.0f || bonds != 0.0f; }
};

inline constexpr float MarketMixMax = 100.0f;

// Why a mix cannot be taken ("The stocks share must be between 0.00% and 100.00%.", ...), or nothing.
std::optional<std::string> MarketMixError(float stocks, float bonds);

// The mix of an account (kept by its slot, like the other per-account side tables).
const MarketMix& AccountMarketMix(const Scenario& s, const Account& a);
MarketMix& AccountMarketMix(Scenario& s, const Account& a);

// Whether any account of the scenario has a mix.
bool HasMarketMix(const Scenario& s);

} // namespace tv
