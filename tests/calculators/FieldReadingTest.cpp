// How typed text becomes a number, and the graph files read back for the graph window.
#include "calculators/FieldCheck.h"
#include "calculators/PlotData.h"
#include "calculators/TradeOff.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace tv {
namespace {

// Each row gives the text, what FieldFloat should read, and what FieldInt should read. INT_MIN
// marks text FieldInt refuses, and INT_MAX marks a whole number beyond int. A dollar sign, a
// percent sign and a fraction still read as floats ("$100" is 100, "4.5%" is 4.5), but only "+7",
// "12", "40.00" and "100,000" also read as whole numbers.
TEST(FieldReading, NumbersTextAndWhatNeverReachesTheArithmetic)
{
    const struct {
        const char* text;
        float value; // NaN: refused by every range check
        int whole;
    } cases[] = {
        {"", 0, 0},            {"   ", 0, 0},           {"12", 12, 12},
        {" 12.5", 12.5f, INT_MIN}, {"-3.25", -3.25f, INT_MIN}, {"+7", 7, 7}, {"40.00", 40, 40},
        {".5", 0.5f, INT_MIN}, {"100,000", 100000, 100000}, {"$100", 100, INT_MIN},
        {"4.5%", 4.5f, INT_MIN},
        // Read whole or not at all.
        {"30 years", NAN, INT_MIN}, {"1e3", NAN, INT_MIN}, {"4,5", NAN, INT_MIN},
        {"abc", NAN, INT_MIN}, {"nan", NAN, INT_MIN}, {"inf", NAN, INT_MIN},
        {"-inf", NAN, INT_MIN}, {"1e39", NAN, INT_MIN}, {"-1e39", NAN, INT_MIN},
        {"99999999999", 99999999999.0f, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const float v = FieldFloat(c.text);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v));
            EXPECT_FALSE(FieldIsNumber(c.text));
            // NaN compares false against every bound, so any range check written this way refuses
            // it.
            EXPECT_FALSE(v >= -1e9f && v <= 1e9f); // no range takes it
        } else {
            EXPECT_FLOAT_EQ(v, c.value);
            EXPECT_TRUE(FieldIsNumber(c.text));
        }
        // FieldInt is checked on every row, refused texts included, and each of those gives
        // INT_MIN.
        EXPECT_EQ(FieldInt(c.text), c.whole);
    }
}

// Thirteen texts go in, and the last one is read as the number of periods. When one text is no
// number, its index comes back as the field, here "4", together with that field's caption.
TEST(FieldReading, TradeOffFieldsRefuseTextThatIsNoNumber)
{
    std::array<std::string, 13> texts;
    texts.fill("1");
    texts[12] = "12";
    auto out = TradeOffFromTexts(TradeOffData{}, texts);
    ASSERT_TRUE(out.ok());
    EXPECT_FLOAT_EQ(out.result.periods, 12.0f);
    texts[4] = "inf";
    out = TradeOffFromTexts(TradeOffData{}, texts);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.field, "4");
    EXPECT_EQ(out.failure->caption, "AMOUNT ERROR");
}

// Each row k holds -(fixed cost + cost per period x k). With P = 4 there are rows 0 to 5: Rent
// ends at -(1200 x 5) = -6000, and Buy ends at -(20000 + 800 x 5) = -24000.
TEST(PlotFiles, TheTradeOffFileReadsBackAsItsCurves)
{
    test::TempDir dir;
    TradeOffData d;
    d.names = {"Rent", "", "Buy"};
    d.fixedCost = {0, 0, 20000};
    d.costPerPeriod = {1200, 0, 800};
    d.periods = 4;
    ASSERT_TRUE(GraphTradeOff(d, 0, dir.path()).ok());
    auto data = ParsePlotData(dir.read("trade.tmp"));
    ASSERT_TRUE(data.has_value());
    EXPECT_FLOAT_EQ(data->xLength, 6.0f); // P + 2
    ASSERT_EQ(data->curves.size(), 2u);  // the unnamed option is left out
    EXPECT_EQ(data->curves[1].name, "Buy");
    ASSERT_EQ(data->x.size(), 6u);       // rows 0 .. P + 1
    EXPECT_FLOAT_EQ(data->x[5], 5.0f);
    EXPECT_FLOAT_EQ(data->curves[0].values[5], -6000.0f);
    EXPECT_FLOAT_EQ(data->curves[1].values[0], -20000.0f);
    EXPECT_FLOAT_EQ(data->curves[1].values[5], -24000.0f);

    const auto chart = PlotChart(*data, "Trade-off Analysis", "Period");
    EXPECT_EQ(chart.slotCount(), 6);
    EXPECT_EQ(chart.xLabels[5], "5");
    EXPECT_EQ(PlotTipText(*data, "Period", 1), "Period 1\nRent: $-1,200.00\nBuy: $-20,800.00");
    // Index 6 is past the last row (5), so the tip is empty.
    EXPECT_EQ(PlotTipText(*data, "Period", 6), "");
}

// A bad count in the header makes the whole file unreadable. Damage among the points still gives
// data, keeping the number of points the table expects.
TEST(PlotFiles, DamagedFilesGiveWhatCouldBeRead)
{
    const struct {
        const char* text;
        bool readable;
        std::size_t points;
    } cases[] = {
        {"", false, 0},
        {"1\nDummy\nnan\n2\n", false, 0},
        {"1\nDummy\n10\n99\n", false, 0}, // more curves than a graph holds
        {"1\nDummy\n10\n1\nA\n0.0\n0 5\n0.0\n1 inf\n0.0\n2 7\n", true, 1},
        {"1\nDummy\n10\n1\nA\n0.0\n0 5\n0.0\n1 6 7 8\n0.0\n2 7\nDone\n", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto data = ParsePlotData(c.text);
        ASSERT_EQ(data.has_value(), c.readable);
        if (data) {
            EXPECT_EQ(data->x.size(), c.points);
        }
    }
    Message failure;
    EXPECT_FALSE(ReadPlotData("/nonexistent/ref.tmp", &failure).has_value());
    // The message names only the file, not its directory.
    EXPECT_EQ(failure, (Message{"FILE ERROR", "Cannot open ref.tmp."}));
}

} // namespace
} // namespace tv
