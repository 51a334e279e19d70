// tallyvale-cli montecarlo: many projections of a scenario with its rates drawn afresh (random
// ranges, or market returns for the accounts' market mixes), the share of them in which the plan
// holds and the spread of net worth and liquid savings; or the solver's highest amount of a
// withdrawal that holds in a share of the trials.
#include "cli/Commands.h"
#include "cli/Output.h"

#include "engine/MoneyText.h"
#include "engine/MonteCarlo.h"
#include "engine/MonteCarloTable.h"
#include "model/NumberText.h"
#include "model/MarketMix.h"
#include "model/ScenarioLoad.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace tv::cli {

namespace {

int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

// A whole number, or nothing when the text is not one.
std::optional<long long> WholeNumber(const std::string& text)
{
    const std::optional<double> v = ReadNumberText(text, NumberForm::Whole);
    if (!v) return std::nullopt;
    // Far outside the trials' range: refused as out of range.
    if (*v > 1e15 || *v < -1e15) return *v < 0 ? -1 : MonteCarloMaxTrials + 1LL;
    return static_cast<long long>(*v);
}

const char* RatesName(MonteCarloRates r)
{
    return r == MonteCarloRates::Accounts ? "accounts" : "groups";
}

nlohmann::ordered_json BandsJson(const PercentileBands& b)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < b.p.size(); ++k) {
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        // A zero is written without a sign ("-0.0" would read as a loss).
        for (float v : b.p[k]) values.push_back(v == 0.0f ? 0.0 : static_cast<double>(v));
        j[PercentileName(k)] = std::move(values);
    }
    return j;
}

// What the solver found, for the output.
struct Solved {
    int event = 0; // 1-based
    double target = 0;
    SolveResult result;
};

std::string Json(const MonteCarloResult& r, const std::optional<Solved>& solved)
{
    nlohmann::ordered_json j;
    j["model"] = ReturnModelName(r.model);
    j["trials"] = r.trials;
    j["seed"] = r.seed;
    if (r.model == ReturnModel::Uniform) j["rates"] = RatesName(r.rates);
    j["successProbability"] = r.successProbability;
    nlohmann::ordered_json ages = nlohmann::ordered_json::object();
    for (const auto& [age, count] : r.shortfallAges) ages[std::to_string(age)] = count;
    j["shortfallAges"] = std::move(ages);
    j["shortfallAmountMedian"] = static_cast<double>(r.shortfallAmountMedian);
    j["shortfallAmountP10"] = static_cast<double>(r.shortfallAmountP10);
    if (r.model == ReturnModel::Historical) {
        nlohmann::ordered_json years = nlohmann::ordered_json::array();
        for (const StartYearOutcome& y : r.startYears) {
            nlohmann::ordered_json o;
            o["year"] = y.year;
            o["held"] = y.held;
            if (!y.held) {
                o["shortfallAge"] = y.shortfallAge;
                o["shortfallAmount"] = static_cast<double>(y.shortfallAmount);
            }
            o["endNetWorth"] = static_cast<double>(y.endNetWorth);
            years.push_back(std::move(o));
        }
        j["startYears"] = std::move(years);
    }
    if (solved) {
        j["solveEvent"] = solved->event;
        j["target"] = solved->target;
        if (solved->result.found) {
            j["solvedAmount"] = static_cast<double>(solved->result.amount);
            j["solvedProbability"] = solved->result.probability;
        } else {
            j["solvedAmount"] = nullptr;
        }
    }
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (float a : r.ages) rows.push_back(static_cast<double>(a));
    j["ages"] = std::move(rows);
    j["netWorth"] = BandsJson(r.netWorth);
    j["liquid"] = BandsJson(r.liquid);
    return j.dump(1) + "\n";
}

std::string Text(const std::string& file, const MonteCarloResult& r, bool ranges, bool mixes,
                 const std::optional<Solved>& solved)
{
    std::ostringstream out;
    char line[512];
    out << "Scenario: " << file << "\n";
    if (r.model == ReturnModel::Uniform) {
        std::snprintf(line, sizeof line, "Model: uniform   Trials: %d   Seed: %llu   Random rates: %s\n", r.trials,
                      static_cast<unsigned long long>(r.seed), RatesName(r.rates));
        out << line;
        if (!ranges)
            out << (r.rates == MonteCarloRates::Accounts ? "No account has a random range" : "No group has a random range")
                << ": every trial is the plain projection.\n";
    } else {
        if (r.model == ReturnModel::Historical)
            std::snprintf(line, sizeof line, "Model: historical   Trials: %d (start years %d to %d)\n", r.trials,
                          r.startYears.empty() ? 0 : r.startYears.front().year,
                          r.startYears.empty() ? 0 : r.startYears.back().year);
        else
            std::snprintf(line, sizeof line, "Model: %s   Trials: %d   Seed: %llu\n", ReturnModelName(r.model), r.trials,
                          static_cast<unsigned long long>(r.seed));
        out << line;
        if (!mixes) out << "No account has a market mix: every trial follows the market's inflation only.\n";
    }
    std::snprintf(line, sizeof line, "Probability the plan holds: %.1f %% (%d of %d trials without a shortfall)\n",
                  r.successProbability * 100.0, r.successes, r.completed);
    out << line;
    out << "First shortfall ages:";
    if (r.shortfallAges.empty()) out << " none";
    for (const auto& [age, count] : r.shortfallAges) out << " " << age << " (" << count << ")";
    out << "\n";
    if (!r.shortfallAges.empty()) {
        std::snprintf(line, sizeof line, "First shortfall amount: median %s, 10th percentile %s\n",
                      Money13(r.shortfallAmountMedian).c_str(), Money13(r.shortfallAmountP10).c_str());
        out << line;
    }
    if (r.model == ReturnModel::Historical) {
        out << "Worst start years:";
        for (const StartYearOutcome& y : WorstStartYears(r, 5)) {
            if (y.held) std::snprintf(line, sizeof line, " %d (held)", y.year);
            else std::snprintf(line, sizeof line, " %d (short at %d)", y.year, y.shortfallAge);
            out << line;
        }
        out << "\n";
    }
    if (solved) {
        if (solved->result.found)
            std::snprintf(line, sizeof line, "Highest first-year amount of event %d holding in %.1f %% of trials: %s (holds in %.1f %%)\n",
                          solved->event, solved->target * 100.0, Money13(solved->result.amount).c_str(),
                          solved->result.probability * 100.0);
        else
            std::snprintf(line, sizeof line, "No amount of event %d holds in %.1f %% of trials (%.1f %% with nothing withdrawn).\n",
                          solved->event, solved->target * 100.0, solved->result.probability * 100.0);
        out << line;
    }
    for (const auto& [title, bands] : {std::pair<const char*, const PercentileBands*>{"Net worth", &r.netWorth},
                                       {"Liquid savings (investment + tax-free + retirement)", &r.liquid}}) {
        out << "\n" << title << ":\n  Age";
        for (std::size_t k = 0; k < MonteCarloPercentiles.size(); ++k) {
            std::snprintf(line, sizeof line, "%15s", PercentileName(k).c_str());
            out << line;
        }
        out << "\n";
        for (std::size_t row = 0; row < r.ages.size(); ++row) {
            std::snprintf(line, sizeof line, "%5.1f", static_cast<double>(r.ages[row]));
            out << line;
            for (const auto& p : bands->p) {
                std::snprintf(line, sizeof line, "%15.0f", Printable(p[row], 0));
                out << line;
            }
            out << "\n";
        }
    }
    return out.str();
}

} // namespace

int RunMonteCarlo(const Args& args)
{
    const char* usage = "usage: tallyvale-cli montecarlo PLAN.RET [--model uniform|historical|bootstrap|lognormal] "
                        "[--rates accounts|groups] [--trials N] [--seed S] [--jobs J] [--solve-event N --target P] "
                        "[--csv FILE [--force] | --json]";
    std::string file, csv;
    bool json = false;
    bool force = false;
    std::optional<MonteCarloRates> rates;
    std::optional<ReturnModel> model;
    std::optional<int> solveEvent;
    std::optional<double> target;
    MonteCarloOptions options;
    std::optional<std::uint64_t> seed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--model") {
            auto v = value();
            model = v ? ReturnModelFromName(*v) : std::nullopt;
            if (!model) return Fail("--model takes uniform, historical, bootstrap or lognormal");
        } else if (a == "--solve-event") {
            auto v = value();
            auto n = v ? WholeNumber(*v) : std::nullopt;
            if (!n || *n < 1 || *n > MaxEvents) return Fail("--solve-event needs an event number between 1 and 120");
            solveEvent = static_cast<int>(*n);
        } else if (a == "--target") {
            auto v = value();
            const std::optional<double> p = v ? ReadNumberText(*v, NumberForm::Plain) : std::nullopt;
            if (!p || !(*p >= 0.0 && *p <= 1.0)) return Fail("--target needs a share between 0 and 1 (0.9 for 90 %)");
            target = *p;
        } else if (a == "--rates") {
            auto v = value();
            if (v && *v == "accounts") rates = MonteCarloRates::Accounts;
            else if (v && *v == "groups") rates = MonteCarloRates::Groups;
            else return Fail("--rates takes accounts or groups");
        } else if (a == "--trials") {
            auto v = value();
            auto n = v ? WholeNumber(*v) : std::nullopt;
            if (!n) return Fail("--trials needs a whole number");
            options.trials = *n < 0 ? -1 : (*n > MonteCarloMaxTrials ? MonteCarloMaxTrials + 1 : static_cast<int>(*n));
        } else if (a == "--seed") {
            auto v = value();
            if (!v || v->empty() || (*v)[0] == '-') return Fail("--seed needs a whole number from 0 up");
            char* end = nullptr;
            errno = 0;
            const unsigned long long s = std::strtoull(v->c_str(), &end, 10);
            if (*end != '\0' || errno == ERANGE) return Fail("--seed needs a whole number from 0 up");
            seed = s;
        } else if (a == "--jobs") {
            auto v = value();
            auto n = v ? WholeNumber(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 256) return Fail("--jobs needs a whole number between 1 and 256");
            options.jobs = static_cast<int>(*n);
        } else if (a == "--csv") {
            auto v = value();
            if (!v || v->empty()) return Fail(usage);
            csv = *v;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] == '-') {
            return Fail(usage);
        } else if (file.empty()) {
            file = a;
        } else {
            return Fail(usage);
        }
    }
    if (file.empty()) return Fail(usage);
    if (json && !csv.empty()) return Fail("--csv and --json cannot be used together");
    if (!csv.empty())
        if (auto refusal = OutputRefusal(file, csv, force)) return Fail(*refusal);
    if (solveEvent.has_value() != target.has_value()) return Fail("--solve-event and --target go together");

    Scenario s;
    NewScenario(s);
    if (auto m = LoadScenarioAnyFormat(s, file)) return Fail(m->caption + ": " + m->text);
    options.rates = rates ? *rates : DefaultMonteCarloRates(s);
    options.model = model ? *model : DefaultReturnModel(s);
    options.seed = seed ? *seed
                        : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::optional<Solved> solved;
    if (solveEvent) {
        if (auto m = SolvableWithdrawal(s, *solveEvent - 1)) return Fail(m->caption + ": " + m->text);
        solved = Solved{*solveEvent, *target, SolveWithdrawalAmount(s, options, *solveEvent - 1, *target)};
        if (solved->result.failure) return Fail(solved->result.failure->caption + ": " + solved->result.failure->text);
        // The rest of the report is the plan with the amount found.
        if (solved->result.found) s.events[static_cast<std::size_t>(*solveEvent - 1)].amount = solved->result.amount;
    }
    const MonteCarloResult r = tv::RunMonteCarlo(s, options);
    if (r.failure) return Fail(r.failure->caption + ": " + r.failure->text);

    if (json) {
        std::cout << Json(r, solved);
    } else {
        std::cout << Text(file, r, HasRandomRanges(s, options.rates), HasMarketMix(s), solved);
        if (!csv.empty() && !WriteOutput(csv, MonteCarloCsv(r))) return 1;
    }
    return 0;
}

} // namespace tv::cli
