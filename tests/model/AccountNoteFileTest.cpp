// Account notes in the scenario file, the typed plan and the text form: a file without a note is
// written as before, a file with one is the same bytes and a trailing block that a reader without
// it passes over, a damaged block is cut or left out and the reader says which.
#include "model/AccountNoteBlock.h"
#include "model/MarketMixBlock.h"
#include "model/PlanCodec.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cstring>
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

std::unique_ptr<Scenario> Read(const std::vector<unsigned char>& bytes, std::optional<Message>* said = nullptr)
{
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    ReadScenarioResult r = ReadScenarioBytes(*s, bytes.data(), bytes.size(), "t.RET");
    EXPECT_TRUE(r.ok());
    if (said) *said = r.message;
    return s;
}

TEST(AccountNoteFile, ReadBothWaysWithTheSamePrefix)
{
    auto plain = Couple();
    ASSERT_GE(plain->accountCount(), 2);
    const std::vector<unsigned char> before = ScenarioFileImage(*plain);
    EXPECT_EQ(before.size(), ScenarioFileBaseSize + 160u * static_cast<std::size_t>(plain->eventCount));

    auto noted = Couple();
    AccountNote(*noted, noted->account(1)) = "Balance in EUR (not converted)";
    const std::vector<unsigned char> after = ScenarioFileImage(*noted);
    ASSERT_EQ(after.size(), before.size() + sizeof(AccountNoteBlock));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(std::memcmp(after.data() + before.size(), "ANOT", 4), 0);

    // Read by this reader: the note comes back and is written again as read; the file without
    // the block has no note and keeps its bytes.
    std::optional<Message> said;
    auto back = Read(after, &said);
    EXPECT_FALSE(said);
    EXPECT_EQ(AccountNote(*back, back->account(1)), "Balance in EUR (not converted)");
    EXPECT_EQ(AccountNote(*back, back->account(0)), "");
    EXPECT_EQ(ScenarioFileImage(*back), after);
    auto old = Read(before);
    EXPECT_FALSE(HasAccountNotes(*old));
    EXPECT_EQ(ScenarioFileImage(*old), before);
    // A reader that stops where the budgets end reads the same plan from both files.
    std::vector<unsigned char> prefix(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(ScenarioFileImage(*Read(prefix)), before);

    // With a market mix too: the mix first, then the notes; each block is found by its tag.
    AccountMarketMix(*noted, noted->account(0)) = {60, 30};
    const std::vector<unsigned char> both = ScenarioFileImage(*noted);
    ASSERT_EQ(both.size(), before.size() + sizeof(MarketMixBlock) + sizeof(AccountNoteBlock));
    EXPECT_EQ(std::memcmp(both.data() + before.size(), "MMIX", 4), 0);
    EXPECT_EQ(std::memcmp(both.data() + before.size() + sizeof(MarketMixBlock), "ANOT", 4), 0);
    auto mixed = Read(both);
    EXPECT_EQ(AccountMarketMix(*mixed, mixed->account(0)).stocks, 60.0f);
    EXPECT_EQ(AccountNote(*mixed, mixed->account(1)), "Balance in EUR (not converted)");
    EXPECT_EQ(ScenarioFileImage(*mixed), both);
}

TEST(AccountNoteFile, ADamagedBlockIsCutOrLeftOutAndSaid)
{
    auto noted = Couple();
    const int slot = noted->account(0).slot;
    AccountNote(*noted, noted->account(0)) = "From the bank";
    const std::vector<unsigned char> good = ScenarioFileImage(*noted);
    const std::size_t at = good.size() - sizeof(AccountNoteBlock);
    const std::size_t field = at + offsetof(AccountNoteBlock, notes) + AccountNoteFieldSize * static_cast<std::size_t>(slot);

    std::vector<unsigned char> noEnd = good; // 80 letters, no NUL
    std::memset(noEnd.data() + field, 'x', AccountNoteFieldSize);
    std::vector<unsigned char> control = good;
    control[field + 4] = '\n';
    std::vector<unsigned char> version = good;
    version[at + 4] = 2;
    std::vector<unsigned char> count = good;
    count[at + 6] = 49;
    std::vector<unsigned char> cut(good.begin(), good.end() - 100);

    struct Case {
        const char* what;
        const std::vector<unsigned char>* bytes;
        std::string note;
        const char* said;
    };
    const Case cases[] = {
        {"no end", &noEnd, std::string(79, 'x'), "1 account note had no end and was cut to 79 characters."},
        {"control character", &control, "From the bank", "1 account note held control characters, now blanks."},
        {"another version", &version, "", "are of another version (2, 50 entries) and were left out."},
        {"another entry count", &count, "", "are of another version (1, 49 entries) and were left out."},
        {"cut short", &cut, "", "The account notes at the end of the file are cut short and were left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Message> said;
        auto s = Read(*c.bytes, &said);
        std::string want = c.note;
        if (std::string(c.what) == "control character") want[4] = ' ';
        EXPECT_EQ(s->accountNotes[static_cast<std::size_t>(slot)], want);
        ASSERT_TRUE(said);
        EXPECT_EQ(said->caption, "FILE WARNING");
        EXPECT_NE(said->text.find(c.said), std::string::npos) << said->text;
        EXPECT_EQ(said->text.rfind("t.RET: ", 0), 0u) << said->text;
        // The plan itself is read whole.
        EXPECT_EQ(s->accountCount(), noted->accountCount());
    }
    // Bytes after the budgets that are no known block: no notes, nothing to say.
    std::vector<unsigned char> garbage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    garbage.insert(garbage.end(), 500, 0xAB);
    std::optional<Message> said;
    EXPECT_FALSE(HasAccountNotes(*Read(garbage, &said)));
    EXPECT_FALSE(said);
}

TEST(AccountNoteFile, TypedPlanAndTextForm)
{
    auto noted = Couple();
    AccountNote(*noted, noted->account(1)) = "Held in Z\xFCrich"; // Windows-1252
    // The typed plan carries the note and gives it back to the records.
    plan::Plan p = plan::DecodePlan(*noted);
    EXPECT_EQ(p.accounts[1].note, "Held in Z\xFCrich");
    EXPECT_EQ(p.accounts[0].note, "");
    EXPECT_EQ(ScenarioFileImage(plan::EncodePlan(p)), ScenarioFileImage(*noted));
    p.accounts[0].note = "Joint";
    const Scenario changed = plan::EncodePlan(p);
    EXPECT_EQ(AccountNote(changed, changed.account(0)), "Joint");

    // The text form writes "note" in UTF-8 and reads it back to the same file.
    const std::string text = ScenarioToJsonText(*noted);
    EXPECT_NE(text.find("\"note\": \"Held in Z\xC3\xBCrich\""), std::string::npos);
    auto back = std::make_unique<Scenario>();
    NewScenario(*back);
    ASSERT_FALSE(ScenarioFromJsonText(text, *back));
    EXPECT_EQ(ScenarioFileImage(*back), ScenarioFileImage(*noted));
    EXPECT_EQ(ScenarioToJsonText(*Couple()).find("\"note\""), std::string::npos);

    struct Case {
        std::string json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"version": 2, "accounts": [{"name": "A", "note": ")" + std::string(80, 'n') + "\"}]}",
         "accounts[0].note: text longer than 79 characters"},
        {R"({"version": 2, "accounts": [{"name": "A", "note": 5}]})", "accounts[0].note: expected a text"},
        {R"({"accounts": [{"note": ")" + std::string(80, 'n') + "\"}]}",
         "accounts[0].note: A note holds at most 79 characters; this one has 80."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto s = std::make_unique<Scenario>();
        NewScenario(*s);
        const auto error = ScenarioFromJsonText(c.json, *s);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, c.message);
    }
    // A note of 79 characters is taken.
    auto s = std::make_unique<Scenario>();
    NewScenario(*s);
    ASSERT_FALSE(ScenarioFromJsonText(R"({"version": 2, "accounts": [{"name": "A", "note": ")" + std::string(79, 'n') + "\"}]}", *s));
    EXPECT_EQ(AccountNote(*s, s->account(0)), std::string(79, 'n'));
}

} // namespace
} // namespace tv
