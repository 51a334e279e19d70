// The Monte Carlo solver: a withdrawal's amount or start age moved until the share of holding
// trials meets a target. Every value is tried on the same trials (same model, seed and count), so
// the share only moves with the value and a bisection settles it.
#include "engine/MonteCarlo.h"

#include "engine/EngineState.h"
#include "model/PlanCodec.h"
#include "model/ScenarioGuards.h"

#include <cmath>
#include <functional>
#include <memory>

namespace tv {

namespace {

// The share of holding trials with the event changed by `set`; nullopt when the run failed or
// was cancelled (the reason goes into `out`).
std::optional<double> HoldingShare(const Scenario& base, const MonteCarloOptions& options, int eventIndex,
                                   const std::function<void(ScenarioEvent&)>& set, SolveResult& out)
{
    auto trial = std::make_unique<Scenario>(base);
    set(trial->events[static_cast<std::size_t>(eventIndex)]);
    MonteCarloOptions o = options;
    o.outcomesOnly = true;
    o.progress = nullptr;
    const MonteCarloResult r = RunMonteCarlo(*trial, o);
    ++out.runs;
    if (r.failure) {
        out.failure = r.failure;
        return std::nullopt;
    }
    if (r.cancelled) {
        out.cancelled = true;
        return std::nullopt;
    }
    return r.successProbability;
}

// Holding shares are compared with the target in whole trials, so that 0.9 of 10,000 trials
// means 9,000 of them whatever the rounding of 0.9.
bool Meets(double share, double target)
{
    return share + 1e-12 >= target;
}

} // namespace

std::optional<Message> SolvableWithdrawal(const Scenario& s, int eventIndex)
{
    if (eventIndex < 0 || eventIndex >= std::clamp(s.eventCount, 0, MaxEvents))
        return Message{"Monte Carlo", "There is no event " + std::to_string(eventIndex + 1) + "."};
    const plan::Event ev = plan::DecodeEvent(s.events[static_cast<std::size_t>(eventIndex)]);
    if (!std::holds_alternative<plan::Withdrawal>(ev.detail))
        return Message{"Monte Carlo", "Event " + std::to_string(eventIndex + 1) +
                                          " is not a withdrawal of an amount (a budget's amount comes from its items)."};
    return std::nullopt;
}

SolveResult SolveWithdrawalAmount(const Scenario& scenario, const MonteCarloOptions& options, int eventIndex,
                                  double target)
{
    SolveResult out;
    if ((out.failure = SolvableWithdrawal(scenario, eventIndex))) return out;
    auto at = [&](double amount) {
        return HoldingShare(scenario, options, eventIndex, [amount](ScenarioEvent& e) {
            e.amount = static_cast<float>(amount);
        }, out);
    };
    const std::optional<double> none = at(0);
    if (!none) return out;
    if (!Meets(*none, target)) {
        out.probability = *none;
        return out;
    }
    // Amounts are whole dollars up to the largest an amount field takes.
    constexpr double Largest = 100000000.0;
    double lo = 0, hi = std::max(1000.0, std::floor(static_cast<double>(scenario.events[static_cast<std::size_t>(eventIndex)].amount)));
    double loShare = *none;
    for (;;) {
        const std::optional<double> share = at(hi);
        if (!share) return out;
        if (!Meets(*share, target)) break;
        lo = hi;
        loShare = *share;
        if (hi >= Largest) break;
        hi = std::min(hi * 2.0, Largest);
    }
    while (hi - lo > 1.0) {
        const double mid = std::floor((lo + hi) / 2.0);
        const std::optional<double> share = at(mid);
        if (!share) return out;
        if (Meets(*share, target)) {
            lo = mid;
            loShare = *share;
        } else {
            hi = mid;
        }
    }
    out.found = true;
    out.amount = static_cast<float>(lo);
    out.probability = loShare;
    return out;
}

SolveResult SolveWithdrawalStartAge(const Scenario& scenario, const MonteCarloOptions& options, int eventIndex,
                                    double target)
{
    SolveResult out;
    if ((out.failure = SolvableWithdrawal(scenario, eventIndex))) return out;
    const ScenarioEvent& ev = scenario.events[static_cast<std::size_t>(eventIndex)];
    const int first = static_cast<int>(std::trunc(ClampAge(scenario.initial.startAge)));
    const int last = static_cast<int>(std::trunc(ClampAge(ev.endAge)));
    auto at = [&](int age) {
        return HoldingShare(scenario, options, eventIndex, [age](ScenarioEvent& e) { e.startAge = static_cast<float>(age); }, out);
    };
    if (last < first) return out;
    const std::optional<double> latest = at(last);
    if (!latest) return out;
    if (!Meets(*latest, target)) {
        out.probability = *latest;
        return out;
    }
    // A later start leaves more money behind, so the holding share only grows with the age.
    int lo = first - 1, hi = last;
    double hiShare = *latest;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const std::optional<double> share = at(mid);
        if (!share) return out;
        if (Meets(*share, target)) {
            hi = mid;
            hiShare = *share;
        } else {
            lo = mid;
        }
    }
    out.found = true;
    out.startAge = hi;
    out.probability = hiShare;
    return out;
}

} // namespace tv
