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
// Defined only when the card payoff header is present; without it, CreditCard compiles to a
// message and exit code 2.
#define TV_HAS_CARD_PAYOFF 1
#endif

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tv::cli {

namespace {

// Trims spaces only, not tabs. A string of only spaces becomes empty.
std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The results in the dialog's order: a label and the text shown, trimmed.
using Shown = std::vector<std::pair<std::string, std::string>>;

// Always returns 0. With --json, labels map to trimmed texts in order, and any keys of extra
// follow them. Otherwise each label and its colon are padded to the longest label plus one, then
// two spaces and the text.
int Print(const Parsed& o, const Shown& shown, const nlohmann::ordered_json& extra = {})
{
    if (o.has("--json")) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [label, text] : shown) out[label] = Trim(text);
        // The default extra is a null JSON value, which adds nothing.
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

// Only called after !ok(), because failure is dereferenced. With --json the refusal also goes to
// stdout as an "error" object naming the field. The caption and text always go to stderr, and the
// exit code is 1.
template <class T>
int Refused(const Parsed& o, const CalcOutcome<T>& out)
{
    const Message& m = *out.failure;
    if (o.has("--json")) {
        nlohmann::ordered_json err;
        err["caption"] = m.caption;
        err["text"] = m.text;
        err["field"] = out.field;
        std::printf("%s\n", nlohmann::ordered_json{{"error", err}}.dump(2).c_str());
    }
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    return 1;
}

int Mortgage(const Parsed& p)
{
    // The four texts go in the order of the input's fields; an absent option reaches the
    // calculator as its default text.
    auto out = CalculateMortgage({p.text("--amount"), p.text("--down"), p.text("--rate"), p.text("--years")});
    if (!out.ok()) return Refused(p, out);
    return Print(p, {{"Monthly Payment", out.result.paymentText}});
}

int Accelerated(const Parsed& p)
{
    // --years-left takes the --years text when absent; the investment rate defaults to "5.00", the
    // other optional figures to "0".
    AcceleratedInput in{p.text("--amount"),   p.text("--years"),          p.text("--years-left", p.text("--years")),
                        p.text("--rate"),     p.text("--extra", "0"),     p.text("--investment-rate", "5.00"),
                        p.text("--tax-rate", "0"), p.text("--inflation-rate", "0")};
    auto out = AnalyzeAcceleratedPayment(in);
    if (!out.ok()) return Refused(p, out);
    const AcceleratedResult& r = out.result;
    return Print(p, {{"Monthly Payment", r.payment},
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

int Refinance(const Parsed& p)
{
    RefinanceInput in;
    in.startAge = p.text("--start-age");
    in.amount = p.text("--amount");
    in.rate = p.text("--rate");
    in.years = p.text("--years");
    in.refinanceAge = p.text("--refinance-age");
    in.refinancedAmount = p.text("--refinanced-amount", "0");
    in.cashOut = p.text("--cash-out", "0");
    in.cashOutAsSavings = p.has("--cash-out-as-savings");
    in.newRate = p.text("--new-rate");
    in.newYears = p.text("--new-years");
    in.closingCosts = p.text("--closing-costs", "0");
    in.includeClosingCosts = p.has("--include-closing-costs");
    in.points = p.text("--points", "0");
    in.includePoints = p.has("--include-points");
    // The tax and savings rates have no default here, so an absent one is passed on as the text's
    // default for the calculator to judge.
    in.taxRate = p.text("--tax-rate");
    in.savingsRate = p.text("--savings-rate");
    const bool details = p.has("--details");
    // --details chooses the mode, and the mode decides whether r.details is used below.
    auto out = AnalyzeRefinance(in, details ? RefinanceMode::Details : RefinanceMode::Analysis,
                                std::filesystem::temp_directory_path());
    if (!out.ok()) return Refused(p, out);
    const RefinanceResult& r = out.result;
    Shown shown{{"Existing Monthly Payment", r.paymentExisting},
                {"Refinanced Monthly Payment", r.paymentRefinanced},
                {"Refinanced Amount", r.refinancedAmount},
                {"Total Mortgage Costs", r.totalCosts},
                {"Months to Break Even", r.monthsToBreakEven}};
    // Without --details only the five figures are shown.
    if (!details) return Print(p, shown);
    if (p.has("--json")) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const RefinanceDetailRow& row : r.details) {
            nlohmann::ordered_json item;
            // Each detail row becomes an object keyed by "Age" and by the column name at the same
            // index, and the rows are added after the figures under "Details".
            item["Age"] = Trim(row.label);
            for (std::size_t c = 0; c < row.values.size(); ++c) item[RefinanceDetailColumns[c]] = Trim(row.values[c]);
            rows.push_back(item);
        }
        return Print(p, shown, nlohmann::ordered_json{{"Details", rows}});
    }
    Print(p, shown);
    // Text layout: "Age" left-aligned in 6 characters, column names right-aligned in 20. Values
    // are printed untrimmed after four spaces, so they line up only through their own widths.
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

int Inflation(const Parsed& p)
{
    auto out = CalculateInflation({p.text("--start-age"), p.text("--end-age"), p.text("--rate"), p.text("--amount")});
    if (!out.ok()) return Refused(p, out);
    return Print(p, {{"Inflated Amount", out.result.amountText}});
}

int EffectiveRate(const Parsed& p)
{
    EffectiveRateInput in;
    // --rate wins; --nominal is read only when --rate is absent.
    in.nominal = p.text("--rate", p.text("--nominal"));
    const std::string periods = p.text("--periods");
    // No --periods means no compounding. The four words map to their periods, and any other text
    // is handed to the calculator as a count to read.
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
    if (!out.ok()) return Refused(p, out);
    return Print(p, {{"Effective Yearly Rate", out.result.rateText}});
}

int TaxInflationInvestment(const Parsed& p)
{
    auto out = CalculateInvestment({p.text("--amount"), p.text("--years"), p.text("--rate"),
                                    p.text("--tax-rate", "0"), p.text("--inflation-rate", "0")});
    if (!out.ok()) return Refused(p, out);
    const InvestmentResult& r = out.result;
    return Print(p, {{"Years", r.years},
                      {"Tax Rate", r.taxRate},
                      {"Value", r.value},
                      {"Inflation Rate", r.inflationRate},
                      {"Value in Today's Dollars", r.realValue},
                      {"Effective Yearly Rate of Return", r.effectiveRate}});
}

int TradeOff(const Parsed& p)
{
    // Option stems in text order: option k's figure for row r lands at index r * 3 + k - 1.
    // Example: --cost-per-period3 goes to index 5, and --periods to index 12.
    static const char* const rows[4] = {"fixed-cost", "cost-per-period", "fixed-amount", "income-per-period"};
    TradeOffData d;
    // An absent name keeps the name already in d; names are cut to 29 characters.
    for (int k = 0; k < 3; ++k) d.names[k] = p.text("--name" + std::to_string(k + 1), d.names[k]).substr(0, 29);
    d.useTax = p.has("--use-tax") ? 1.0f : 0.0f;
    std::array<std::string, 13> texts;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 3; ++k) texts[row * 3 + k] = p.text(std::string("--") + rows[row] + std::to_string(k + 1), "0");
    texts[12] = p.text("--periods");
    auto read = TradeOffFromTexts(d, texts);
    if (!read.ok()) {
        CalcOutcome<TradeOffResult> refused;
        refused.failure = read.failure;
        static const char* const fields[4] = {"fixed-cost", "cost-per-period", "fixed-amount", "income-per-period"};
        // read.field holds the refused text's index as digits, turned back into an option name
        // without dashes. Example: "7" gives "fixed-amount" + "2"; "12" gives "periods".
        const int index = std::atoi(read.field.c_str());
        refused.field = index == 12 ? "periods" : fields[index / 3] + std::to_string(index % 3 + 1);
        return Refused(p, refused);
    }
    // The tax rate is read straight from --tax-rate, 0 when absent, and is not checked with the
    // other texts.
    const float taxRate = static_cast<float>(p.number("--tax-rate").value_or(0.0));
    const TradeOffResult r = CalculateTradeOff(read.result, taxRate);
    Shown shown;
    // An empty name is shown as "Option 1", "Option 2" or "Option 3".
    for (int k = 0; k < 3; ++k) shown.push_back({read.result.names[k].empty() ? "Option " + std::to_string(k + 1) : read.result.names[k], r.valueTexts[k]});
    shown.push_back({"Difference 1 - 2", r.differenceTexts[0]});
    shown.push_back({"Difference 2 - 3", r.differenceTexts[1]});
    shown.push_back({"Difference 1 - 3", r.differenceTexts[2]});
    return Print(p, shown);
}

int CreditCard(const Parsed& p)
{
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
        // tv::Refused is the outer namespace's function, not the local template. It fills refused
        // from the field's reading and, when that reading refuses, the local Refused prints it.
        if (tv::Refused(refused, fields[i].first, ReadInto(fields[i].second, p.text(std::string("--") + fields[i].first), values[i])))
            return Refused(p, refused);
    }
    // Each value may lie within its range and still never pay the card off; that refusal is put on
    // the payment field.
    if (auto never = CheckCardPayment(values[0], values[1], values[2], values[3])) {
        CalcOutcome<int> refused;
        refused.failure = never;
        refused.field = "payment";
        return Refused(p, refused);
    }
    const CardPayoff payoff = SimulateCardPayoff(values[0], values[1], values[2], values[3]);
    // Years is months / 12 in float, left-aligned: 30 months print "2.50 ". Print trims that
    // padding and the interest's 13-wide padding.
    return Print(p, {{"Months", std::to_string(payoff.months)},
                     {"Years", Format("%-5.2f", static_cast<double>(static_cast<float>(payoff.months) / 12.0f))},
                     {"Total Interest", Format("%13.2f", static_cast<double>(payoff.interest))}});
#else
    // Exit code 2 keeps "not built in" apart from a refused input, which returns 1.
    std::fprintf(stderr, "tallyvale-cli: the credit card calculator is not available in this build\n");
    return 2;
#endif
}

// A number the calculator's field reads, shown in the help by its form.
Option Number(const std::string& name, Field rule, const std::string& help)
{
    // The help's placeholder follows the field rule's form: AMOUNT for money, PERCENT for a rate,
    // N for anything else.
    const NumberForm form = RuleOf(rule).form;
    const char* placeholder = form == NumberForm::Money ? "AMOUNT" : form == NumberForm::Rate ? "PERCENT" : "N";
    return Option{.name = name, .value = Value::Number, .placeholder = placeholder, .rule = rule, .help = help};
}

// A flag takes no value; only its presence is tested.
Option Flag(const std::string& name, const std::string& help) { return Option{.name = name, .help = help}; }

Form Calculator(const std::string& name, const std::string& summary, std::vector<Option> options)
{
    // Every calculator gets --json as its last option, which Print and Refused test.
    options.push_back(Flag("--json", "the results (or the refusal) as one JSON object"));
    return Form{.selector = name, .options = std::move(options), .summary = summary};
}

// Per option k, a name and four amounts whose names match the stems TradeOff reads, then the
// periods, the tax flag and the tax rate.
std::vector<Option> TradeOffOptions()
{
    std::vector<Option> options;
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        options.push_back(
            Option{.name = "--name" + n, .value = Value::Text, .placeholder = "NAME", .help = "option " + n + "'s name"});
        options.push_back(Number("--fixed-cost" + n, Field::CalcTradeOffAmount, "option " + n + "'s fixed cost"));
        options.push_back(Number("--cost-per-period" + n, Field::CalcTradeOffAmount, "option " + n + "'s cost per period"));
        options.push_back(Number("--fixed-amount" + n, Field::CalcTradeOffAmount, "option " + n + "'s fixed amount"));
        options.push_back(
            Number("--income-per-period" + n, Field::CalcTradeOffAmount, "option " + n + "'s income per period"));
    }
    options.push_back(Number("--periods", Field::CalcTradeOffPeriods, "the number of periods"));
    options.push_back(Flag("--use-tax", "count the tax on the amounts"));
    options.push_back(Number("--tax-rate", Field::InitialTaxRate, "the tax rate with --use-tax"));
    return options;
}

// Dispatch by the selector of the form that matched. Only "credit-card" is left in the command's
// forms, so it falls to CreditCard.
int Calc(const Parsed& p)
{
    const std::string& which = p.form->selector;
    if (which == "mortgage") return Mortgage(p);
    if (which == "accelerated") return Accelerated(p);
    if (which == "refinance") return Refinance(p);
    if (which == "inflation") return Inflation(p);
    if (which == "effective-rate") return EffectiveRate(p);
    if (which == "tax-inflation-investment") return TaxInflationInvestment(p);
    if (which == "tradeoff") return TradeOff(p);
    return CreditCard(p);
}

} // namespace

const Command& CalcCommand()
{
    using F = Field;
    // Built once, on the first call, and the same object is returned after that. --periods is a
    // number option that also accepts the four words EffectiveRate maps.
    static const Command command{
        .name = "calc",
        .summary = "run a financial calculator",
        .forms =
            {Calculator("mortgage", "the monthly payment of a mortgage",
                        {Number("--amount", F::EventAmount, "the price"),
                         Number("--down", F::MortgageDownPayment, "the down payment"),
                         Number("--rate", F::LoanRate, "the yearly rate"),
                         Number("--years", F::LoanYears, "the number of years")}),
             Calculator("accelerated", "what paying a mortgage faster saves, against investing the extra",
                        {Number("--amount", F::CalcAcceleratedAmount, "the mortgage amount"),
                         Number("--years", F::CalcAcceleratedYears, "the number of years"),
                         Number("--years-left", F::CalcAcceleratedYearsLeft, "the years left (--years without)"),
                         Number("--rate", F::CalcAcceleratedRate, "the mortgage rate"),
                         Number("--extra", F::CalcAcceleratedExtra, "the additional monthly payment"),
                         Number("--investment-rate", F::CalcInvestmentRate, "the investment rate (5 without)"),
                         Number("--tax-rate", F::CalcTaxRate, "the tax rate"),
                         Number("--inflation-rate", F::CalcInflationRate, "the inflation rate")}),
             Calculator("refinance", "whether refinancing a mortgage pays",
                        {Number("--start-age", F::CalcRefinanceStartAge, "the age at the mortgage's start"),
                         Number("--amount", F::EventAmount, "the mortgage amount"),
                         Number("--rate", F::LoanRate, "the mortgage rate"),
                         Number("--years", F::CalcRefinanceYears, "the mortgage's years"),
                         Number("--refinance-age", F::CalcRefinanceAge, "the age at refinancing"),
                         Number("--refinanced-amount", F::CalcRefinancedAmount, "the amount refinanced"),
                         Number("--cash-out", F::CalcCashOut, "the cash taken out"),
                         Flag("--cash-out-as-savings", "count the cash out as savings"),
                         Number("--new-rate", F::LoanRate, "the new rate"),
                         Number("--new-years", F::CalcRefinanceNewYears, "the new mortgage's years"),
                         Number("--closing-costs", F::CalcClosingCosts, "the closing costs"),
                         Flag("--include-closing-costs", "borrow the closing costs"),
                         Number("--points", F::CalcMortgagePoints, "the points"),
                         Flag("--include-points", "borrow the points"),
                         Number("--tax-rate", F::CalcRefinanceTaxRate, "the tax rate"),
                         Number("--savings-rate", F::CalcSavingsRate, "the savings rate"),
                         Flag("--details", "the year-by-year comparison")}),
             Calculator("inflation", "an amount carried from one age to another by inflation",
                        {Number("--start-age", F::CalcStartAge, "the age of the amount"),
                         Number("--end-age", F::CalcEndAge, "the age it is carried to"),
                         Number("--rate", F::CalcInflationCalcRate, "the inflation rate"),
                         Number("--amount", F::CalcStartAmount, "the amount")}),
             Calculator("effective-rate", "the effective yearly rate of a nominal rate",
                        {Number("--rate", F::CalcNominalRate, "the nominal rate"),
                         Number("--nominal", F::CalcNominalRate, "the same as --rate"),
                         Option{.name = "--periods",
                                .value = Value::Number,
                                .placeholder = "N",
                                .rule = F::CalcPeriods,
                                .choices = {"daily", "monthly", "quarterly", "semiannually"},
                                .help = "the compounding periods a year (none without)"}}),
             Calculator("tax-inflation-investment", "an investment's value after taxes and inflation",
                        {Number("--amount", F::CalcInvestedAmount, "the amount invested"),
                         Number("--years", F::CalcInvestedYears, "the number of years"),
                         Number("--rate", F::CalcRateOfReturn, "the rate of return"),
                         Number("--tax-rate", F::CalcTaxRate, "the tax rate"),
                         Number("--inflation-rate", F::CalcInflationCalcRate, "the inflation rate")}),
             Calculator("tradeoff", "three choices of costs and income compared over a number of periods",
                        TradeOffOptions()),
             Calculator("credit-card", "the months and interest to pay a card off",
                        {Number("--balance", F::CardBalance, "the balance"),
                         Number("--rate", F::LoanRate, "the yearly rate"),
                         Number("--payment", F::CardPayment, "the monthly payment"),
                         Number("--purchases", F::CardPurchases, "the monthly purchases")})},
        .run = Calc,
        .jsonRefusals = true,
        .selectorName = "calculator"};
    return command;
}

} // namespace tv::cli
