// The trade-off settings file "tradeinf.dat" on any bytes, followed by the analysis and its graph
// file on whatever was read.
#include "FuzzInput.h"

#include "calculators/TradeOff.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = tv::fuzz::Dir();
    dir.put("tradeinf.dat", data, size);
    const tv::TradeOffData d = tv::ReadTradeOffData(dir.path());
    for (const auto& name : d.names)
        if (name.size() > 29) std::abort();
    tv::CalculateTradeOff(d, 20.0f);
    tv::GraphTradeOff(d, 20.0f, dir.path());
    return 0;
}
