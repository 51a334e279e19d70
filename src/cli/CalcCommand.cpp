// tallyvale-cli calc: the financial calculators of the desktop program on the command line. The
// options are named after the dialogs' fields, their values read as the dialog reads what is
// typed, and the output is what the dialog shows (as text, or as JSON with --json).
#include "cli/Commands.h"

#include "calculators/MortgageCalculators.h"
#include "calculators/RateCalculators.h"
#include "calculators/Refinance.h"
#include "calculators/TradeOff.h"
#include "model/PlanRules.h"
#include "model/Text.h"

#if __has_include("calculators/CardPayoff.h")
#include "calculators/CardPayoff.h"
#define TV_HAS_CARD_PAYOFF 1
#endif

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tv::cli {

namespace {

const char* kUsage =
    "usage: tallyvale-cli calc CALCULATOR [--OPTION VALUE ...] [--json]\n"
    "  mortgage          --amount --down --rate --years\n"
    "  accelerated       --amount --years --years-left --rate --extra [--investment-rate 5]\n"
    "                    [--tax-rate 0] [--inflation-rate 0]\n"
    "  refinance         --start-age --amount --rate --years --refinance-age [--refinanced-amount]\n"
    "                    [--cash-out] [--cash-out-as-savings] --new-rate --new-years [--closing-costs]\n"
    "                    [--include-closing-costs] [--points] [--include-points] --tax-rate\n"
    "                    --savings-rate [--details]\n"
    "  inflation         --start-age --end-age --rate --amount\n"
    "  effective-rate    --rate [--periods daily|monthly|quarterly|semiannually|N]\n"
    "  tax-inflation-investment --amount --years --rate --tax-rate --inflation-rate\n"
    "  tradeoff          [--name1..3] [--fixed-cost1..3] [--cost-per-period1..3] [--fixed-amount1..3]\n"
    "                    [--income-per-period1..3] --periods [--use-tax --tax-rate R]\n"
    "  credit-card       --balance --rate --payment [--purchases]";

int Usage(const std::string& why = {})
{
    if (!why.empty()) std::fprintf(stderr, "tallyvale-cli: %s\n", why.c_str());
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

// The words after the calculator's name: "--name value" pairs and flags.
struct Options {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    std::string get(const std::string& name, const std::string& fallback = {}) const
    {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    bool flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Reads `args` from index 1; every option must be one of `valueNames` or `flagNames`.
std::optional<Options> ParseOptions(const Args& args, const std::set<std::string>& valueNames,
                                    std::set<std::string> flagNames, std::string& error)
{
    flagNames.insert("json");
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.rfind("--", 0) != 0) {
            error = "unexpected '" + word + "'";
            return std::nullopt;
        }
        const std::string name = word.substr(2);
        if (flagNames.count(name)) {
            o.flags.insert(name);
        } else if (valueNames.count(name)) {
            if (i + 1 >= args.size()) {
                error = "--" + name + " needs a value";
                return std::nullopt;
            }
            o.values[name] = args[++i];
        } else {
            error = "unknown option '" + word + "'";
            return std::nullopt;
        }
    }
    return o;
}

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The results in the dialog's order: a label and the text shown, trimmed.
using Shown = std::vector<std::pair<std::string, std::string>>;

int Print(const Options& o, const Shown& shown, const nlohmann::ordered_json& extra = {})
{
    if (o.flag("json")) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [label, text] : shown) out[label] = Trim(text);
        if (!extra.is_null())
            for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    std::size_t width = 0;
    for (const auto& item : shown) width = std::max(width, item.first.size());
    for (const auto& [label, text] : shown)
        std::printf("%-*s  %s\n", static_cast<int>(width + 1), (label + ":").c_str(), Trim(text).c_str());
    return 0;
}

template <class T>
int Refused(const Options& o, const CalcOutcome<T>& out)
{
    const Message& m = *out.failure;
    if (o.flag("json")) {
        nlohmann::ordered_json err;
        err["caption"] = m.caption;
        err["text"] = m.text;
        err["field"] = out.field;
        std::printf("%s\n", nlohmann::ordered_json{{"error", err}}.dump(2).c_str());
    }
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    return 1;
}

int Mortgage(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"amount", "down", "rate", "years"}, {}, error);
    if (!o) return Usage(error);
    auto out = CalculateMortgage({o->get("amount"), o->get("down"), o->get("rate"), o->get("years")});
    if (!out.ok()) return Refused(*o, out);
    return Print(*o, {{"Monthly Payment", out.result.paymentText}});
}

int Accelerated(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"amount", "years", "years-left", "rate", "extra", "investment-rate",
                                 "tax-rate", "inflation-rate"},
                          {}, error);
    if (!o) return Usage(error);
    AcceleratedInput in{o->get("amount"),   o->get("years"),          o->get("years-left", o->get("years")),
                        o->get("rate"),     o->get("extra", "0"),     o->get("investment-rate", "5.00"),
                        o->get("tax-rate", "0"), o->get("inflation-rate", "0")};
    auto out = AnalyzeAcceleratedPayment(in);
    if (!out.ok()) return Refused(*o, out);
    const AcceleratedResult& r = out.result;
    return Print(*o, {{"Monthly Payment", r.payment},
                      {"Total Payments", r.totalPayments},
                      {"Total Interest", r.totalInterest},
                      {"Accelerated Payment Years", r.paymentYears},
                      {"Accelerated Monthly Payment", r.acceleratedPayment},
                      {"Accelerated Total Payments", r.acceleratedTotalPayments},
                      {"Accelerated Total Interest", r.acceleratedTotalInterest},
                      {"Savings", r.savings},
                      {"Invested Additional Payment Worth", r.investedValue},
                      {"Invested Years", r.investedYears}});
}

int Refinance(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args,
                          {"start-age", "amount", "rate", "years", "refinance-age", "refinanced-amount",
                           "cash-out", "new-rate", "new-years", "closing-costs", "points", "tax-rate",
                           "savings-rate"},
                          {"cash-out-as-savings", "include-closing-costs", "include-points", "details"}, error);
    if (!o) return Usage(error);
    RefinanceInput in;
    in.startAge = o->get("start-age");
    in.amount = o->get("amount");
    in.rate = o->get("rate");
    in.years = o->get("years");
    in.refinanceAge = o->get("refinance-age");
    in.refinancedAmount = o->get("refinanced-amount", "0");
    in.cashOut = o->get("cash-out", "0");
    in.cashOutAsSavings = o->flag("cash-out-as-savings");
    in.newRate = o->get("new-rate");
    in.newYears = o->get("new-years");
    in.closingCosts = o->get("closing-costs", "0");
    in.includeClosingCosts = o->flag("include-closing-costs");
    in.points = o->get("points", "0");
    in.includePoints = o->flag("include-points");
    in.taxRate = o->get("tax-rate");
    in.savingsRate = o->get("savings-rate");
    const bool details = o->flag("details");
    auto out = AnalyzeRefinance(in, details ? RefinanceMode::Details : RefinanceMode::Analysis,
                                std::filesystem::temp_directory_path());
    if (!out.ok()) return Refused(*o, out);
    const RefinanceResult& r = out.result;
    Shown shown{{"Existing Monthly Payment", r.paymentExisting},
                {"Refinanced Monthly Payment", r.paymentRefinanced},
                {"Refinanced Amount", r.refinancedAmount},
                {"Total Mortgage Costs", r.totalCosts},
                {"Months to Break Even", r.monthsToBreakEven}};
    if (!details) return Print(*o, shown);
    if (o->flag("json")) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const RefinanceDetailRow& row : r.details) {
            nlohmann::ordered_json item;
            item["Age"] = Trim(row.label);
            for (std::size_t c = 0; c < row.values.size(); ++c) item[RefinanceDetailColumns[c]] = Trim(row.values[c]);
            rows.push_back(item);
        }
        return Print(*o, shown, nlohmann::ordered_json{{"Details", rows}});
    }
    Print(*o, shown);
    std::printf("\n%-6s", "Age");
    for (const char* column : RefinanceDetailColumns) std::printf("%20s", column);
    std::printf("\n");
    for (const RefinanceDetailRow& row : r.details) {
        std::printf("%-6s", row.label.c_str());
        for (const std::string& value : row.values) std::printf("    %s", value.c_str());
        std::printf("\n");
    }
    return 0;
}

int Inflation(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"start-age", "end-age", "rate", "amount"}, {}, error);
    if (!o) return Usage(error);
    auto out = CalculateInflation({o->get("start-age"), o->get("end-age"), o->get("rate"), o->get("amount")});
    if (!out.ok()) return Refused(*o, out);
    return Print(*o, {{"Inflated Amount", out.result.amountText}});
}

int EffectiveRate(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"rate", "nominal", "periods"}, {}, error);
    if (!o) return Usage(error);
    EffectiveRateInput in;
    in.nominal = o->get("rate", o->get("nominal"));
    const std::string periods = o->get("periods");
    if (periods.empty()) in.compounding = Compounding::None;
    else if (periods == "daily") in.compounding = Compounding::Daily;
    else if (periods == "monthly") in.compounding = Compounding::Monthly;
    else if (periods == "quarterly") in.compounding = Compounding::Quarterly;
    else if (periods == "semiannually") in.compounding = Compounding::Semiannually;
    else {
        in.compounding = Compounding::Other;
        in.otherPeriods = periods;
    }
    auto out = CalculateEffectiveRate(in);
    if (!out.ok()) return Refused(*o, out);
    return Print(*o, {{"Effective Yearly Rate", out.result.rateText}});
}

int TaxInflationInvestment(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"amount", "years", "rate", "tax-rate", "inflation-rate"}, {}, error);
    if (!o) return Usage(error);
    auto out = CalculateInvestment({o->get("amount"), o->get("years"), o->get("rate"),
                                    o->get("tax-rate", "0"), o->get("inflation-rate", "0")});
    if (!out.ok()) return Refused(*o, out);
    const InvestmentResult& r = out.result;
    return Print(*o, {{"Years", r.years},
                      {"Tax Rate", r.taxRate},
                      {"Value", r.value},
                      {"Inflation Rate", r.inflationRate},
                      {"Value in Today's Dollars", r.realValue},
                      {"Effective Yearly Rate of Return", r.effectiveRate}});
}

int TradeOff(const Args& args)
{
    static const char* const rows[4] = {"fixed-cost", "cost-per-period", "fixed-amount", "income-per-period"};
    std::set<std::string> names{"periods", "tax-rate"};
    for (int k = 1; k <= 3; ++k) {
        names.insert("name" + std::to_string(k));
        for (const char* row : rows) names.insert(row + std::to_string(k));
    }
    std::string error;
    auto o = ParseOptions(args, names, {"use-tax"}, error);
    if (!o) return Usage(error);
    TradeOffData d;
    for (int k = 0; k < 3; ++k) d.names[k] = o->get("name" + std::to_string(k + 1), d.names[k]).substr(0, 29);
    d.useTax = o->flag("use-tax") ? 1.0f : 0.0f;
    std::array<std::string, 13> texts;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 3; ++k) texts[row * 3 + k] = o->get(rows[row] + std::to_string(k + 1), "0");
    texts[12] = o->get("periods");
    auto read = TradeOffFromTexts(d, texts);
    if (!read.ok()) {
        CalcOutcome<TradeOffResult> refused;
        refused.failure = read.failure;
        static const char* const fields[4] = {"fixed-cost", "cost-per-period", "fixed-amount", "income-per-period"};
        const int index = std::atoi(read.field.c_str());
        refused.field = index == 12 ? "periods" : fields[index / 3] + std::to_string(index % 3 + 1);
        return Refused(*o, refused);
    }
    float taxRate = 0;
    if (auto wrong = ReadInto(Field::InitialTaxRate, o->get("tax-rate", "0"), taxRate))
        return Usage("--tax-rate: " + wrong->text);
    const TradeOffResult r = CalculateTradeOff(read.result, taxRate);
    Shown shown;
    for (int k = 0; k < 3; ++k) shown.push_back({read.result.names[k].empty() ? "Option " + std::to_string(k + 1) : read.result.names[k], r.valueTexts[k]});
    shown.push_back({"Difference 1 - 2", r.differenceTexts[0]});
    shown.push_back({"Difference 2 - 3", r.differenceTexts[1]});
    shown.push_back({"Difference 1 - 3", r.differenceTexts[2]});
    return Print(*o, shown);
}

int CreditCard(const Args& args)
{
    std::string error;
    auto o = ParseOptions(args, {"balance", "rate", "payment", "purchases"}, {}, error);
    if (!o) return Usage(error);
#ifdef TV_HAS_CARD_PAYOFF
    // As the calculator reads them: each a number within its field's range, and a payment that
    // pays the card off.
    const std::pair<const char*, Field> fields[4] = {{"balance", Field::CardBalance},
                                                     {"rate", Field::LoanRate},
                                                     {"payment", Field::CardPayment},
                                                     {"purchases", Field::CardPurchases}};
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        CalcOutcome<int> refused;
        if (tv::Refused(refused, fields[i].first, ReadInto(fields[i].second, o->get(fields[i].first), values[i])))
            return Refused(*o, refused);
    }
    if (auto never = CheckCardPayment(values[0], values[1], values[2], values[3])) {
        CalcOutcome<int> refused;
        refused.failure = never;
        refused.field = "payment";
        return Refused(*o, refused);
    }
    const CardPayoff p = SimulateCardPayoff(values[0], values[1], values[2], values[3]);
    return Print(*o, {{"Months", std::to_string(p.months)},
                      {"Years", Format("%-5.2f", static_cast<double>(static_cast<float>(p.months) / 12.0f))},
                      {"Total Interest", Format("%13.2f", static_cast<double>(p.interest))}});
#else
    std::fprintf(stderr, "tallyvale-cli: the credit card calculator is not available in this build\n");
    return 2;
#endif
}

} // namespace

int RunCalc(const Args& args)
{
    if (args.empty()) return Usage();
    const std::string& which = args[0];
    if (which == "mortgage") return Mortgage(args);
    if (which == "accelerated") return Accelerated(args);
    if (which == "refinance") return Refinance(args);
    if (which == "inflation") return Inflation(args);
    if (which == "effective-rate") return EffectiveRate(args);
    if (which == "tax-inflation-investment") return TaxInflationInvestment(args);
    if (which == "tradeoff") return TradeOff(args);
    if (which == "credit-card") return CreditCard(args);
    return Usage("unknown calculator '" + which + "'");
}

} // namespace tv::cli
