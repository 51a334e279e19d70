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

// Prints with the tool's prefix and returns exit code 1, so callers can return Fail(...) directly.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

// Any value other than Accounts is named "groups".
const char* RatesName(MonteCarloRates r)
{
    return r == MonteCarloRates::Accounts ? "accounts" : "groups";
}

// Each percentile index k becomes a key named by PercentileName(k), holding one value per age row.
// Because ordered_json keeps insertion order, the keys come out in the order of b.p.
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
    // The solver and s.events are indexed with event - 1, so event 1 is s.events[0].
    int event = 0; // 1-based
    // The share of trials the amount must hold in, as given to --target: 0.9 means 90 %.
    double target = 0;
    SolveResult result;
};

// The keys are written in a fixed order. "rates" appears only for the uniform model and
// "startYears" only for the historical one. The solve keys appear only when a solve ran; when no
// amount was found, solvedAmount is null and solvedProbability is left out. dump(1) indents by one
// space.
std::string Json(const MonteCarloResult& r, const std::optional<Solved>& solved)
{
    nlohmann::ordered_json j;
    j["model"] = ReturnModelName(r.model);
    j["trials"] = r.trials;
    j["seed"] = r.seed;
    if (r.model == ReturnModel::Uniform) j["rates"] = RatesName(r.rates);
    j["successProbability"] = r.successProbability;
    nlohmann::ordered_json ages = nlohmann::ordered_json::object();
    // JSON object keys must be strings, so an age of 83 reached by 12 trials becomes "83": 12.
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

// The ranges and mixes flags only choose which explanatory note is printed; the figures come from
// r alone. Each formatted line goes through a 512-byte buffer, so snprintf cuts any longer line
// short.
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
        // Without random ranges every uniform trial draws the same rates, so this note explains a
        // result of either 0 % or 100 %.
        if (!ranges)
            out << (r.rates == MonteCarloRates::Accounts ? "No account has a random range" : "No group has a random range")
                << ": every trial is the plain projection.\n";
    } else {
        // The start-year span is taken from the first and last entries of startYears and shows 0
        // to 0 when the list is empty. The bootstrap and lognormal models show their seed instead.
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
    // The percentage comes from successProbability, while the counts are successes of completed;
    // 870 of 1000 shows as 87.0 %.
    std::snprintf(line, sizeof line, "Probability the plan holds: %.1f %% (%d of %d trials without a shortfall)\n",
                  r.successProbability * 100.0, r.successes, r.completed);
    out << line;
    out << "First shortfall ages:";
    if (r.shortfallAges.empty()) out << " none";
    for (const auto& [age, count] : r.shortfallAges) out << " " << age << " (" << count << ")";
    out << "\n";
    // The amount line appears only when at least one trial fell short.
    if (!r.shortfallAges.empty()) {
        std::snprintf(line, sizeof line, "First shortfall amount: median %s, 10th percentile %s\n",
                      Money13(r.shortfallAmountMedian).c_str(), Money13(r.shortfallAmountP10).c_str());
        out << line;
    }
    if (r.model == ReturnModel::Historical) {
        out << "Worst start years:";
        // WorstStartYears is asked for 5 years. Each year shows either that it held or the age at
        // which it first fell short.
        for (const StartYearOutcome& y : WorstStartYears(r, 5)) {
            if (y.held) std::snprintf(line, sizeof line, " %d (held)", y.year);
            else std::snprintf(line, sizeof line, " %d (short at %d)", y.year, y.shortfallAge);
            out << line;
        }
        out << "\n";
    }
    if (solved) {
        // When no amount is found, the probability shown is the solver's result, which the message
        // presents as the share with nothing withdrawn.
        if (solved->result.found)
            std::snprintf(line, sizeof line, "Highest first-year amount of event %d holding in %.1f %% of trials: %s (holds in %.1f %%)\n",
                          solved->event, solved->target * 100.0, Money13(solved->result.amount).c_str(),
                          solved->result.probability * 100.0);
        else
            std::snprintf(line, sizeof line, "No amount of event %d holds in %.1f %% of trials (%.1f %% with nothing withdrawn).\n",
                          solved->event, solved->target * 100.0, solved->result.probability * 100.0);
        out << line;
    }
    // Both bands are printed with the same layout: a header of percentile names in 15-wide
    // columns, then one row per age. Each band's p[k] is indexed by row up to r.ages.size(), so it
    // must have at least that many entries.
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
                // Amounts print as whole numbers in 15-wide columns to line up under the headers.
                std::snprintf(line, sizeof line, "%15.0f", Printable(p[row], 0));
                out << line;
            }
            out << "\n";
        }
    }
    return out.str();
}

// Options are read first, then the CSV output is checked, the scenario is loaded in any format,
// defaults for rates and model are taken from the scenario, a seed is chosen, an optional solve
// runs, and the projection runs last.
int MonteCarlo(const Parsed& p)
{
    const std::string& file = p.words[0];
    const std::string csv = p.text("--csv");
    const bool json = p.has("--json");
    std::optional<MonteCarloRates> rates;
    // Any --rates value other than "accounts" means groups; the form's choice list limits it to
    // those two.
    if (p.has("--rates")) rates = p.text("--rates") == "accounts" ? MonteCarloRates::Accounts : MonteCarloRates::Groups;
    const std::optional<ReturnModel> model = p.has("--model") ? ReturnModelFromName(p.text("--model")) : std::nullopt;
    const std::optional<double> solveEvent = p.number("--solve-event");
    const std::optional<double> target = p.number("--target");
    MonteCarloOptions options;
    // --trials and --jobs replace the defaults in MonteCarloOptions only when given, and the
    // numbers are cut to int.
    if (auto trials = p.number("--trials")) options.trials = static_cast<int>(*trials);
    if (auto jobs = p.number("--jobs")) options.jobs = static_cast<int>(*jobs);
    const std::optional<double> seed = p.number("--seed");
    // The CSV target is refused before loading, so a bad --csv costs no computation.
    if (!csv.empty())
        if (auto refusal = OutputRefusal(file, csv, p.has("--force"))) return Fail(*refusal);

    Scenario s;
    NewScenario(s);
    if (auto m = LoadScenarioAnyFormat(s, file)) return Fail(m->caption + ": " + m->text);
    // Without --rates or --model, DefaultMonteCarloRates and DefaultReturnModel pick from the
    // loaded scenario, which is why they are set only after the load.
    options.rates = rates ? *rates : DefaultMonteCarloRates(s);
    options.model = model ? *model : DefaultReturnModel(s);
    // A seed from the clock is kept within the seeds --seed takes, so that a run can be repeated.
    options.seed = seed ? static_cast<std::uint64_t>(*seed)
                        : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) &
                              ((std::uint64_t{1} << 53) - 1);
    std::optional<Solved> solved;
    // The form pairs --target with --solve-event, and this block reads target without a check on
    // that basis.
    if (solveEvent) {
        const int event = static_cast<int>(*solveEvent);
        // The event is checked as a withdrawal the solver can work with before any trials run; a
        // message here ends the run.
        if (auto m = SolvableWithdrawal(s, event - 1)) return Fail(m->caption + ": " + m->text);
        // The solver gets the same options, seed included, as the run that follows.
        solved = Solved{event, *target, SolveWithdrawalAmount(s, options, event - 1, *target)};
        if (solved->result.failure) return Fail(solved->result.failure->caption + ": " + solved->result.failure->text);
        // The rest of the report is the plan with the amount found.
        if (solved->result.found) s.events[static_cast<std::size_t>(event - 1)].amount = solved->result.amount;
    }
    // When a solve found an amount, this run reports the plan with that amount in place; otherwise
    // it runs the plan as loaded.
    const MonteCarloResult r = tv::RunMonteCarlo(s, options);
    if (r.failure) return Fail(r.failure->caption + ": " + r.failure->text);

    if (json) {
        std::cout << Json(r, solved);
    } else {
        // The CSV is written only in text mode, after the report is already printed. A failed
        // write still exits with 1, even though the report is shown.
        std::cout << Text(file, r, HasRandomRanges(s, options.rates), HasMarketMix(s), solved);
        if (!csv.empty() && !WriteOutput(csv, MonteCarloCsv(r))) return 1;
    }
    return 0;
}

} // namespace

// --csv and --json cannot be used together, and --solve-event and --target must be given together;
// both are enforced by the form rather than by MonteCarlo.
const Command& MonteCarloCommand()
{
    static const Command command{
        .name = "montecarlo",
        .summary = "the probability that a plan holds over many random or market runs, with percentile bands; or "
                   "the highest spending that holds",
        .forms = {{.words = {ScenarioWord()},
                   .options = {{.name = "--model",
                                .value = Value::Choice,
                                .choices = {"uniform", "historical", "bootstrap", "lognormal"},
                                .help = "how rates are drawn (historical once an account has a market mix, uniform "
                                        "otherwise)"},
                               {.name = "--rates",
                                .value = Value::Choice,
                                .choices = {"accounts", "groups"},
                                .help = "the uniform model's random ranges: the accounts' or the groups'"},
                               {.name = "--trials",
                                .value = Value::Number,
                                .placeholder = "N",
                                .rule = Field::MonteCarloTrials,
                                .help = "the number of trials"},
                               {.name = "--seed",
                                .value = Value::Number,
                                .placeholder = "S",
                                .rule = Field::MonteCarloSeed,
                                .help = "the seed, for trials that can be repeated (from the clock without)"},
                               {.name = "--jobs",
                                .value = Value::Number,
                                .placeholder = "J",
                                .rule = Field::MonteCarloJobs,
                                .help = "the number of threads"},
                               {.name = "--solve-event",
                                .value = Value::Number,
                                .placeholder = "N",
                                .rule = Field::EventNumber,
                                .help = "the withdrawal whose highest holding amount is found"},
                               {.name = "--target",
                                .value = Value::Number,
                                .placeholder = "P",
                                .rule = Field::SolveTarget,
                                .help = "the share of trials the amount found holds in (0.9 for 90 %)"},
                               {.name = "--csv",
                                .value = Value::Text,
                                .placeholder = "OUT",
                                .help = "write the percentile bands to this file as well"},
                               ForceOption(),
                               {.name = "--json", .help = "the result as one JSON object"}},
                   .exclusive = {{"--csv", "--json"}},
                   .together = {{"--solve-event", "--target"}}}},
        .run = MonteCarlo};
    return command;
}

} // namespace tv::cli
