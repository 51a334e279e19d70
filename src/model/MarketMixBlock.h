// The market mixes in a scenario file: an optional block after the five budgets, with its own tag
// and version. Readers that do not know it ignore the trailing bytes; a file without it means no
// account has a mix, and a scenario without a mix is written without it, byte for byte as before.
//
//   Offset  Size    Field
//   0       4       tag "MMIX"
//   4       2       version (1)
//   6       2       entry count (50)
//   8       8*50    per account slot: stocks %, bonds % (floats)
//   408             end of the block
#pragma once

#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

struct Scenario;

#pragma pack(push, 1)
struct MarketMixEntry {
    float stocks;
    float bonds;
};

struct MarketMixBlock {
    char tag[4];
    std::uint16_t version;
    std::uint16_t entryCount;
    MarketMixEntry entries[MaxAccounts];
};
#pragma pack(pop)

static_assert(sizeof(MarketMixEntry) == 8);
static_assert(sizeof(MarketMixBlock) == 408);
static_assert(offsetof(MarketMixBlock, version) == 4);
static_assert(offsetof(MarketMixBlock, entryCount) == 6);
static_assert(offsetof(MarketMixBlock, entries) == 8);

inline constexpr char MarketMixTag[4] = {'M', 'M', 'I', 'X'};
inline constexpr std::uint16_t MarketMixVersion = 1;

// Appends the block when any account slot has a mix; nothing otherwise.
void AppendMarketMixBlock(const Scenario& s, std::vector<unsigned char>& out);

// Takes the mixes from the `size` bytes that followed the budgets (a short read, a different tag,
// another version or entry count: no mix). Entries are clamped into a valid mix: a value that is
// not a number or below 0 reads as 0, above 100 as 100, and bonds are cut to what stocks leave.
void ReadMarketMixBlock(const MarketMixBlock& block, std::size_t size, Scenario& s);

} // namespace tv
