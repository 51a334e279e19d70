// Figures the results view, the events list and the export must agree on: the withdrawal order
// of accounts numbered past 9, the export's Total, what a repaid loan leaves owing and the
// payment a mortgage shows.
#include "EngineFixture.h"

#include "engine/EventDescriptions.h"
#include "engine/Loan.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace tv::test {
namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

Scenario Couple()
{
    Scenario s;
    NewScenario(s);
    const auto error = LoadScenarioAnyFormat(s, std::string(TV_EXAMPLES_JSON) + "/couple.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

TEST(WithdrawalOrder, AccessOrdersCountAsNumbers)
{
    Scenario s = MakeScenario(40, 42, 0);
    AddAccount(s, "Ten", KindInvestment, 1000, 0);
    AddAccount(s, "Nine", KindInvestment, 1000, 0);
    SetText(s.account(0).accessOrderText, "10");
    SetText(s.account(1).accessOrderText, "9");
    AddEvent(s, EventWithdrawal, "Spend", 40, 40).amount = 400;
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
    EXPECT_EQ(run->results->accountNameTable, (std::vector<std::string>{"Nine", "Ten"}));
    EXPECT_EQ(run->linesWith(" from "), (std::vector<std::string>{"      $400.00 from Nine"}));
}

TEST(Export, TotalIsTheNetWorthTheResultsShow)
{
    // The couple at 60: 200000 investment + 92000 tax-free + 530000 retirement + 24000 asset +
    // 140000 equity and nothing owed yet = 986000; the equity account is not counted twice.
    // At 61 the mortgage is owed: the year header's parts 199503.95 + 97520.00 + 584617.50 +
    // 144787.14 + 453132.88 - 123667.14 = 1355894.33 (its own float sum reads .38). Every row's
    // Total is its balances + Property - Liabilities to the cent.
    Scenario s = Couple();
    std::ostringstream out;
    RunOptions options;
    options.exportKind = ExportKind::Comma;
    options.today = DateTime{2026, 3, 15, 14, 5, 9};
    TempDir dir;
    RunContext context;
    context.workDir = dir.path();
    context.exportStream = &out;
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(s, options, context, *results), 1);
    const auto rows = SplitLines(out.str());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 6), "60.00,");
    EXPECT_EQ(rows[0].substr(rows[0].rfind(',') + 1), "986000.00");
    EXPECT_EQ(rows[1].substr(rows[1].rfind(',') + 1), "1355894.33");
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        std::vector<long long> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(std::llround(std::stod(cell) * 100));
        ASSERT_GE(cells.size(), 4u);
        long long sum = 0;
        for (std::size_t i = 1; i + 3 < cells.size(); ++i) sum += cells[i];
        sum += cells[cells.size() - 3] - cells[cells.size() - 2];
        EXPECT_EQ(sum, cells.back());
    }
}

TEST(Loans, RepaidOrSoldLeaveNothingOwed)
{
    // The couple's mortgage (130000 over 15 years from 60) makes its last payment at 74.
    {
        Scenario s = Couple();
        auto run = Project(s);
        for (int age = 75; age <= 95; ++age) {
            SCOPED_TRACE(age);
            EXPECT_EQ(run->results->liabilitiesByAge[static_cast<std::size_t>(age)], 0.0f);
        }
    }
    // A loan paid into a savings account and sold (paid off) at 33 owes nothing after.
    {
        Scenario s = MakeScenario(30, 36, 0);
        const unsigned cash = AddAccount(s, "Cash", KindInvestment, 50000, 0);
        ScenarioEvent& loan = AddEvent(s, EventLoan, "Loan", 30, 40);
        loan.amount = 10000;
        loan.rate = 6;
        loan.years = 10;
        loan.account = cash;
        loan.applyRate = 33; // sale age
        auto run = Project(s);
        EXPECT_GT(run->results->liabilitiesByAge[33], 7000.0f);
        EXPECT_EQ(run->results->liabilitiesByAge[34], 0.0f);
        EXPECT_EQ(run->results->liabilitiesByAge[35], 0.0f);
    }
}

TEST(Mortgages, PaymentShowsToTheCentAfterARun)
{
    // 130000 at 4.25 % over 15 years: 130000 x r / (1 - (1 + r)^-180) with r = 0.0425 / 12 is
    // 977.9619, so 977.96 in the file, the journal and the events list alike.
    Scenario s = Couple();
    Project(s);
    std::ostringstream text;
    DescribeEvents(s, StreamDescriptionSink(text));
    EXPECT_NE(text.str().find("Family home - $130,000.00 at 4.25% for 15 yrs. $977.96/Month."), std::string::npos);
    EXPECT_EQ(PaymentToTheCent(130000, 4.25f, 180), 977.96f);
    EXPECT_EQ(PaymentToTheCent(100000, 6, 360), 599.55f);
    EXPECT_EQ(PaymentToTheCent(12000, 0, 12), 1000.0f);
}

} // namespace
} // namespace tv::test
