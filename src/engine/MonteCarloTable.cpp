/*
 * Turns a Monte Carlo result into its comma-separated percentile table: a heading line, then one
 * line per projected age giving the seven net-worth bands and then the seven liquid bands, each
 * printed to two decimals.
 */
#include "engine/MonteCarloTable.h"

#include <cmath>
#include <cstdio>

namespace tv {

std::string PercentileName(std::size_t k)
{
    return "p" + std::to_string(MonteCarloPercentiles[k]);
}

std::string MonteCarloCsv(const MonteCarloResult& r)
{
    std::string out = "Age";
    for (const char* series : {"Net worth", "Liquid"})
        for (std::size_t k = 0; k < MonteCarloPercentiles.size(); ++k) out += std::string(",") + series + " " + PercentileName(k);
    out += "\n";
    char cell[64];
    for (std::size_t row = 0; row < r.ages.size(); ++row) {
        std::snprintf(cell, sizeof cell, "%.2f", static_cast<double>(r.ages[row]));
        out += cell;
        for (const PercentileBands* b : {&r.netWorth, &r.liquid})
            for (const auto& p : b->p) {
                // A band shorter than the ages list prints 0 for the missing rows, so every line
                // keeps its 15 columns.
                float v = row < p.size() ? p[row] : 0.0f;
                if (!(std::fabs(v) >= 0.005f)) v = 0.0f; // no "-0.00", no "nan"
                std::snprintf(cell, sizeof cell, ",%.2f", static_cast<double>(v));
                out += cell;
            }
        out += "\n";
    }
    return out;
}

} // namespace tv
