/*
 * Checks the accounts file: writing a scenario's accounts, per-slot side data and RMD settings,
 * and reading them into another scenario without touching its events or titles. It also checks
 * that any length other than the full one or the older shorter one is refused, that values outside
 * the account dialog's ranges are refused, that overwriting is asked first, and that ids are
 * re-indexed by name. Each test builds its scenario with WithAccounts, writes it through
 * WriteAccountsFile into a fresh temporary directory, then reads the file back or damages its
 * bytes. A refused read is expected to leave the target scenario as it was and to return a warning
 * followed by a "Read Error" message.
 */
#include "model/AccountsFile.h"
#include "model/AccountRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory under the system temp path, removed with all its files
// afterwards, so files of the same name in different tests never meet.
class AccountsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must live in a writable
        // buffer such as this std::string rather than in a literal.
        std::string pattern = (fs::temp_directory_path() / "tvaccXXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Builds three retirement accounts whose names change order under a sort that ignores case, with
// ids 20..22 and slots 10..12. Index, id and slot all differ, so a reader that mixed them up would
// put the side data in the wrong place.
Scenario WithAccounts()
{
    Scenario s;
    NewScenario(s);
    const char* names[] = {"bond", "Acme", "cash"};
    for (int i = 0; i < 3; ++i) {
        SetText(s.account(i).name, names[i]);
        s.account(i).id = static_cast<std::uint16_t>(20 + i);
        s.account(i).slot = static_cast<std::uint16_t>(10 + i);
        s.account(10 + i).slot = static_cast<std::uint16_t>(i); // slots stay a permutation
        s.account(i).kind = KindRetirement;
        // Side data is indexed by slot, not by list position, hence 10 + i here.
        s.slots.penaltyAge[10 + i] = 55.0f + static_cast<float>(i);
        s.slots.penaltyRate[10 + i] = 12.5f;
        s.slots.rmdAssignment[10 + i] = 20;
    }
    // These extra slot and RMD values give the byte comparisons below something more to check.
    s.slots.assetAllocation[11] = 1;
    s.slots.tableValues[1][3] = 24.7f;
    s.slots.table2StartAge = 72;
    s.accounts.count = 3;
    // Set one past the highest id in use, 22.
    s.accounts.tail.nextAccountId = 23;
    return s;
}

void WriteBytes(const fs::path& p, const std::vector<char>& bytes)
{
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Answers every question with yes, so a write to an existing path goes ahead.
const auto Yes = [](const Message&) { return true; };

TEST_F(AccountsFileTest, RoundTripIntoAnotherScenario)
{
    Scenario from = WithAccounts();
    fs::path p = dir_ / "mine.ACC";
    ASSERT_TRUE(WriteAccountsFile(from, p, Yes).ok());
    // 6062 bytes is the full length; OnlyTheTwoLengthsAreAccepted relies on it.
    ASSERT_EQ(fs::file_size(p), 6062u);

    Scenario to;
    NewScenario(to);
    // The target holds an event that points at account id 21 and a report title. Both must survive
    // the read, which shows that only the accounts and slot blocks are replaced.
    to.eventCount = 1;
    to.events[0].kind = EventDeposit;
    to.events[0].account = 21;
    SetText(to.titles.reportTitle[0], "kept");
    AccountsFileResult r = ReadAccountsFile(to, p);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.messages.empty());
    // memcmp over the whole blocks, padding included, checks that the bytes are equal, not only
    // the fields.
    EXPECT_EQ(std::memcmp(&to.accounts, &from.accounts, sizeof to.accounts), 0);
    EXPECT_EQ(std::memcmp(&to.slots, &from.slots, sizeof to.slots), 0);
    EXPECT_EQ(to.events[0].account, 21);
    EXPECT_EQ(GetText(to.titles.reportTitle[0]), "kept");
}

TEST_F(AccountsFileTest, OnlyTheTwoLengthsAreAccepted)
{
    Scenario from = WithAccounts();
    fs::path good = dir_ / "good.ACC";
    ASSERT_TRUE(WriteAccountsFile(from, good, Yes).ok());
    std::vector<char> bytes(6062);
    std::ifstream(good, std::ios::binary).read(bytes.data(), 6062);

    // Tries lengths one below and one above each accepted length (4124 and 6062), plus an empty
    // file and a much longer one. Every one must fail with the same two messages and no change to
    // the scenario.
    for (std::size_t length : {0ul, 4123ul, 4125ul, 6061ul, 6063ul, 10000ul}) {
        SCOPED_TRACE(length);
        std::vector<char> b = bytes;
        b.resize(length, 0);
        fs::path p = dir_ / "bad.ACC";
        WriteBytes(p, b);
        Scenario s = WithAccounts();
        // A name the file never holds, so any partial read would show.
        SetText(s.account(0).name, "untouched");
        AccountsFileResult r = ReadAccountsFile(s, p);
        EXPECT_EQ(r.status, AccountsFileResult::Status::Failed);
        ASSERT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(r.messages[0], (Message{"FILE WARNING", "The file " + p.string() + " does not appear to be a valid accounts file!"}));
        EXPECT_EQ(r.messages[1], (Message{"Read Error", "Cannot read " + p.string() + " accounts file!"}));
        EXPECT_EQ(GetText(s.account(0).name), "untouched");
    }

    // The first 4124 bytes form the older file. It must read with its three accounts and ids, but
    // it carries no slot or RMD data.
    std::vector<char> old(bytes.begin(), bytes.begin() + 4124);
    fs::path p = dir_ / "old.ACC";
    WriteBytes(p, old);
    Scenario s;
    NewScenario(s);
    s.slots.table2StartAge = 75; // the RMD settings are not in an old file and stay
    ASSERT_TRUE(ReadAccountsFile(s, p).ok());
    EXPECT_EQ(s.accountCount(), 3);
    EXPECT_EQ(s.account(1).id, 21);
    // Although the written accounts used slots 10..12, after reading the short file every slot
    // equals its index and the per-slot values read 59, 10 and 0.
    for (int i = 0; i < MaxAccounts; ++i) {
        EXPECT_EQ(s.account(i).slot, i);
        EXPECT_EQ(s.slots.penaltyAge[i], 59.0f);
        EXPECT_EQ(s.slots.penaltyRate[i], 10.0f);
        EXPECT_EQ(s.slots.assetAllocation[i], 0);
    }
    EXPECT_EQ(s.slots.table2StartAge, 75);

    // A missing file also yields two messages: the system's reason, then the read error.
    AccountsFileResult missing = ReadAccountsFile(s, dir_ / "none.ACC");
    ASSERT_EQ(missing.messages.size(), 2u); // the reason, then the shell's own "Cannot read"
    EXPECT_EQ(missing.messages[0].text, "Cannot open " + (dir_ / "none.ACC").string() + ": No such file or directory");
    EXPECT_EQ(missing.messages[1].caption, "Read Error");
}

TEST_F(AccountsFileTest, ValuesTheAccountDialogRefusesMakeTheFileDamaged)
{
    // Each damage is written into an otherwise good file, then read into a scenario that must
    // come out untouched, with a message naming the field and the range the dialog states.
    struct Case {
        const char* what;
        std::function<void(Scenario&)> damage;
        const char* named;
    };
    // NaN compares false against both bounds; the case expects it refused all the same, with the
    // amount's range message.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"amount not a number", [&](Scenario& s) { s.account(1).initialAmount = nan; },
         "accounts[1].initialAmount: This amount must be between -$100,000,000.00 and $100,000,000.00."},
        {"amount of 1e15", [](Scenario& s) { s.account(0).initialAmount = 1e15f; }, "accounts[0].initialAmount:"},
        {"rate of 1000 %", [](Scenario& s) { s.account(2).initialRate = 1000; },
         "accounts[2].initialRate: This rate must be between -200.00% and 200.00%."},
        {"random maximum infinite", [](Scenario& s) { s.account(0).randomMaxRate = std::numeric_limits<float>::infinity(); },
         "accounts[0].randomMaxRate:"},
        {"penalty rate -500 %", [](Scenario& s) { s.slots.penaltyRate[11] = -500; }, "accounts[1].penaltyRate:"},
        {"life expectancy 3e27", [](Scenario& s) { s.slots.tableValues[2][5] = 3e27f; }, "rmd.table3.values:"},
        {"distribution penalty 150 %", [](Scenario& s) { s.slots.rmdPenaltyRate = 150; }, "rmd.rmdPenaltyRate:"},
    };
    // Each case damages a fresh copy and writes it, since the writer accepts these values, then
    // reads it into a scenario marked "untouched".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario from = WithAccounts();
        c.damage(from);
        const fs::path p = dir_ / "damaged.ACC";
        ASSERT_TRUE(WriteAccountsFile(from, p, Yes).ok());
        Scenario s = WithAccounts();
        SetText(s.account(0).name, "untouched");
        const AccountsFileResult r = ReadAccountsFile(s, p);
        EXPECT_EQ(r.status, AccountsFileResult::Status::Failed);
        ASSERT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(r.messages[0].caption, "FILE WARNING");
        // rfind with position 0 matches only at the start, so this checks a prefix: the path, then
        // the field path such as accounts[1].initialAmount, then the range text where the case
        // gives one.
        EXPECT_EQ(r.messages[0].text.rfind("The file " + p.string() + " is damaged and cannot be read: " + c.named, 0), 0u)
            << r.messages[0].text;
        EXPECT_EQ(r.messages[1], (Message{"Read Error", "Cannot read " + p.string() + " accounts file!"}));
        EXPECT_EQ(GetText(s.account(0).name), "untouched");
    }
    // Values at the very edges of the rules are read.
    Scenario edges = WithAccounts();
    // Exactly -1e8, 1e8, -200 and 200 are accepted, so each range is closed at both ends.
    edges.account(0).initialAmount = -100000000.0f;
    edges.account(1).initialAmount = 100000000.0f;
    edges.account(2).initialRate = -200;
    edges.slots.penaltyRate[10] = 200;
    const fs::path p = dir_ / "edges.ACC";
    ASSERT_TRUE(WriteAccountsFile(edges, p, Yes).ok());
    Scenario s;
    NewScenario(s);
    EXPECT_TRUE(ReadAccountsFile(s, p).ok());
    EXPECT_EQ(s.account(1).initialAmount, 100000000.0f);
}

TEST_F(AccountsFileTest, OverwriteIsAskedAndDecliningIsNotAFailure)
{
    fs::path p = dir_ / "there.ACC";
    // A one-byte file, so a size of 1 afterwards proves it was not replaced.
    WriteBytes(p, {'x'});
    Scenario s = WithAccounts();
    std::vector<Message> asked;
    AccountsFileResult r = WriteAccountsFile(s, p, [&](const Message& m) {
        asked.push_back(m);
        return false;
    });
    // Declined still counts as ok(), so saying no is not reported as an error.
    EXPECT_EQ(r.status, AccountsFileResult::Status::Declined);
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Message{"FILE WARNING", p.string() + " exists - Overwrite anyway?"}));
    EXPECT_EQ(fs::file_size(p), 1u);
    EXPECT_TRUE(WriteAccountsFile(s, p, Yes).ok());
    EXPECT_EQ(fs::file_size(p), 6062u);

    // A directory that does not exist: first the system's reason under "FILE ERROR", then "Write
    // Error".
    AccountsFileResult failed = WriteAccountsFile(s, dir_ / "no/such/dir.ACC", Yes);
    EXPECT_EQ(failed.status, AccountsFileResult::Status::Failed);
    ASSERT_EQ(failed.messages.size(), 2u);
    EXPECT_EQ(failed.messages[0], (Message{"FILE ERROR", "Cannot write " + (dir_ / "no/such/dir.ACC").string() +
                                                             ": No such file or directory"}));
    EXPECT_EQ(failed.messages[1], (Message{"Write Error", "Cannot write " + (dir_ / "no/such/dir.ACC").string() + " accounts file!"}));
}

TEST(ReindexAccounts, SortsByNameIgnoringCaseAndNumbersFromZero)
{
    Scenario s = WithAccounts();
    // Saying no to ReindexQuestion returns no message and leaves the ids as they were, with the
    // first account still holding 20.
    EXPECT_FALSE(ReindexAccounts(s, [](const Message& m) {
        EXPECT_EQ(m, ReindexQuestion());
        return false;
    }));
    EXPECT_EQ(s.account(0).id, 20);

    // Saying yes sorts by name ignoring case, putting "Acme" before "bond", renumbers the ids 0,
    // 1, 2 and stores 3 as the next id.
    auto done = ReindexAccounts(s, [](const Message&) { return true; });
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, (Message{"Accounts", "The Accounts have been re-indexed.\nPlease check the account assignments in your scenario."}));
    EXPECT_EQ(GetText(s.account(0).name), "Acme");
    EXPECT_EQ(GetText(s.account(1).name), "bond");
    EXPECT_EQ(GetText(s.account(2).name), "cash");
    EXPECT_EQ(s.account(0).id, 0);
    EXPECT_EQ(s.account(1).id, 1);
    EXPECT_EQ(s.account(2).id, 2);
    // Acme was account 1 with slot 11 before the sort.
    EXPECT_EQ(s.account(0).slot, 11); // Acme keeps its side data
    EXPECT_EQ(s.accounts.tail.nextAccountId, 3u);
    EXPECT_EQ(AssignNewAccountId(s), 3);
    EXPECT_EQ(ReindexQuestion(), (Message{"Accounts", "This may change the account assignments in your scenario!\nDo you wish to continue?"}));
}

} // namespace
} // namespace tv
