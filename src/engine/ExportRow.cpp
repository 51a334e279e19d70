#include "engine/ExportRow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tv {

namespace {

// Whole cents of a value as "%.2f" writes it, held in a double: exact up to 2^53 cents, and
// beyond that (only figures of hundreds of trillions) as near as the value itself is.
double Cents(double v)
{
    if (!std::isfinite(v)) return 0;
    return std::round(v * 100.0);
}

void AppendCents(std::string& out, double cents)
{
    char text[64];
    if (std::fabs(cents) < 9.0e15) {
        const bool negative = cents < 0;
        const auto m = static_cast<std::uint64_t>(negative ? -cents : cents);
        std::snprintf(text, sizeof text, "%s%llu.%02llu", negative && m != 0 ? "-" : "",
                      static_cast<unsigned long long>(m / 100), static_cast<unsigned long long>(m % 100));
    } else {
        std::snprintf(text, sizeof text, "%.2f", cents / 100.0);
    }
    out += text;
}

} // namespace

std::string ExportField(std::string_view text, ExportKind kind)
{
    std::string out;
    if (kind == ExportKind::Tab) {
        for (char c : text) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
        return out;
    }
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string ExportRow(float age, const std::vector<float>& balances, const KindTotals& totals, float liabilities,
                      ExportKind kind)
{
    const char sep = kind == ExportKind::Comma ? ',' : '\t';
    std::string out;
    AppendCents(out, Cents(age));
    double sum = 0;
    double accounts = 0;
    for (float b : balances) {
        out.push_back(sep);
        const double c = Cents(b);
        AppendCents(out, c);
        sum += c;
        accounts += static_cast<double>(b);
    }
    // What the kind totals hold beyond the accounts: financed property (its owed part sits in the
    // asset total, its equity in the equity total). Residues of the running totals under a
    // dollar are no property.
    const double whole = static_cast<double>(totals.investment) + totals.taxFree + totals.retirement +
                         totals.asset + totals.equity;
    double property = whole - accounts;
    if (std::fabs(property) < 1.0) property = 0;
    const double p = Cents(property);
    const double owed = Cents(liabilities);
    out.push_back(sep);
    AppendCents(out, p);
    out.push_back(sep);
    AppendCents(out, owed);
    out.push_back(sep);
    AppendCents(out, sum + p - owed);
    out.push_back('\n');
    return out;
}

} // namespace tv
