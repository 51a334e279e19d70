// Reports built from the result tables of a run: net worth, incoming and outgoing money (kinds
// 1 to 3), account balances (4) and group balances (5).
#pragma once

#include "engine/Projection.h"
#include "model/Scenario.h"
#include "reports/PageFiles.h"

#include <filesystem>

namespace tv {

// Table report kind 1 (net worth), 2 (incoming) or 3 (outgoing): one row per projected year.
PageBuild BuildTableReport(int kind, const RunResults& results, PageVariant variant,
                           const std::filesystem::path& dir);

// Every account's balance per year; on paper in sets of ten accounts.
PageBuild BuildAccountsReport(const RunResults& results, PageVariant variant,
                              const std::filesystem::path& dir);

// The balance of each named group per year. `scenario` is the scenario as the run left it (its
// accounts in the run's order).
PageBuild BuildGroupReport(const Scenario& scenario, const RunResults& results,
                           PageVariant variant, const std::filesystem::path& dir);

} // namespace tv
