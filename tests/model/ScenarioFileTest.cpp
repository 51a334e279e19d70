/*
 * Tests the scenario file reader and writer end to end. A Sample scenario with data in every block
 * is turned into bytes, and those bytes are checked at fixed offsets, cut short, padded, or
 * patched with bad values before being read back. The tests rely on this layout: an 80-byte block
 * of initial values, then 160 bytes per event, then fixed-size blocks for accounts, groups,
 * titles, slots, fonts, settings and budgets. A complete file is therefore 14450 bytes plus 160
 * per event. Reads are checked for which blocks are required, which fall back to defaults, and
 * which values are clamped or refused, and a repeated check is that what was read writes back to
 * the same bytes.
 */
#include "model/GroupRules.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioGuards.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Gives each test its own uniquely named folder under the system temp directory and deletes the
// folder with all its contents when the object goes out of scope.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must live in a writable
        // std::string whose data() is passed.
        std::string pattern = (fs::temp_directory_path() / "tvfileXXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty vector because the
// stream iterator starts at end.
std::vector<unsigned char> ReadBytes(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<unsigned char>& bytes)
{
    // trunc makes sure that a longer existing file is cut to the new length rather than only
    // overwritten at its start.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads a T from any byte offset in host byte order; memcpy avoids an unaligned access. The caller
// must keep offset + sizeof(T) within the vector, because nothing here checks it.
template <class T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Writes a T at any byte offset in host byte order; like At, it relies on the caller to stay
// inside the vector.
template <class T>
void Poke(std::vector<unsigned char>& bytes, std::size_t offset, T v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

// A scenario with something in every block, so that a lost or shifted block shows.
Scenario Sample(int events = 2)
{
    Scenario s;
    // NewScenario supplies the defaults that later checks expect to survive untouched, such as the
    // "IRA 1", "Lucida" and "Budget 2" texts found at their offsets.
    NewScenario(s);
    s.initial.startAge = 55;
    s.initial.endAge = 92;
    s.initial.defaultPenaltyAge = 62;
    s.initial.defaultPenaltyRate = 7.5f;
    // The three accounts get ids 5 to 7 and slots 0 to 2, so account 1 has id 6; nextAccountId 8
    // is one past the highest id.
    for (int i = 0; i < 3; ++i) {
        Account& a = s.account(i);
        SetText(a.name, "Account " + std::to_string(i));
        a.kind = static_cast<std::uint16_t>(2 + i);
        a.initialAmount = 1000.0f * static_cast<float>(i + 1);
        a.id = static_cast<std::uint16_t>(i + 5);
        a.slot = static_cast<std::uint16_t>(i);
        a.group = 1;
    }
    s.accounts.count = 3;
    s.accounts.tail.nextAccountId = 8;
    // Event i starts at age 56 + i % 10, so event 1 starts at 57; the modulo keeps ages within
    // 56..65 even with 120 events.
    for (int i = 0; i < events; ++i) {
        ScenarioEvent& e = s.events[i];
        e.kind = EventDeposit;
        e.startAge = 56.0f + static_cast<float>(i % 10);
        e.endAge = 70;
        e.amount = 1234.5f;
        e.account = 5;
        SetText(e.description, "Deposit " + std::to_string(i));
    }
    s.eventCount = events;
    SetText(s.groups.groupName[1], "Stocks");
    s.groups.groupRandomMin[1] = -10;
    s.groups.groupRandomMax[1] = 20;
    SetText(s.titles.reportTitle[0], "My plan");
    s.titles.useTitle[0] = 1;
    s.slots.penaltyAge[1] = 57;
    s.slots.assetAllocation[2] = 1;
    s.slots.rmdAssignment[2] = 20;
    s.slots.rmdPenaltyRate = 50;
    SetText(s.fonts[1].faceName, "Courier");
    s.settings.marginLeft = 750;
    s.settings.printOrientation = 2;
    s.settings.windowWidth = 1024;
    SetText(s.budgets[0].name, "Living");
    s.budgets[0].itemCount = 1;
    SetText(s.budgets[0].itemName[0], "Food");
    s.budgets[0].total = 6000;
    s.budgets[0].account = 5;
    return s;
}

// Sample sets only eventCount, so the copy's initial.eventCount is set from it before the image is
// built, which lets the count in the image agree with the events it carries; the caller's scenario
// is not changed.
std::vector<unsigned char> ImageOf(const Scenario& s)
{
    Scenario copy = s;
    copy.initial.eventCount = static_cast<std::int16_t>(copy.eventCount);
    return ScenarioFileImage(copy);
}

// The name is what a read stores as fileName and quotes in its messages.
ReadScenarioResult ReadImage(Scenario& s, const std::vector<unsigned char>& bytes, const std::string& name = "x.RET")
{
    return ReadScenarioBytes(s, bytes.data(), bytes.size(), name);
}

TEST(ScenarioFile, CompleteFileHasEveryBlockAtItsOffsetAndReadsBackIdentically)
{
    TempDir dir;
    // Covers no events, a few, and 120, the largest count a file may hold (121 is refused in
    // BadValuesAreRefusedOrClamped).
    for (int n : {0, 2, 120}) {
        SCOPED_TRACE(n);
        Scenario s = Sample(n);
        fs::path p = dir / "plan.RET";
        ASSERT_FALSE(WriteScenario(s, p));
        std::vector<unsigned char> bytes = ReadBytes(p);
        // For example, n = 2 gives 14450 + 2 × 160 = 14770 bytes.
        ASSERT_EQ(bytes.size(), 14450u + 160u * static_cast<unsigned>(n));
        // e is the shift that every block after the event table takes from the number of events.
        std::size_t e = 160u * static_cast<unsigned>(n);
        EXPECT_EQ(At<std::int16_t>(bytes, 0), n);
        EXPECT_EQ(At<float>(bytes, 26), 55.0f);
        EXPECT_EQ(At<float>(bytes, 68), 62.0f);
        if (n > 0) {
            EXPECT_EQ(At<std::int16_t>(bytes, 80 + 16), EventDeposit);
            EXPECT_EQ(At<float>(bytes, 80 + 18), 1234.5f);
            // The second event record starts 160 bytes after the first, and its start age of 57
            // sits 2 bytes in.
            EXPECT_EQ(At<float>(bytes, 80 + 160 + 2), 57.0f);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[80 + 70])), "Deposit 0");
        }
        // The account block is an int16 count followed by 82-byte records. Record 1 starts at acc
        // + 2 + 82, with its id 60 bytes in, and offset 4102 = 2 + 50 × 82 lies just past the
        // records, where nextAccountId is stored.
        std::size_t acc = 80 + e;
        EXPECT_EQ(At<std::int16_t>(bytes, acc), 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[acc + 2 + 82])), "Account 1");
        EXPECT_EQ(At<std::uint16_t>(bytes, acc + 2 + 82 + 60), 6); // id of account 1
        EXPECT_EQ(At<std::uint32_t>(bytes, acc + 4102), 8u);
        // Group names are 21 bytes apart, and the maximum random rates are floats starting 250
        // bytes into the group block.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4204 + e + 21])), "Stocks");
        EXPECT_EQ(At<float>(bytes, 4204 + e + 250 + 4), 20.0f);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4944 + e])), "My plan");
        // In the slot block, penalty ages are floats from offset 0, RMD assignments are uint16
        // values from 800, and the RMD penalty rate is at 912. "IRA 1" at 1738 comes from
        // NewScenario, which shows that untouched defaults are written too.
        EXPECT_EQ(At<float>(bytes, 5190 + e + 4), 57.0f);
        EXPECT_EQ(At<std::uint16_t>(bytes, 5190 + e + 800 + 4), 20);
        EXPECT_EQ(At<float>(bytes, 5190 + e + 912), 50.0f);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[5190 + e + 1738])), "IRA 1");
        // Fonts are 60-byte records with the face name 28 bytes in; font 0 keeps its default face
        // while font 1 carries the one Sample set.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[7128 + e + 28])), "Lucida");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[7188 + e + 28])), "Courier");
        EXPECT_EQ(At<std::int32_t>(bytes, 7308 + e + 124), 1024);
        EXPECT_EQ(At<std::int32_t>(bytes, 7308 + e + 132), 750);
        EXPECT_EQ(At<std::int32_t>(bytes, 7308 + e + 148), 2);
        // Budget records are 1398 bytes apart with the account number at +1394, so "Budget 2" at
        // +1398 is the second budget's default name.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[7460 + e])), "Living");
        EXPECT_EQ(At<std::int32_t>(bytes, 7460 + e + 1394), 5);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[7460 + e + 1398])), "Budget 2");

        // Reading the file must reproduce every byte, spare areas and defaults included, and must
        // adopt the path as fileName.
        Scenario back;
        NewScenario(back);
        ReadScenarioResult r = ReadScenario(back, p);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(back.eventCount, n);
        EXPECT_EQ(back.fileName, p.string());
        EXPECT_EQ(ScenarioFileImage(back), bytes);
    }
}

TEST(ScenarioFile, SaveLeavesNoTemporaryFileAndReplacesALongerFile)
{
    TempDir dir;
    fs::path p = dir / "plan.RET";
    // A 40000-byte file is put there first; a saved size of 14770 proves the old tail is gone, and
    // a single entry left in the folder proves that no side file remains.
    WriteBytes(p, std::vector<unsigned char>(40000, 0xAB));
    Scenario s = Sample();
    ASSERT_FALSE(WriteScenario(s, p));
    EXPECT_EQ(fs::file_size(p), 14450u + 320u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ScenarioFile, TrailingBytesAreIgnored)
{
    // A read succeeds with 500 extra bytes after a complete image, and its image matches the
    // original without those bytes.
    std::vector<unsigned char> bytes = ImageOf(Sample());
    std::vector<unsigned char> longer = bytes;
    longer.insert(longer.end(), 500, 0x5A);
    Scenario s;
    ASSERT_TRUE(ReadImage(s, longer).ok());
    EXPECT_EQ(ScenarioFileImage(s), bytes);
}

TEST(ScenarioFile, WriteFailureIsReportedAndKeepsTheScenario)
{
    TempDir dir;
    Scenario s = Sample();
    // With the parent folder missing, the error carries the "FILE ERROR" caption, the path and the
    // system's reason.
    auto err = WriteScenario(s, dir / "missing-folder/plan.RET");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, (Message{"FILE ERROR", "Cannot write " + (dir / "missing-folder/plan.RET").string() +
                                               ": No such file or directory"}));
    fs::create_directory(dir / "plan.RET"); // a folder where the file should be
    EXPECT_EQ(WriteScenario(s, dir / "plan.RET"),
              (Message{"FILE ERROR", "Cannot write " + (dir / "plan.RET").string() + ": Is a directory"}));
    // Failed writes leave the scenario's contents as they were.
    EXPECT_EQ(s.accountCount(), 3);
}

TEST(ScenarioFile, WriteCreatesAMissingFile)
{
    TempDir dir;
    Scenario s = Sample();
    ASSERT_FALSE(WriteScenario(s, dir / "new.RET"));
    // 14770 = 14450 + 2 × 160 for Sample's two events.
    EXPECT_EQ(fs::file_size(dir / "new.RET"), 14770u);
}

TEST(ScenarioFile, CutFilesAreRefusedOrGetDefaults)
{
    Scenario saved = Sample(2);
    std::vector<unsigned char> full = ImageOf(saved);
    const std::size_t e = 320;
    // Every length up to the end of the account block is refused. From there on each later block
    // is optional, and a block that the cut enters only partway counts as absent; for example,
    // "inside the titles" still reads, but with empty titles.
    struct Case {
        const char* what;
        std::size_t length;
        bool valid;
    } cases[] = {
        {"empty", 0, false},
        {"inside initial values", 79, false},
        {"after initial values", 80, false},
        {"inside an event record", 80 + 160 + 100, false},
        {"after the events", 80 + e, false},
        {"inside the account block", 80 + e + 4123, false},
        {"after the account block", 4204 + e, true},
        {"after the group block", 4944 + e, true},
        {"inside the titles", 4944 + e + 100, true},
        {"after the titles", 5190 + e, true},
        {"inside the slot block", 5190 + e + 1000, true},
        {"after the slot block", 7128 + e, true},
        {"after the fonts", 7308 + e, true},
        {"inside the settings", 7308 + e + 140, true},
        {"after the settings", 7460 + e, true},
        {"after one budget", 7460 + e + 1398, true},
        {"inside the last budget", 14450 + e - 1, true},
        {"complete", 14450 + e, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.length));
        // Starting from a filled scenario with its own file name shows that a refused read does
        // not keep the old data: it resets to a fresh NewScenario named tmp01.ret.
        Scenario s = Sample(0);
        s.fileName = "before.RET";
        ReadScenarioResult r = ReadImage(s, cut, "cut.RET");
        if (!c.valid) {
            ASSERT_EQ(r.status, ReadScenarioResult::Status::Invalid);
            EXPECT_EQ(r.message, (Message{"FILE WARNING", "cut.RET doesn't seem to be a valid Brightwick Tallyvale file."}));
            Scenario fresh;
            NewScenario(fresh);
            EXPECT_EQ(ScenarioFileImage(s), ScenarioFileImage(fresh));
            EXPECT_EQ(s.fileName, "tmp01.ret");
            continue;
        }
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(s.fileName, "cut.RET");
        EXPECT_EQ(s.eventCount, 2);
        EXPECT_EQ(GetText(s.account(1).name), "Account 1");
        EXPECT_EQ(s.accounts.tail.nextAccountId, 8u);

        // A block is kept only if the cut reaches its end. At length 4944 + e + 100 the groups are
        // kept but the titles are not.
        bool groups = c.length >= 4944 + e;
        EXPECT_EQ(GetText(s.groups.groupName[1]), groups ? "Stocks" : "");
        bool titles = c.length >= 5190 + e;
        bool slots = c.length >= 7128 + e;
        EXPECT_EQ(GetText(s.titles.reportTitle[0]), titles ? "My plan" : "");
        EXPECT_EQ(s.titles.useTitle[0], titles ? 1 : 0);
        // Without the slot block, the per-slot penalty values come from Sample's initial defaults
        // 62 and 7.5, no asset allocation is set, and each account's slot becomes its record
        // index.
        for (int i = 0; i < MaxAccounts; ++i) {
            if (slots) break;
            EXPECT_EQ(s.slots.penaltyAge[i], 62.0f);
            EXPECT_EQ(s.slots.penaltyRate[i], 7.5f);
            EXPECT_EQ(s.slots.assetAllocation[i], 0);
            EXPECT_EQ(s.account(i).slot, i);
        }
        if (slots) {
            EXPECT_EQ(s.slots.penaltyAge[1], 57.0f);
            EXPECT_EQ(s.slots.assetAllocation[2], 1);
        }
        // Missing settings give a left margin of 1000 and orientation 1. Sample never sets
        // marginRight, so 500 is the default value in both cases. settingsPresent tells the caller
        // whether the block was there.
        bool settings = c.length >= 7460 + e;
        EXPECT_EQ(r.settingsPresent, settings);
        EXPECT_EQ(s.settings.marginLeft, settings ? 750 : 1000);
        EXPECT_EQ(s.settings.marginRight, 500);
        EXPECT_EQ(s.settings.printOrientation, settings ? 2 : 1);
        // Budget 0 is kept only when all of its 1398 bytes are present; otherwise it gets the
        // default name from its index, "Budget 1", and account -1.
        bool budget = c.length >= 7460 + e + 1398;
        EXPECT_EQ(GetText(s.budgets[0].name), budget ? "Living" : "Budget 1");
        EXPECT_EQ(s.budgets[0].account, budget ? 5 : -1);
        // Sample leaves the other budgets at their defaults, so they must read as defaults whether
        // they are cut or not.
        for (int b = 1; b < BudgetCount; ++b) {
            EXPECT_EQ(GetText(s.budgets[b].name), "Budget " + std::to_string(b + 1));
            EXPECT_EQ(s.budgets[b].account, -1);
        }
    }
}

TEST(ScenarioFile, AFileCutAnywhereReadsToWhatItsSavedCopyReadsTo)
{
    // Opening a cut file and saving it must not change the plan a second opening shows: a budget
    // the cut reaches only in part is named as a whole one is.
    Scenario saved = Sample(2);
    // With its name emptied, budget 0 depends on default naming both when the cut is read and when
    // the saved copy is read again.
    SetText(saved.budgets[0].name, "");
    const std::vector<unsigned char> full = ImageOf(saved);
    // Lengths start at the end of the account block, the shortest cut that reads, and go up in
    // steps of 37, so cuts land at many different offsets inside each block and not only on block
    // boundaries.
    for (std::size_t length = 4204 + 320; length <= full.size(); length += 37) {
        SCOPED_TRACE(length);
        const std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        Scenario first;
        ASSERT_TRUE(ReadImage(first, cut).ok());
        const std::vector<unsigned char> image = ScenarioFileImage(first);
        Scenario second;
        ASSERT_TRUE(ReadImage(second, image).ok());
        ASSERT_EQ(ScenarioFileImage(second), image);
    }
}

TEST(ScenarioFile, EmptyBudgetNamesGetTheirDefaultNames)
{
    Scenario saved = Sample();
    // The fourth budget is emptied; its default name is built from index + 1.
    SetText(saved.budgets[3].name, "");
    Scenario s;
    ASSERT_TRUE(ReadImage(s, ImageOf(saved)).ok());
    EXPECT_EQ(GetText(s.budgets[3].name), "Budget 4");
}

TEST(ScenarioFile, UnreadableFileLeavesTheScenarioAlone)
{
    TempDir dir;
    Scenario s = Sample();
    s.fileName = "mine.RET";
    std::vector<unsigned char> before = ScenarioFileImage(s);
    // A missing file gives the Unreadable status. Unlike an Invalid read, it leaves both the
    // scenario and its file name untouched.
    ReadScenarioResult r = ReadScenario(s, dir / "nothing-here.RET");
    EXPECT_EQ(r.status, ReadScenarioResult::Status::Unreadable);
    EXPECT_EQ(r.message, (Message{"File Open Error", "Cannot open " + (dir / "nothing-here.RET").string() +
                                                         ": No such file or directory"}));
    EXPECT_EQ(ScenarioFileImage(s), before);
    EXPECT_EQ(s.fileName, "mine.RET");
}

TEST(ScenarioFile, GroupRatesAreRepairedOnRead)
{
    // From the table: a minimum below -50, above 100 or NaN becomes 0. Then, if the maximum is
    // above 100, infinite, or below the fixed minimum, both become 0. So {150, 20} gives {0, 20},
    // {30, 20} gives {0, 0}, and the bounds -50 and 100 themselves are kept.
    struct Case {
        float min, max, wantMin, wantMax;
    } cases[] = {
        {150, 20, 0, 20},  {30, 20, 0, 0},   {5, 5, 5, 5},     {-60, 10, 0, 10},
        {-50, 100, -50, 100}, {10, 101, 0, 0}, {std::nanf(""), 8, 0, 8},
        {0, std::numeric_limits<float>::infinity(), 0, 0},
    };
    Scenario saved = Sample();
    // The first eight groups get one case each.
    for (int g = 0; g < 8; ++g) {
        saved.groups.groupRandomMin[g] = cases[g].min;
        saved.groups.groupRandomMax[g] = cases[g].max;
    }
    Scenario s;
    ASSERT_TRUE(ReadImage(s, ImageOf(saved)).ok());
    for (int g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(s.groups.groupRandomMin[g], cases[g].wantMin);
        EXPECT_EQ(s.groups.groupRandomMax[g], cases[g].wantMax);
    }
}

TEST(ScenarioFile, DuplicateSlotsBecomeDistinct)
{
    Scenario saved = Sample();
    saved.account(0).slot = 7;
    saved.account(1).slot = 7;
    saved.account(2).slot = 7;
    // Every other record keeps its own index as its slot except record 7, which takes 0. Slot 7 is
    // therefore claimed by records 0, 1 and 2, and only slots 1 and 2 are left unclaimed in the
    // saved file.
    for (int i = 3; i < MaxAccounts; ++i) saved.account(i).slot = static_cast<std::uint16_t>(i == 7 ? 0 : i);
    Scenario s;
    ASSERT_TRUE(ReadImage(s, ImageOf(saved)).ok());
    // In record order: 0 keeps 7; 1 and 2 take the highest free slots 49 and 48; later, records 48
    // and 49 find their own slots taken and get 2 and 1. Slot 0 stays with record 7.
    EXPECT_EQ(s.account(0).slot, 7);
    EXPECT_EQ(s.account(1).slot, 49);
    EXPECT_EQ(s.account(2).slot, 48);
    EXPECT_EQ(s.account(48).slot, 2);
    EXPECT_EQ(s.account(49).slot, 1);
    // Counts how many records hold each slot; no slot may be held twice after the read.
    std::vector<int> seen(MaxAccounts, 0);
    for (int i = 0; i < MaxAccounts; ++i) ++seen[s.account(i).slot];
    for (int k = 0; k < MaxAccounts; ++k) EXPECT_LE(seen[k], 1) << "slot " << k;
}

TEST(ScenarioFile, SaveAsAsksBeforeOverwriting)
{
    TempDir dir;
    fs::path p = dir / "other.RET";
    WriteBytes(p, {1, 2, 3});
    Scenario s = Sample();
    std::vector<Message> asked;
    // The callback receives the overwrite warning, and returning false declines the save.
    SaveResult r = SaveScenarioAs(s, p, [&](const Message& m) {
        asked.push_back(m);
        return false;
    });
    EXPECT_EQ(r.status, SaveResult::Status::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Message{"FILE WARNING", p.string() + " exists - Overwrite anyway?"}));
    // A declined save neither touches the file nor adopts the path.
    EXPECT_EQ(ReadBytes(p).size(), 3u);
    EXPECT_NE(s.fileName, p.string());

    // Once confirmed, the full 14770-byte image replaces the 3-byte file and the scenario adopts
    // the new name.
    r = SaveScenarioAs(s, p, [](const Message&) { return true; });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s.fileName, p.string());
    EXPECT_EQ(ReadBytes(p).size(), 14770u);

    bool askedNew = false;
    // The assignment inside the return records whether the callback ran; for a path that does not
    // exist yet it must not run.
    r = SaveScenarioAs(s, dir / "fresh.RET", [&](const Message&) { return askedNew = true; });
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(askedNew);
    EXPECT_EQ(s.fileName, (dir / "fresh.RET").string());

    // A failed save reports the write error and keeps the name of the last successful save.
    r = SaveScenarioAs(s, dir / "no-such-folder/x.RET", [](const Message&) { return true; });
    EXPECT_EQ(r.status, SaveResult::Status::Failed);
    EXPECT_EQ(r.message, (Message{"FILE ERROR", "Cannot write " + (dir / "no-such-folder/x.RET").string() +
                                                    ": No such file or directory"}));
    EXPECT_EQ(s.fileName, (dir / "fresh.RET").string());
}

TEST(ScenarioFile, TemporaryScenarioHoldsOnlyTheFirstThreeBlocks)
{
    TempDir dir;
    // The name is built from the number: 3 gives temp31.ret and 1 gives temp11.ret.
    EXPECT_EQ(TemporaryScenarioName(3), "temp31.ret");
    fs::path p = dir / "temp31.ret";
    WriteBytes(p, std::vector<unsigned char>(20000, 0x77)); // an older, longer temporary file
    Scenario s = Sample(2);
    ASSERT_FALSE(CreateTemporaryScenario(s, dir.path(), 3));
    EXPECT_EQ(s.fileName, p.string());
    // 80 + 320 + 4124 covers the initial values, two events and the account block; the older
    // 20000-byte file is cut down to that size.
    EXPECT_EQ(fs::file_size(p), 80u + 320u + 4124u);
    Scenario back;
    // Reading the short file back gives defaults for every block after the accounts, for example
    // the penalty age 62 taken from Sample's defaults.
    ASSERT_TRUE(ReadScenario(back, p).ok());
    EXPECT_EQ(back.eventCount, 2);
    EXPECT_EQ(GetText(back.titles.reportTitle[0]), "");
    EXPECT_EQ(GetText(back.budgets[0].name), "Budget 1");
    EXPECT_EQ(back.slots.penaltyAge[5], 62.0f);

    // The failure message names the full temporary path inside the missing folder.
    EXPECT_EQ(CreateTemporaryScenario(s, dir / "no-such-folder", 1),
              (Message{"FILE ERROR", "Cannot write " + (dir / "no-such-folder" / "temp11.ret").string() +
                                         ": No such file or directory"}));
}

// Bad values in a file: each is either refused or clamped into a range later code can rely on.
TEST(ScenarioFile, BadValuesAreRefusedOrClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Scenario saved = Sample(2);
    std::vector<unsigned char> good = ImageOf(saved);
    // These are the offsets of the account block, the two event records, the slot block and the
    // budgets for a two-event image.
    const std::size_t acc = 80 + 320, ev0 = 80, ev1 = 80 + 160, slots = 5190 + 320, bud = 7460 + 320;

    auto read = [&](const std::vector<unsigned char>& bytes, Scenario& s) { return ReadImage(s, bytes); };

    {
        SCOPED_TRACE("more events than the table holds is refused");
        std::vector<unsigned char> b = good;
        Poke<std::int16_t>(b, 0, 121);
        // The file is padded to exactly the length a 121-event file has (80 + 121 × 160 + the
        // 14370 bytes of later blocks), so the refusal comes from the count and not from the file
        // being short.
        b.resize(80 + 121 * 160 + 14370, 0);
        Scenario s;
        EXPECT_EQ(read(b, s).status, ReadScenarioResult::Status::Invalid);
    }
    {
        SCOPED_TRACE("a negative event count reads no events");
        Scenario s0 = Sample(0);
        std::vector<unsigned char> b = ImageOf(s0);
        // A negative count must not be taken as a huge number of events; both counts come back as
        // 0.
        Poke<std::int16_t>(b, 0, -7);
        Scenario s;
        ASSERT_TRUE(read(b, s).ok());
        EXPECT_EQ(s.eventCount, 0);
        EXPECT_EQ(s.initial.eventCount, 0);
    }
    // Each case patches one value in a good image, and its check asserts the repaired value after
    // reading.
    struct Case {
        const char* what;
        void (*poke)(std::vector<unsigned char>&);
        void (*check)(const Scenario&);
    };
    // Copies with static storage let the capture-less lambdas below use the offsets and still
    // convert to plain function pointers.
    static const std::size_t A = acc, E0 = ev0, E1 = ev1, S = slots, B = bud;
    // Worked examples from the table: slot 300 takes 49, the highest slot not yet taken in record
    // order; a 30-byte name with no NUL keeps 29 bytes; an RMD table number is brought into 1..3;
    // and the credit-card mark in years is kept even though other terms are clamped to 100.
    const Case cases[] = {
        {"account count above 50 is clamped", [](auto& b) { Poke<std::int16_t>(b, A, 70); },
         [](const Scenario& s) { EXPECT_EQ(s.accounts.count, 50); }},
        {"negative account count is clamped", [](auto& b) { Poke<std::int16_t>(b, A, -3); },
         [](const Scenario& s) { EXPECT_EQ(s.accounts.count, 0); }},
        {"unknown account kind becomes Investment Savings", [](auto& b) { Poke<std::uint16_t>(b, A + 2 + 50, 9); },
         [](const Scenario& s) { EXPECT_EQ(s.account(0).kind, KindInvestment); }},
        {"group out of range becomes no group", [](auto& b) { Poke<std::uint16_t>(b, A + 2 + 82 + 78, 12); },
         [](const Scenario& s) { EXPECT_EQ(s.account(1).group, NoGroup); }},
        {"slot out of range gets a free slot", [](auto& b) { Poke<std::uint16_t>(b, A + 2 + 80, 300); },
         [](const Scenario& s) { EXPECT_EQ(s.account(0).slot, 49); }},
        {"name without NUL is cut at its last byte",
         [](auto& b) { std::memset(b.data() + A + 2, 'x', 30); },
         [](const Scenario& s) { EXPECT_EQ(GetText(s.account(0).name), std::string(29, 'x')); }},
        {"description without NUL is cut", [](auto& b) { std::memset(b.data() + E0 + 70, 'y', 64); },
         [](const Scenario& s) { EXPECT_EQ(GetText(s.events[0].description).size(), 63u); }},
        {"infinite end age becomes 120", [](auto& b) { Poke<float>(b, 30, std::numeric_limits<float>::infinity()); },
         [](const Scenario& s) { EXPECT_EQ(s.initial.endAge, 120.0f); }},
        {"far event end age becomes 120", [](auto& b) { Poke<float>(b, E1 + 6, 1e30f); },
         [](const Scenario& s) { EXPECT_EQ(s.events[1].endAge, 120.0f); }},
        {"mortgage term above 100 years becomes 100",
         [](auto& b) { Poke<std::int16_t>(b, E0 + 16, EventMortgage); Poke<std::uint16_t>(b, E0 + 44, 500); },
         [](const Scenario& s) { EXPECT_EQ(s.events[0].years, 100); }},
        {"credit card keeps its account mark in years",
         [](auto& b) {
             Poke<std::int16_t>(b, E0 + 16, EventLoan);
             Poke<std::int16_t>(b, E0 + 26, CreditCardMark);
             Poke<std::uint16_t>(b, E0 + 44, AccountChosenMark);
         },
         [](const Scenario& s) { EXPECT_EQ(s.events[0].years, AccountChosenMark); }},
        {"RMD table number 0 becomes 1",
         [](auto& b) { Poke<std::int16_t>(b, E0 + 16, EventRmd); Poke<std::uint16_t>(b, E0 + 22, 0); },
         [](const Scenario& s) { EXPECT_EQ(s.events[0].otherAccount, 1); }},
        {"RMD table number 9 becomes 3",
         [](auto& b) { Poke<std::int16_t>(b, E0 + 16, EventRmd); Poke<std::uint16_t>(b, E0 + 22, 9); },
         [](const Scenario& s) { EXPECT_EQ(s.events[0].otherAccount, 3); }},
        {"budget withdrawal of budget 9 becomes a plain withdrawal",
         [](auto& b) {
             Poke<std::int16_t>(b, E0 + 16, EventWithdrawal);
             Poke<std::uint16_t>(b, E0 + 156, 1);
             Poke<std::uint16_t>(b, E0 + 64, 9);
         },
         [](const Scenario& s) { EXPECT_EQ(s.events[0].option, 0); }},
        {"RMD assignment to table 5 is dropped", [](auto& b) { Poke<std::uint16_t>(b, S + 800 + 6, 57); },
         [](const Scenario& s) { EXPECT_EQ(s.slots.rmdAssignment[3], 7); }},
        {"RMD table start age is clamped", [](auto& b) { Poke<std::int32_t>(b, S + 900, 100000); },
         [](const Scenario& s) { EXPECT_EQ(s.slots.table1StartAge, 120); }},
        {"NaN penalty age becomes 0", [](auto& b) { Poke<float>(b, S + 8, std::numeric_limits<float>::quiet_NaN()); },
         [](const Scenario& s) { EXPECT_EQ(s.slots.penaltyAge[2], 0.0f); }},
        {"budget item count above 30 is clamped", [](auto& b) { Poke<std::int16_t>(b, B + 30, 45); },
         [](const Scenario& s) { EXPECT_EQ(s.budgets[0].itemCount, 30); }},
        {"negative budget item count becomes 0", [](auto& b) { Poke<std::int16_t>(b, B + 1398 + 30, -2); },
         [](const Scenario& s) { EXPECT_EQ(s.budgets[1].itemCount, 0); }},
        {"birth month 13 means none", [](auto& b) { Poke<std::int16_t>(b, 76, 13); },
         [](const Scenario& s) { EXPECT_EQ(s.initial.birthMonth, 0); }},
    };
    // Values no dialog accepts: the file is refused as damaged, naming the first bad field, and
    // nothing of it is projected.
    const struct {
        const char* what;
        std::size_t at;
        float value;
        const char* field;
    } damaged[] = {
        {"NaN start age", 26, nan, "initial.startAge"},
        {"far negative event age", E0 + 2, -1e9f, "events[0].startAge"},
        {"infinite tax rate", 48, inf, "initial.taxRate"},
        {"account amount of 3e27", A + 2 + 42, 3e27f, "accounts[0].initialAmount"},
    };
    // Each damaged value must be refused, and the message must name the field and be followed by a
    // colon.
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        std::vector<unsigned char> b = good;
        Poke<float>(b, d.at, d.value);
        Scenario s;
        const ReadScenarioResult r = read(b, s);
        EXPECT_EQ(r.status, ReadScenarioResult::Status::Invalid);
        ASSERT_TRUE(r.message);
        EXPECT_NE(r.message->text.find(std::string("damaged and cannot be opened: ") + d.field + ":"), std::string::npos)
            << r.message->text;
    }
    // Each clamped value must read successfully and then survive a second write and read
    // unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b = good;
        c.poke(b);
        Scenario s;
        ASSERT_TRUE(read(b, s).ok());
        c.check(s);
        // What was read once reads back unchanged: the guarantees are stable.
        Scenario again;
        ASSERT_TRUE(ReadImage(again, ScenarioFileImage(s)).ok());
        EXPECT_EQ(ScenarioFileImage(again), ScenarioFileImage(s));
    }
}

} // namespace
} // namespace tv
