/*
 * Tests that scenarios pass through JSON text byte for byte. It also tests that hand-written JSON
 * takes defaults for what it leaves out, that names convert between UTF-8 and Windows-1252, that
 * faulty JSON is refused with the path of the bad value, and that the command-line tool's dump and
 * build reproduce an example file. Comparisons are made on binary images, so every field, spare
 * area and stray byte counts.
 */
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Takes the scenario by value so that setting initial.eventCount from eventCount never changes the
// caller's copy.
std::vector<unsigned char> Image(Scenario s)
{
    s.initial.eventCount = static_cast<std::int16_t>(s.eventCount);
    return ScenarioFileImage(s);
}

// Reads into a fresh NewScenario, so anything the JSON fails to carry shows up as a difference in
// the image.
std::vector<unsigned char> ThroughJson(const Scenario& s)
{
    Scenario back;
    NewScenario(back);
    auto err = ScenarioFromJsonText(ScenarioToJsonText(s), back);
    EXPECT_FALSE(err) << (err ? err->text : "");
    return Image(back);
}

TEST(ScenarioJson, AwkwardBytesSurviveTheRoundTrip)
{
    // Special floats (negative zero, a denormal, infinities, a NaN with a payload, 16777217 as
    // stored in a float), a name with no NUL, bytes after a NUL, a record past the account count
    // and spare areas must all come back exactly.
    Scenario s;
    NewScenario(s);
    s.initial.startAge = 30.1f;
    s.initial.endAge = 99.99f;
    s.initial.spareTotal = -0.0f;
    s.initial.investmentTotal = std::numeric_limits<float>::denorm_min();
    s.initial.taxFreeTotal = std::numeric_limits<float>::max();
    s.initial.retirementTotal = 16777217.0f;
    s.initial.equityTotal = std::numeric_limits<float>::infinity();
    s.initial.assetTotal = -std::numeric_limits<float>::infinity();
    s.initial.spareRate = std::bit_cast<float>(0xffc00001u); // a NaN with a payload
    s.initial.equityRate = std::numeric_limits<float>::quiet_NaN();
    s.accounts.count = 2;
    std::memset(s.account(0).name, 'A', sizeof s.account(0).name); // no NUL at all
    SetText(s.account(1).name, "Caf\xe9");                        // a Latin-1 byte
    s.account(1).name[10] = 'z';                                   // garbage after the NUL
    s.account(1).id = 700;
    SetText(s.account(7).name, "left over after a delete");       // a record past the count
    s.accounts.tail.spare1[3] = 0x9c;
    s.groups.spare[449] = 1;
    s.groups.groupName[9][20] = 'q';
    s.slots.spareTables[2][49] = 0xbeef;
    s.slots.tableValues[1][0] = 27.4f;
    s.settings.valueLineSpacing = 0.5f;
    s.budgets[4].itemName[29][0] = 'x';
    s.eventCount = 3;
    s.events[0].kind = EventDeposit;
    s.events[0].startAge = 40;
    s.events[0].endAge = 50;
    s.events[0].amount = 1234.56f;
    s.events[1].spare[5] = 0xff;
    s.events[2] = s.events[0];
    SetText(s.events[2].description, "\"quoted\" \\ back\tslash");
    EXPECT_EQ(ThroughJson(s), Image(s));
}

TEST(ScenarioJson, ExamplesSurviveTheRoundTrip)
{
    for (const char* name : {"couple", "young-saver", "maximal"}) {
        SCOPED_TRACE(name);
        Scenario s;
        NewScenario(s);
        // TV_EXAMPLES_BIN names a folder supplied by the build. The size check confirms that each
        // example is a complete file, so the JSON round trip must rebuild every one of its bytes.
        fs::path bin = fs::path(TV_EXAMPLES_BIN) / (std::string(name) + ".RET");
        ASSERT_TRUE(ReadScenario(s, bin).ok());
        std::ifstream f(bin, std::ios::binary);
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.size(), 14450u + 160u * static_cast<unsigned>(s.eventCount));
        EXPECT_EQ(ThroughJson(s), bytes);
    }
}

TEST(ScenarioJson, MaximalExampleFillsEveryTable)
{
    Scenario s;
    // LoadScenarioAnyFormat returns nothing on success.
    ASSERT_FALSE(LoadScenarioAnyFormat(s, fs::path(TV_EXAMPLES_JSON) / "maximal.json"));
    EXPECT_EQ(s.accountCount(), MaxAccounts);
    EXPECT_EQ(s.eventCount, MaxEvents);
    EXPECT_EQ(s.initial.endAge - s.initial.startAge, 99.0f);
    std::set<int> kinds;
    for (int i = 0; i < s.eventCount; ++i)
        kinds.insert(s.events[i].kind == EventLoan && s.events[i].applyInflation == CreditCardMark ? 30 : s.events[i].kind);
    EXPECT_EQ(kinds, (std::set<int>{-2, -1, 1, 2, 3, 4, 5, 6, 7, 30}));
}

TEST(ScenarioJson, HandWrittenScenarioTakesDefaultsForWhatIsLeftOut)
{
    const char* text = R"({"initial":{"startAge":45,"endAge":90},
        "accounts":[{"name":"Savings","kind":2,"initialAmount":10000,"initialRate":5},
                    {"name":"IRA","kind":3,"initialAmount":30000,"initialRate":7,"slot":9}],
        "events":[{"kind":2,"startAge":45,"endAge":60,"amount":1200,"account":1,"description":"Pay"}]})";
    Scenario s;
    NewScenario(s);
    ASSERT_FALSE(ScenarioFromJsonText(text, s));
    EXPECT_EQ(s.initial.startAge, 45.0f);
    EXPECT_EQ(s.initial.taxRate, 15.0f);
    EXPECT_EQ(s.accountCount(), 2);
    // Ids and slots default to the record index unless given, and nextAccountId ends one past the
    // last id.
    EXPECT_EQ(s.account(0).id, 0);
    EXPECT_EQ(s.account(1).id, 1);
    EXPECT_EQ(s.account(0).slot, 0);
    EXPECT_EQ(s.account(1).slot, 9);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 2u);
    EXPECT_EQ(GetText(s.account(0).accessOrderText), " ");
    // Derived values are filled in: each balance starts at its initial amount, the kind 2
    // account's amount lands in investmentTotal, and the kind 3 account's rate lands in
    // retirementRate.
    EXPECT_EQ(s.account(1).balance, 30000.0f);
    EXPECT_EQ(s.initial.investmentTotal, 10000.0f);
    EXPECT_EQ(s.initial.retirementRate, 7.0f);
    EXPECT_EQ(s.eventCount, 1);
    EXPECT_EQ(s.initial.eventCount, 1);
    EXPECT_EQ(s.events[0].account, 1);
    EXPECT_EQ(s.events[1].kind, EventEmpty);
    EXPECT_EQ(GetText(s.budgets[2].name), "Budget 3");
}

TEST(ScenarioJson, TextIsUtf8InJsonAndWindows1252InTheRecords)
{
    struct Case {
        const char* json;   // the name as written in JSON (UTF-8)
        const char* record; // the bytes stored
    } cases[] = {
        {"Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale", "Soci\xE9t\xE9 G\xE9n\xE9rale"},
        {"\xE2\x82\xAC Fund \xE2\x80\x93 \xC5\x93uvre", "\x80 Fund \x96 \x9Cuvre"}, // euro, en dash, oe: 0x80..0x9F
        {"\xE6\x97\xA5\xE6\x9C\xAC IRA", "?? IRA"},                                  // not in the encoding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Scenario s;
        NewScenario(s);
        const std::string text = std::string(R"({"accounts":[{"name":")") + c.json + R"("}]})";
        ASSERT_FALSE(ScenarioFromJsonText(text, s));
        EXPECT_EQ(GetText(s.account(0).name), c.record);
        // The export check is skipped when the stored name lost characters, because the '?' cannot
        // give back the original.
        if (std::string(c.record).find('?') == std::string::npos) {
            EXPECT_NE(ScenarioToJsonText(s).find(std::string("\"name\": \"") + c.json + "\""), std::string::npos);
        }
    }
}

TEST(ScenarioJson, MistakesAreRefusedWithThePlace)
{
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"initial":{"startAge":"old"}})", "initial.startAge"},
        {R"({"initial":{"startAgee":45}})", "initial.startAgee"},
        {R"({"events":[{"kind":70000}]})", "events[0].kind"},
        {R"({"accounts":[{"name":"This name is far too long for its field"}]})", "accounts[0].name"},
        {R"({"slots":{"penaltyAge":[1,2,"x"]}})", "slots.penaltyAge[2]"},
        {R"({"accountz":[]})", "accountz"},
        {R"({"events":[)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s;
        NewScenario(s);
        // Start age 50 is set before parsing; finding it unchanged after an error shows that
        // nothing was partly applied.
        s.initial.startAge = 50;
        auto err = ScenarioFromJsonText(c.text, s);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->caption, "FILE WARNING");
        EXPECT_NE(err->text.find(c.where), std::string::npos) << err->text;
        EXPECT_EQ(s.initial.startAge, 50.0f);
    }
    std::string many = R"({"events":[)";
    // 121 empty events go one past the event table and must be refused.
    for (int i = 0; i < 121; ++i) many += std::string(i ? "," : "") + "{}";
    many += "]}";
    Scenario s;
    EXPECT_TRUE(ScenarioFromJsonText(many, s));
}

TEST(ScenarioJson, CommandLineDumpsAndBuilds)
{
    // The folder name carries the process id, and paths are single-quoted because they pass
    // through the shell.
    fs::path dir = fs::temp_directory_path() / ("tvjson" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path json = dir / "young.json", bin = dir / "young.RET";
    fs::path example = fs::path(TV_EXAMPLES_BIN) / "young-saver.RET";
    std::string cli = TV_CLI_PATH;
    ASSERT_EQ(std::system((cli + " dump '" + example.string() + "' > '" + json.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((cli + " build '" + json.string() + "' -o '" + bin.string() + "'").c_str()), 0);
    std::ifstream a(example, std::ios::binary), b(bin, std::ios::binary);
    std::string x{std::istreambuf_iterator<char>(a), {}}, y{std::istreambuf_iterator<char>(b), {}};
    EXPECT_EQ(x, y);
    // A missing input file must give a nonzero exit; the tool's error output is discarded.
    EXPECT_NE(std::system((cli + " build '" + (dir / "missing.json").string() + "' -o '" + bin.string() + "' 2>/dev/null").c_str()), 0);
    fs::remove_all(dir);
}

} // namespace
} // namespace tv
