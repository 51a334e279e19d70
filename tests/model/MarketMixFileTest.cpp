// Market mixes in the scenario file and the text form: a file without a mix is written as before,
// a file with one is the same bytes and a trailing block that a reader without it passes over,
// a damaged block is clamped or ignored, and the text form refuses shares that do not add up.
#include "model/MarketMixBlock.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace tv {
namespace {

std::unique_ptr<Scenario> Couple()
{
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    const auto error = LoadScenarioAnyFormat(*s, std::string(TV_EXAMPLES_JSON) + "/couple.json");
    EXPECT_FALSE(error) << (error ? error->text : "");
    return s;
}

std::unique_ptr<Scenario> Read(const std::vector<unsigned char>& bytes)
{
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    EXPECT_TRUE(ReadScenarioBytes(*s, bytes.data(), bytes.size(), "t.RET").ok());
    return s;
}

TEST(MarketMixFile, ReadBothWays)
{
    auto plain = Couple();
    ASSERT_GE(plain->accountCount(), 2);
    const std::vector<unsigned char> before = ScenarioFileImage(*plain);
    EXPECT_EQ(before.size(), ScenarioFileBaseSize + 160u * static_cast<std::size_t>(plain->eventCount));

    auto mixed = Couple();
    AccountMarketMix(*mixed, mixed->account(0)) = {60, 30};
    AccountMarketMix(*mixed, mixed->account(1)) = {100, 0};
    const std::vector<unsigned char> after = ScenarioFileImage(*mixed);
    // The same bytes, then the block: a reader that stops after the budgets reads the same plan.
    ASSERT_EQ(after.size(), before.size() + sizeof(MarketMixBlock));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(std::memcmp(after.data() + before.size(), "MMIX", 4), 0);

    // This reader: the mixes come back, and the file without the block has none.
    auto back = Read(after);
    EXPECT_EQ(AccountMarketMix(*back, back->account(0)).stocks, 60.0f);
    EXPECT_EQ(AccountMarketMix(*back, back->account(0)).bonds, 30.0f);
    EXPECT_EQ(AccountMarketMix(*back, back->account(1)).stocks, 100.0f);
    EXPECT_EQ(ScenarioFileImage(*back), after);
    auto old = Read(before);
    EXPECT_FALSE(HasMarketMix(*old));
    EXPECT_EQ(ScenarioFileImage(*old), before);
}

TEST(MarketMixFile, DamagedBlockClampedOrIgnored)
{
    auto mixed = Couple();
    const int slot = mixed->account(0).slot;
    AccountMarketMix(*mixed, mixed->account(0)) = {50, 50};
    const std::vector<unsigned char> good = ScenarioFileImage(*mixed);
    const std::size_t at = good.size() - sizeof(MarketMixBlock);
    auto entry = [&](std::vector<unsigned char>& bytes, float stocks, float bonds) {
        const std::size_t e = at + offsetof(MarketMixBlock, entries) + sizeof(MarketMixEntry) * static_cast<std::size_t>(slot);
        std::memcpy(bytes.data() + e, &stocks, 4);
        std::memcpy(bytes.data() + e + 4, &bonds, 4);
    };
    struct Case {
        const char* what;
        float stocks, bonds;
        float wantStocks, wantBonds;
    };
    const Case cases[] = {
        {"over 100", 250, 0, 100, 0},
        {"sum over 100", 70, 70, 70, 30},
        {"negative and not a number", -5, std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        entry(bytes, c.stocks, c.bonds);
        auto s = Read(bytes);
        EXPECT_EQ(s->marketMix[static_cast<std::size_t>(slot)].stocks, c.wantStocks);
        EXPECT_EQ(s->marketMix[static_cast<std::size_t>(slot)].bonds, c.wantBonds);
    }
    // Another version, a cut block or garbage after the budgets: no mix, and the plan still reads.
    std::vector<unsigned char> version = good;
    version[at + 4] = 2;
    std::vector<unsigned char> cut(good.begin(), good.end() - 10);
    std::vector<unsigned char> garbage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    garbage.insert(garbage.end(), 500, 0xAB);
    for (const auto* bytes : {&version, &cut, &garbage}) EXPECT_FALSE(HasMarketMix(*Read(*bytes)));
}

TEST(MarketMixFile, TextForm)
{
    auto mixed = Couple();
    AccountMarketMix(*mixed, mixed->account(1)) = {60, 30};
    const std::string text = ScenarioToJsonText(*mixed);
    EXPECT_NE(text.find("\"marketMix\""), std::string::npos);
    auto back = std::make_unique<Scenario>();
    NewScenario(*back);
    ASSERT_FALSE(ScenarioFromJsonText(text, *back));
    EXPECT_EQ(ScenarioFileImage(*back), ScenarioFileImage(*mixed));
    // Without a mix nothing is written.
    EXPECT_EQ(ScenarioToJsonText(*Couple()).find("marketMix"), std::string::npos);

    struct Case {
        const char* mix;
        const char* message;
    };
    const Case cases[] = {
        {R"({"stocks": 80, "bonds": 30})", "accounts[0].marketMix: The stocks and bonds shares together must not exceed 100."},
        {R"({"stocks": -1})", "accounts[0].marketMix: The stocks share must be between 0.00% and 100.00%."},
        {R"({"stocks": 10, "cash": 5})", "accounts[0].marketMix.cash: unknown field"},
        {R"({"bonds": "a lot"})", "accounts[0].marketMix.bonds: expected a number"},
        {R"(60)", "accounts[0].marketMix: expected an object with \"stocks\" and \"bonds\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mix);
        auto s = std::make_unique<Scenario>();
        NewScenario(*s);
        const auto error = ScenarioFromJsonText(std::string(R"({"accounts": [{"name": "A", "marketMix": )") + c.mix + "}]}", *s);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, c.message);
    }
}

} // namespace
} // namespace tv
