#include "engine/Projection.h"

#include <algorithm>
#include <cctype>

namespace tv {

namespace {

int CompareAccessOrder(const Account& a, const Account& b)
{
    const std::string x = GetText(a.accessOrderText);
    const std::string y = GetText(b.accessOrderText);
    std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        int cx = std::tolower(static_cast<unsigned char>(x[i]));
        int cy = std::tolower(static_cast<unsigned char>(y[i]));
        if (cx != cy) return cx - cy;
    }
    return static_cast<int>(x.size()) - static_cast<int>(y.size());
}

} // namespace

void SortAccountsByAccessOrder(Scenario& scenario)
{
    Account* first = scenario.accounts.accounts;
    std::stable_sort(first, first + scenario.accountCount(), [](const Account& a, const Account& b) {
        return CompareAccessOrder(a, b) < 0;
    });
}

int RunProjection(Scenario& scenario, const RunOptions& options, RunContext& context,
                  RunResults& results)
{
    // Not yet implemented: the year loop lands next.
    (void)scenario;
    (void)options;
    (void)context;
    results = RunResults{};
    return 0;
}

} // namespace tv
