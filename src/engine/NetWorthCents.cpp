#include "engine/NetWorthCents.h"

#include <cmath>

namespace tv {

std::int64_t ToCents(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > 9.0e15) return 0;
    // Half to even, as printf rounds "%.2f": a float's amount x 100 is exact in a double, so the
    // cents agree with every figure the journal prints of the same amount (1.125 is "1.12").
    return static_cast<std::int64_t>(std::llrint(amount * 100.0));
}

std::int64_t CentsOfText(std::string_view printed)
{
    std::size_t i = 0;
    while (i < printed.size() && printed[i] == ' ') ++i;
    const bool negative = i < printed.size() && printed[i] == '-';
    if (negative) ++i;
    std::int64_t cents = 0;
    int digits = 0, decimals = -1;
    for (; i < printed.size(); ++i) {
        const char c = printed[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && decimals < 2 && digits < 17) {
            cents = cents * 10 + (c - '0');
            ++digits;
            if (decimals >= 0) ++decimals;
        } else {
            break;
        }
    }
    for (; i < printed.size(); ++i)
        if (printed[i] != ' ') return 0; // more decimals or other text: not a "%.2f" figure
    if (digits == 0) return 0;
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) cents *= 10;
    return negative ? -cents : cents;
}

std::string MoneyOfCents(std::int64_t cents)
{
    const bool negative = cents < 0;
    std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    // Written backwards: the cents, the point, then the digits with a comma every three.
    char text[48];
    char* p = text + sizeof text;
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
    *--p = '.';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
        ++digits;
    } while (m > 0);
    if (negative) *--p = '-';
    *--p = '$';
    return std::string(p, static_cast<std::size_t>(text + sizeof text - p));
}

NetWorthCents NetWorthOf(float investment, float taxFree, float retirement, float asset, float equity,
                         float liabilities)
{
    NetWorthCents n;
    n.parts = {ToCents(investment), ToCents(taxFree), ToCents(retirement), ToCents(asset), ToCents(equity)};
    n.liabilities = ToCents(liabilities);
    return n;
}

} // namespace tv
