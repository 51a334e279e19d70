/*
 * Writes the scenario's per-slot market mixes as one fixed-size tagged block appended to a byte
 * buffer, and reads such a block back. Nothing is appended when no slot has a mix. Reading clears
 * every slot first, so a short block, or one whose tag, version or entry count does not match,
 * leaves all mixes at zero.
 */
#include "model/MarketMixBlock.h"

#include "model/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

float Share(float v)
{
    // NaN fails the > test, so it and any non-positive share become 0; shares above 100 are capped
    // at 100.
    if (!(v > 0.0f)) return 0.0f; // NaN too
    return std::min(v, MarketMixMax);
}

} // namespace

void AppendMarketMixBlock(const Scenario& s, std::vector<unsigned char>& out)
{
    const bool any = std::any_of(s.marketMix.begin(), s.marketMix.end(), [](const MarketMix& m) { return m.any(); });
    if (!any) return;
    MarketMixBlock block{};
    std::memcpy(block.tag, MarketMixTag, sizeof block.tag);
    block.version = MarketMixVersion;
    // Every slot is written, used or not, and entryCount records MaxAccounts so that the reader
    // can refuse a block of another size.
    block.entryCount = MaxAccounts;
    for (int i = 0; i < MaxAccounts; ++i) block.entries[i] = {s.marketMix[static_cast<std::size_t>(i)].stocks, s.marketMix[static_cast<std::size_t>(i)].bonds};
    // The struct's bytes are copied as they lie in memory, so the reader must see the same
    // MarketMixBlock layout.
    const auto* p = reinterpret_cast<const unsigned char*>(&block);
    out.insert(out.end(), p, p + sizeof block);
}

void ReadMarketMixBlock(const MarketMixBlock& block, std::size_t size, Scenario& s)
{
    s.marketMix.fill(MarketMix{});
    // The size is checked before the tag, version and entry count, so a truncated buffer is
    // rejected before its fields are trusted.
    if (size < sizeof block || std::memcmp(block.tag, MarketMixTag, sizeof block.tag) != 0 ||
        block.version != MarketMixVersion || block.entryCount != MaxAccounts)
        return;
    for (int i = 0; i < MaxAccounts; ++i) {
        const float stocks = Share(block.entries[i].stocks);
        // Bonds are cut to what stocks leave: stocks 80 and bonds 50 become stocks 80 and bonds
        // 20.
        const float bonds = std::min(Share(block.entries[i].bonds), MarketMixMax - stocks);
        s.marketMix[static_cast<std::size_t>(i)] = {stocks, bonds};
    }
}

} // namespace tv
