// tallyvale-cli calc prints the figures the calculator dialogs show, for a table of inputs.
#include "CliRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace tv {
namespace {

using test::CliRun;

// Prefixes "calc", so the arguments name the calculator and its options.
CliRun Calc(const std::string& arguments) { return test::RunCli("calc " + arguments); }

// Each case runs twice, once with --json and once as text, and both must show the same string.
// Worked figures: 100,000 at 6 % over 30 years pays 599.55 a month; 1,000 inflated at 3 % for five
// years is 1,000 x 1.03^5 = 1159.27; 12 % compounded monthly is 1.01^12 - 1 = 12.6825 %, and
// without --periods the answer is the 12 % itself. The tradeoff's option 1 is -1000 + 2 x 150 =
// -700; against option 2's 2 x -10 = -20, the difference is -680.
TEST(CalcCli, FiguresOfEachCalculator)
{
    // Expected figures: the worked examples of the calculators (single precision), the refinance
    // comparison worked out month by month by a separate script, and 1.015^4 in single precision.
    const struct {
        // The text after "calc".
        const char* arguments;
        // The JSON key and, in the text form, the label before the colon.
        const char* key;
        // The exact printed string, including any dollar or percent sign.
        const char* shown;
    } cases[] = {
        {"mortgage --amount 100000 --down 0 --rate 6 --years 30", "Monthly Payment", "599.55"},
        {"mortgage --amount 100000 --down 20000 --rate 6 --years 15", "Monthly Payment", "675.09"},
        {"accelerated --amount 100000 --years 30 --years-left 30 --rate 6 --extra 0", "Accelerated Payment Years", "30.00"},
        {"accelerated --amount 100000 --years 30 --years-left 30 --rate 6 --extra 0", "Savings", "0.00"},
        {"inflation --start-age 60 --end-age 65 --rate 3 --amount 1000", "Inflated Amount", "1159.27"},
        {"effective-rate --rate 12 --periods 12", "Effective Yearly Rate", "12.6825"},
        {"effective-rate --rate 12 --periods monthly", "Effective Yearly Rate", "12.6825"},
        {"effective-rate --rate 12", "Effective Yearly Rate", "12.0000"},
        {"effective-rate --rate 6 --periods quarterly", "Effective Yearly Rate", "6.1363"},
        {"tax-inflation-investment --amount 1000 --years 10 --rate 10 --tax-rate 0 --inflation-rate 0", "Value", "2593.74"},
        {"tax-inflation-investment --amount 1000 --years 10 --rate 10 --tax-rate 0 --inflation-rate 0", "Effective Yearly Rate of Return", "10.00%"},
        {"refinance --start-age 40 --amount 100000 --rate 8 --years 30 --refinance-age 45 --new-rate 5 --new-years 25 "
         "--closing-costs 3000 --tax-rate 25 --savings-rate 5", "Months to Break Even", "16"},
        {"refinance --start-age 40 --amount 100000 --rate 8 --years 30 --refinance-age 45 --new-rate 5 --new-years 25 "
         "--closing-costs 3000 --tax-rate 25 --savings-rate 5", "Refinanced Amount", "95069.86"},
        {"refinance --start-age 40 --amount 100000 --rate 8 --years 30 --refinance-age 45 --new-rate 5 --new-years 25 "
         "--closing-costs 3000 --tax-rate 25 --savings-rate 5", "Existing Monthly Payment", "$733.76"},
        {"tradeoff --fixed-cost1 1000 --income-per-period1 150 --cost-per-period2 10 --periods 2", "Option 1", "-700.00"},
        {"tradeoff --fixed-cost1 1000 --income-per-period1 150 --cost-per-period2 10 --periods 2", "Difference 1 - 2", "-680.00"},
        // Amounts typed with thousands separators; a card by the monthly rule.
        {"mortgage --amount 100,000 --down 0 --rate 6 --years 30", "Monthly Payment", "599.55"},
        {"credit-card --balance 5,000 --rate 18 --payment 200", "Months", "32"},
        // Taxed at the plan's 20 %: -1000 + 2 x 0.8 x 150.
        {"tradeoff --fixed-cost1 1000 --income-per-period1 150 --periods 2 --use-tax --tax-rate 20", "Option 1", "-760.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun json = Calc(std::string(c.arguments) + " --json");
        ASSERT_EQ(json.code, 0) << json.err;
        // The JSON output is an object keyed by label, with string values.
        const auto shown = nlohmann::json::parse(json.out);
        EXPECT_EQ(shown.at(c.key).get<std::string>(), c.shown);
        // The text form shows the same figure after its label.
        const CliRun text = Calc(c.arguments);
        ASSERT_EQ(text.code, 0) << text.err;
        // The appended colon stops a key from matching a longer label that starts with it, such as
        // "Effective Yearly Rate" inside "Effective Yearly Rate of Return".
        const std::size_t at = text.out.find(std::string(c.key) + ":");
        ASSERT_NE(at, std::string::npos) << text.out;
        const std::size_t end = text.out.find('\n', at);
        // Takes the text after the colon, with leading spaces skipped, up to the end of the line:
        // "Monthly Payment:   599.55" gives "599.55". On a last line with no newline, end is npos
        // and substr takes the rest.
        EXPECT_EQ(text.out.substr(text.out.find_first_not_of(' ', text.out.find(':', at) + 1),
                                  end - text.out.find_first_not_of(' ', text.out.find(':', at) + 1)),
                  c.shown);
    }
}

TEST(CalcCli, RefusalsAndDetails)
{
    const struct {
        const char* arguments;
        int exitCode;
        const char* said; // on standard error
    } cases[] = {
        // A value its field refuses is a fault of the command line (2); values that are each
        // right but do not go together are the calculator's answer (1).
        {"mortgage --amount nan --rate 6 --years 30", 2, "AMOUNT ERROR: This amount must be between $1.00 and $100,000,000.00."},
        {"mortgage --amount 50k --rate 6 --years 30", 2, "AMOUNT ERROR"},
        {"credit-card --balance 10000 --rate 24 --payment 10", 1, "This payment does not cover the interest; the card is never paid off."},
        {"mortgage --amount 1e39 --rate 6 --years 30", 2, "AMOUNT ERROR"},
        {"inflation --start-age 60 --end-age 65 --rate 3 --amount 1e3", 2, "Amount Error!: This amount must be between"},
        {"tax-inflation-investment --amount 1000 --years 10 --rate inf", 2, "Rate Error!: The rate of return must be between -100.00% and 200.00%."},
        {"tradeoff --periods abc", 2, "PERIODS ERROR: The number of periods must be between 0 and 100."},
        {"tradeoff --periods 2.5", 2, "PERIODS ERROR"},
        {"mortgage --amount", 2, "--amount needs a value"},
        {"mortgage --colour red", 2, "unknown option '--colour'"},
        {"abacus", 2, "unknown calculator 'abacus'"},
    };
    // Only part of standard error has to match, so a message may continue after the expected text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Calc(c.arguments);
        EXPECT_EQ(run.code, c.exitCode);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // Refinance age 39 comes before the start age of 40. Each value is valid alone, so the exit
    // code is 1, and even the refusal is written as JSON on standard output, naming the field.
    const CliRun refused = Calc("refinance --start-age 40 --amount 100000 --rate 8 --years 30 --refinance-age 39 --json");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(nlohmann::json::parse(refused.out)["error"]["field"], "refinanceAge");

    const CliRun details = Calc("refinance --start-age 40 --amount 100000 --rate 8 --years 30 --refinance-age 45 "
                                "--new-rate 5 --new-years 25 --closing-costs 3000 --tax-rate 25 --savings-rate 5 "
                                "--details --json");
    ASSERT_EQ(details.code, 0) << details.err;
    const auto rows = nlohmann::json::parse(details.out).at("Details");
    ASSERT_EQ(rows.size(), 52u); // the start pair and a pair for each of the 25 years
    // The rows run from age 45 to 70, which is 45 plus the 25 new years. The first row's net worth
    // equals the 3,000 closing costs.
    EXPECT_EQ(rows[0]["Age"], "45 O");
    EXPECT_EQ(rows[0]["Net Worth"], "3000.00");
    EXPECT_EQ(rows[51]["Age"], "70 R");
}

} // namespace
} // namespace tv
