#include "app/accounts/AccountIds.h"

namespace tv::app {

std::uint16_t TakeNewAccountId(Scenario& s)
{
    std::uint32_t& next = s.accounts.tail.nextAccountId;
    // Ids are 16-bit and 65535 means "no account", so anything past the wrap point starts over.
    if (next == 30000 || next >= NoAccount) next = 10;
    while (AccountIndexById(s, next) >= 0) {
        ++next;
        if (next >= NoAccount) next = 10;
    }
    auto id = static_cast<std::uint16_t>(next);
    ++next;
    return id;
}

} // namespace tv::app
