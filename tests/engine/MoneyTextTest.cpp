#include "engine/MoneyText.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(MoneyText, FormsOfAmounts)
{
    struct Case { const char* printed; const char* money; };
    const Case cases[] = {
        {"1234567.50   ", "$1,234,567.50"},
        {"-1000.00     ", "$-1,000.00"},
        {"999.00       ", "$999.00"},
        {"0.00         ", "$0.00"},
        {"-0.40        ", "$-0.40"},
        {"100000.00    ", "$100,000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(MoneyText(c.printed), c.money);
    }
    EXPECT_EQ(Money11(1234.5f), "$1,234.50");
    EXPECT_EQ(Money11(-1234.5f), "$-1,234.50");
    EXPECT_EQ(Money11(123456.0f), "$123,456.00");
    EXPECT_EQ(Money11(12.3f), "$12.30");
}

TEST(RateText, TwoDecimalsAndAPercentSign)
{
    EXPECT_EQ(RateText(" Tax = ", 5.0f), " Tax = 5.00%");
    EXPECT_EQ(RateText("rate=", -2.5f), "rate=-2.50%");
}

} // namespace
} // namespace tv
