// The percentile table of a Monte Carlo run: for each age the 5th to 95th percentiles of net
// worth and of liquid savings (investment + tax-free + retirement). The desktop's Monte Carlo
// window shows and exports it, and `tallyvale-cli montecarlo --csv` writes the same file.
#pragma once

#include "engine/MonteCarlo.h"

#include <string>

namespace tv {

// "p5", "p10", ... "p95" for MonteCarloPercentiles[k].
std::string PercentileName(std::size_t k);

// The table as comma-separated text: a heading line "Age,Net worth p5,...,Liquid p95", then one
// line per age with every value printed with "%.2f".
std::string MonteCarloCsv(const MonteCarloResult& r);

} // namespace tv
