// Net worth as every view shows it beside its parts: investment + tax-free + retirement + asset +
// equity - liabilities, each part rounded to the cent first, so the shown figures add up exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

struct NetWorthCents {
    // Investment, tax-free, retirement, asset, equity, in whole cents.
    std::array<std::int64_t, 5> parts{};
    std::int64_t liabilities = 0;

    std::int64_t netWorth() const
    {
        std::int64_t sum = -liabilities;
        for (std::int64_t p : parts) sum += p;
        return sum;
    }
};

// Whole cents of an amount, rounded as printf's "%.2f" rounds it (0 for nan and infinities).
std::int64_t ToCents(double amount);

// Whole cents of a figure written with "%.2f" ("-1234.50", blanks around it allowed), read digit
// by digit, so no float rounding comes between the text and its cents; 0 for other text.
std::int64_t CentsOfText(std::string_view printed);

// Cents back to an amount to write with "%.2f" or the money form.
inline double FromCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The money form of whole cents: "$1,234,567.50", "$-1,000.00".
std::string MoneyOfCents(std::int64_t cents);

NetWorthCents NetWorthOf(float investment, float taxFree, float retirement, float asset, float equity,
                         float liabilities);

} // namespace tv
