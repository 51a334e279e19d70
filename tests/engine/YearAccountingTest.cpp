// Interest, taxes, the first year's fraction, the loop bounds and the result tables.
#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(YearAccounting, InvestmentInterestIsTaxedAndTheTaxWithdrawn)
{
    // 10000 at 5 % with a tax rate of 20 %: 500 interest, 100 tax paid out of the account.
    Scenario s = MakeScenario(45, 47, 20);
    AddAccount(s, "Savings", KindInvestment, 10000, 5);
    auto run = Project(s);
    ASSERT_EQ(run->returned, 1);
    const RunResults& r = *run->results;
    EXPECT_FLOAT_EQ(r.yearTable[0][ColTotalIncoming], 500.0f);
    EXPECT_FLOAT_EQ(r.yearTable[0][ColTaxableIncome], 500.0f);
    EXPECT_FLOAT_EQ(r.yearTable[0][ColTaxes], 100.0f);
    EXPECT_FLOAT_EQ(r.yearTable[1][ColInvestment], 10400.0f);
    EXPECT_EQ(run->linesWith("Tax On Savings").at(0), "  Pay $100.00 Tax On Savings Interest");
    EXPECT_EQ(run->linesWith("Tax On Savings").at(1), "  Pay $104.00 Tax On Savings Interest");
    // The interest record in infile.tmp and the outgoing tax payment in outfile.tmp.
    EXPECT_NE(run->file("infile.tmp").find(" 45.0\tSavings\t       500.00\n"), std::string::npos);
    EXPECT_NE(run->file("outfile.tmp").find(" 45.0\tSavings\t       100.00\n"), std::string::npos);
}

TEST(YearAccounting, AssetAppreciationAndDepreciation)
{
    Scenario s = MakeScenario(50, 51, 0);
    AddAccount(s, "Land", KindAsset, 1000, 10);
    AddAccount(s, "Lot", KindAsset, 2000, 5);
    AddAccount(s, "Car", KindAsset, 1000, -20);
    auto run = Project(s);
    const YearRow& row = run->results->yearTable[0];
    EXPECT_FLOAT_EQ(row[ColAppreciation], 200.0f);
    EXPECT_FLOAT_EQ(row[ColTotalIncoming], 200.0f);
    EXPECT_FLOAT_EQ(row[ColDepreciation], 200.0f);
    EXPECT_FLOAT_EQ(run->results->yearTable[1][ColAsset], 4000.0f); // 1100 + 2100 + 800
    EXPECT_NE(run->file("outfile.tmp").find(" 50.0\tCar\t       200.00\n"), std::string::npos);
}

TEST(YearAccounting, BirthdayFractionShortensTheFirstYear)
{
    // Today is 15 March; a birthday on 1 January was 73 days ago: start age 45.2, first year 0.8.
    Scenario s = MakeScenario(45.9f, 48, 0);
    s.initial.useBirthday = 1;
    s.initial.birthMonth = 1;
    s.initial.birthDay = 1;
    AddAccount(s, "Savings", KindTaxFree, 10000, 5);
    auto run = Project(s);
    // The run keeps the fractional start age; the plan keeps its own.
    EXPECT_FLOAT_EQ(run->results->scenario.initial.startAge, 45.2f);
    EXPECT_FLOAT_EQ(s.initial.startAge, 45.9f);
    const auto lines = run->lines();
    EXPECT_EQ(lines.at(0).substr(0, 5), "45.2 ");
    EXPECT_NEAR(run->results->yearTable[0][ColNonTaxableIncome], 400.0f, 0.001f);
    EXPECT_NEAR(run->results->yearTable[1][ColNonTaxableIncome], 520.0f, 0.001f);
    // The first row carries the age every view writes for it.
    EXPECT_FLOAT_EQ(run->results->yearTable[0][ColAge], 45.2f);
    // The plot line of the start year carries the fractional age.
    EXPECT_NE(run->file("plotinf01.tmp").find("\n45.2 0.00 10000.00 0.00 0.00 0.00 10000.00 "), std::string::npos);
}

TEST(YearAccounting, WithoutBirthdayTheStartAgeLosesItsFraction)
{
    Scenario s = MakeScenario(45.7f, 47, 0);
    AddAccount(s, "Savings", KindTaxFree, 1000, 10);
    auto run = Project(s);
    EXPECT_FLOAT_EQ(run->results->scenario.initial.startAge, 45.0f);
    EXPECT_FLOAT_EQ(run->results->yearTable[0][ColNonTaxableIncome], 100.0f);
}

TEST(YearLoop, RowsFromStartToEndAndAClosingRow)
{
    Scenario s = MakeScenario(45, 90);
    AddAccount(s, "Savings", KindInvestment, 1000, 0);
    auto run = Project(s);
    const RunResults& r = *run->results;
    EXPECT_EQ(r.rowCount(), 46);
    EXPECT_FLOAT_EQ(r.yearTable[0][ColAge], 45.0f);
    EXPECT_FLOAT_EQ(r.yearTable[44][ColAge], 89.0f);
    EXPECT_FLOAT_EQ(r.yearTable[45][ColAge], 90.0f);
    EXPECT_EQ(run->lines().back().substr(0, 5), "90.0 ");
    EXPECT_EQ(r.list.ageLineIndex[90], r.list.size() - 1);
}

TEST(YearLoop, AnEarlierEventStartsTheLoopButNotTheJournal)
{
    Scenario s = MakeScenario(45, 50, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 5000, 0);
    ScenarioEvent& loan = AddEvent(s, EventLoan, "Car loan", 40, 50);
    loan.amount = 12000;
    loan.rate = 6;
    loan.years = 10;
    loan.account = cash;
    auto run = Project(s);
    const RunResults& r = *run->results;
    EXPECT_FLOAT_EQ(r.loopStartAge, 40.0f);
    EXPECT_EQ(run->lines().at(0).substr(0, 5), "45.0 ");
    EXPECT_FLOAT_EQ(r.yearTable[0][ColAge], 45.0f);
    // Five years of monthly payments of 133.22 made before 45 leave 6891.11 owed (worked out
    // month by month in single precision).
    EXPECT_FLOAT_EQ(r.liabilitiesByAge[40], 0.0f);
    EXPECT_NEAR(r.liabilitiesByAge[45], 6891.11f, 0.01f);
    EXPECT_NEAR(run->results->scenario.events[0].payment, 133.22f, 0.005f);
}

} // namespace
} // namespace tv::test
