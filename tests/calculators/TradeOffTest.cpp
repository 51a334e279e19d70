/*
 * Tests the trade-off calculator: CalculateTradeOff turns up to three options into fixed-width
 * value and difference texts, and GraphTradeOff runs the same calculation and then writes a
 * trade.tmp graph file. TradeOffFieldTexts formats the stored inputs for the entry fields.
 * ReadTradeOffData and WriteTradeOffData round-trip the inputs through tradeinf.dat in a temporary
 * directory.
 */
#include "calculators/TradeOff.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Builds two options and a blank, all-zero third. Periods is the only input varied, and useTax is
// on so the tax rate passed in applies.
TradeOffData TwoOptions(float periods)
{
    TradeOffData d;
    d.names = {"A", "B", ""};
    d.fixedCost = {100, 0, 0};
    d.costPerPeriod = {10, 20, 0};
    d.fixedAmount = {1000, 500, 0};
    d.incomePerPeriod = {50, 40, 0};
    d.periods = periods;
    d.useTax = 1;
    return d;
}

TEST(TradeOff, CalculateWithTheTaxFactor)
{
    // f = 1 - 0.255 = 0.745: A = 745 - 100 + 3 x 0.745 x 40 = 734.40; B = 372.50 + 3 x 14.90.
    TradeOffResult r = CalculateTradeOff(TwoOptions(3.7f), 25.5f);
    // Value texts are left-justified in ten characters, and 3.7 periods count as 3 whole periods.
    EXPECT_EQ(r.valueTexts[0], "734.40    ");
    EXPECT_EQ(r.valueTexts[1], "417.20    ");
    EXPECT_EQ(r.valueTexts[2], "0.00      ");
    // Differences pair the options: A − B = 734.40 − 417.20 = 317.20, then B against the zero
    // third option, then A against it.
    EXPECT_EQ(r.differenceTexts[0], "317.20    ");
    EXPECT_EQ(r.differenceTexts[1], "417.20    ");
    EXPECT_EQ(r.differenceTexts[2], "734.40    ");
    // Without the flag the tax rate is ignored: 1000 - 100 + 3 x 40 = 1020.
    TradeOffData untaxed = TwoOptions(3);
    untaxed.useTax = 0;
    EXPECT_EQ(CalculateTradeOff(untaxed, 25.5f).valueTexts[0], "1020.00   ");
}

TEST(TradeOff, GraphFile)
{
    test::TempDir dir;
    // The graph uses the whole tax rate, 25: f = 0.75. A starts at 650 and gains 30 a period,
    // B starts at 375 and gains 15; rows 0 to periods + 1.
    auto out = GraphTradeOff(TwoOptions(3), 25.5f, dir.path());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(dir.read("trade.tmp"), "1\nDummy\nDummy\nDummy\nDummy\n5.000000\n2\nA\nB\n"
                                     "0.0\n0.0\n0.000000 650.000000 375.000000 \n"
                                     "0.0\n0.0\n1.000000 680.000000 390.000000 \n"
                                     "0.0\n0.0\n2.000000 710.000000 405.000000 \n"
                                     "0.0\n0.0\n3.000000 740.000000 420.000000 \n"
                                     "0.0\n0.0\n4.000000 770.000000 435.000000 \n"
                                     "Done\nDone\n");
}

TEST(TradeOff, GraphRefusesTooFewOrTooManyPeriods)
{
    test::TempDir dir;
    // 2.9 periods count as 2, below the three the graph accepts. A tax rate of 0 makes the factor
    // 1.
    auto two = GraphTradeOff(TwoOptions(2.9f), 0, dir.path());
    ASSERT_FALSE(two.ok());
    EXPECT_EQ(*two.failure, (Message{"FILE ERROR", "Not enough periods.\nPlease try again."}));
    EXPECT_EQ(two.result.valueTexts[0], "980.00    "); // still calculated: 900 + 2 x 40
    // A refused graph leaves no file behind.
    EXPECT_FALSE(dir.exists("trade.tmp"));
    auto many = GraphTradeOff(TwoOptions(101), 0, dir.path());
    EXPECT_EQ(*many.failure, (Message{"FILE ERROR", "The number of periods cannot exceed 100."}));
    // 100 periods is the most accepted.
    EXPECT_TRUE(GraphTradeOff(TwoOptions(100), 0, dir.path()).ok());
    auto nowhere = GraphTradeOff(TwoOptions(3), 0, dir.path() / "missing");
    EXPECT_EQ(*nowhere.failure, (Message{"FILE ERROR", "Cannot open trad.tmp for writing!"}));
}

TEST(TradeOff, FieldTextsOnOpening)
{
    const auto texts = TradeOffFieldTexts(TwoOptions(12.7f));
    // Texts run in blocks of three options: 0–2 fixed cost, 3–5 cost per period, 6–8 fixed amount,
    // 9–11 income per period, then 12 for periods. Amounts are left-justified to six characters.
    EXPECT_EQ(texts[0], "100.00");   // fixed cost of option 1
    EXPECT_EQ(texts[4], "20.00 ");   // cost per period of option 2
    EXPECT_EQ(texts[6], "1000.00");  // fixed amount of option 1
    EXPECT_EQ(texts[11], "0.00  ");  // income per period of option 3
    EXPECT_EQ(texts[12], "12");      // the whole number of periods
}

TEST(TradeOff, StoredValues)
{
    test::TempDir dir;
    // With no stored file the reader falls back to the names Option 1 to Option 3 and zero
    // periods.
    TradeOffData missing = ReadTradeOffData(dir.path());
    EXPECT_EQ(missing.names[0], "Option 1");
    EXPECT_EQ(missing.names[2], "Option 3");
    EXPECT_EQ(missing.periods, 0.0f);

    TradeOffData d = TwoOptions(12);
    d.names[2] = std::string(40, 'x');
    ASSERT_FALSE(WriteTradeOffData(dir.path(), d).has_value());
    const std::string text = dir.read("tradeinf.dat");
    // The file starts with the names, one per line, then the numbers in six-decimal form, with
    // fixed costs before costs per period.
    EXPECT_EQ(text.substr(0, 4), "A\nB\n");
    EXPECT_NE(text.find("\n100.000000\n0.000000\n0.000000\n10.000000\n20.000000\n"), std::string::npos);
    TradeOffData back = ReadTradeOffData(dir.path());
    EXPECT_EQ(back.names[1], "B");
    // A 40-character name comes back cut to 29 characters.
    EXPECT_EQ(back.names[2], std::string(29, 'x'));
    EXPECT_EQ(back.costPerPeriod, d.costPerPeriod);
    EXPECT_EQ(back.incomePerPeriod, d.incomePerPeriod);
    EXPECT_EQ(back.periods, 12.0f);
    EXPECT_EQ(back.useTax, 1.0f);

    // Writing into a directory that doesn't exist returns the error message instead of an empty
    // result.
    EXPECT_EQ(*WriteTradeOffData(dir.path() / "missing", d),
              (Message{"FILE ERROR", "Cannot open tradeinf.dat for writing!"}));
}

} // namespace
} // namespace tv
