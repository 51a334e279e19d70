// The saved results of the example scenarios, frozen after checking them by hand at the points
// asserted below. Set TV_UPDATE_GOLDEN=1 to rewrite the frozen files after a deliberate change.
#include "EngineFixture.h"

#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

std::string SavedResults(const std::string& example)
{
    Scenario s;
    NewScenario(s);
    const auto error = LoadScenarioAnyFormat(s, std::string(TV_EXAMPLES_JSON) + "/" + example + ".json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    RunOptions options;
    options.savingResults = true;
    auto run = Project(s, options, RunMode::ResultsFile);
    EXPECT_EQ(run->returned, 1);
    return ReadFile(run->context.resultsPath);
}

bool HasLine(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(GoldenJournal, ExamplesMatchTheirFrozenResults)
{
    for (const char* example : {"couple", "young-saver", "maximal"}) {
        SCOPED_TRACE(example);
        const std::string text = SavedResults(example);
        const std::filesystem::path golden = std::filesystem::path(TV_TEST_DATA) / "golden" / (std::string(example) + ".sch");
        if (std::getenv("TV_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << text;
            continue;
        }
        const std::string frozen = ReadFile(golden);
        ASSERT_FALSE(frozen.empty()) << golden;
        if (text == frozen) continue;
        // Point at the first line that differs.
        std::istringstream a(text), b(frozen);
        std::string la, lb;
        int n = 1;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++n;
        ADD_FAILURE() << "line " << n << "\n  now:    " << la << "\n  frozen: " << lb;
    }
}

TEST(GoldenJournal, HandCheckedPoints)
{
    // Couple, tax 22 %, inflation 3 %.
    const std::string couple = SavedResults("couple");
    // 68000 before taxes: 22 % of it is 14960.
    EXPECT_TRUE(HasLine(couple, "  Salary (Pat) - Deposit $53,040.00 to Checking. $14,960.00 tax deducted from deposit."));
    // A year later 68000 x 1.03 = 70040, less 22 %.
    EXPECT_TRUE(HasLine(couple, "  Salary (Pat) - Deposit $54,631.20 to Checking. $15,408.80 tax deducted from deposit."));
    // 130000 at 4.25 % over 15 years, month by month in single precision (worked out apart).
    EXPECT_TRUE(HasLine(couple, "  Family home - Withdraw $11,735.45 for monthly payments - principal=$6,332.86 interest=$5,402.59"));
    // Property taxes 5200 raised by inflation once, then twice.
    EXPECT_TRUE(HasLine(couple, "  Withdraw $5,356.00 for property taxes"));
    EXPECT_TRUE(HasLine(couple, "  Withdraw $5,516.68 for property taxes"));
    // Liabilities at 61: 130000 - 6332.86.
    EXPECT_NE(couple.find("\n61.0 \t"), std::string::npos);
    EXPECT_NE(couple.find("$123,667.14\t"), std::string::npos);
    // The budget's items raised by their own rates: 10200 x 1.03 + 5040 x 1.035 + 2400 x 1.04 +
    // 7200 x 1.06 + 4560 x 1.03 + 9000 x 1.03 + 3000 + 3600 x 1.03 = 46525.20.
    EXPECT_TRUE(HasLine(couple, "  Budget - Retirement Living - Withdraw $46,525.20"));
    // After the rate change to 18 %, the pension of 18000 keeps 14760.
    EXPECT_TRUE(HasLine(couple, "  Pension (Sam) - Deposit $14,760.00 to Checking. $3,240.00 tax deducted from deposit."));

    // Young saver, tax 18 %.
    const std::string young = SavedResults("young-saver");
    EXPECT_TRUE(HasLine(young, "  Salary - Deposit $42,640.00 to Checking. $9,360.00 tax deducted from deposit."));
    EXPECT_TRUE(HasLine(young, "  Roth IRA contributions - Deposit $5,330.00 to Roth IRA. $1,170.00 tax deducted from deposit."));
    // Twelve card payments of 250 on 4200 at 22.9 % with 50 of purchases a month: with
    // q = 1 + 0.229 / 12 the balance after a year is 4200 q^12 + (50 q - 250)(q^12 - 1)/(q - 1)
    // = 2613.55, all of it owed at 26 (the car loan starts that year).
    EXPECT_TRUE(HasLine(young, "  Visa Rewards - Withdraw $3,000.00 to pay off credit card."));
    EXPECT_NE(young.find("\n26.0 \t"), std::string::npos);
    EXPECT_NE(young.find("$2,613.55\t"), std::string::npos);
    // Paid off in its 28th month: 4200 + 28 x 50 of purchases + 1252.83 of interest (the card's
    // stored total) = 6852.83, of which 2 x 3000 before.
    EXPECT_TRUE(HasLine(young, "  Visa Rewards - Withdraw $852.83 to pay off credit card."));
    // With the card paid, only the car loan is owed at 29: 24000 less three years' principal.
    EXPECT_NE(young.find("$10,599.59\t"), std::string::npos);

    // Maximal, born 31 December, "today" 15 March: 74 days, start age 20.2, first year 0.797 of a
    // year: a yearly deposit of 1000 before 20 % taxes gives 797.26 less 159.45.
    const std::string maximal = SavedResults("maximal");
    EXPECT_NE(maximal.find("\n20.2 \t"), std::string::npos);
    EXPECT_TRUE(HasLine(maximal, "  Income 1 - Deposit $637.81 to Brokerage 01. $159.45 tax deducted from deposit."));
}

} // namespace
} // namespace tv::test
