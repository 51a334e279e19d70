/*
 * Checks finance.dat, the start-up list. Its lines are the current scenario, then eight %6.2f
 * values and one %1d value, then the recent scenarios. ReadStartupList takes the counter from the
 * file and rewrites the file at once with the counter advanced; WriteStartupList, used at exit,
 * writes the counter as held. AddRecentScenario keeps a six-entry recent list and returns the menu
 * items, and RecentEntryForCommand maps a command id back to its entry. Damaged or missing files
 * must give bounded values that survive a second read unchanged.
 */
#include "files/ImportFixtures.h"
#include "model/StartupList.h"

#include <gtest/gtest.h>

#include <random>

namespace tv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// "%6.2f" of 1, 10, -10, 0, 0, 10, -10, 0 and "%1d" of 0, worked out by hand.
const std::string FirstValuesLine = "  1.00  10.00 -10.00   0.00   0.00  10.00 -10.00   0.00 0\n";

// With no file, the read returns false but still creates the file. It holds an empty scenario
// line, the values line and six empty recent lines.
TEST(ReadStartupList, FirstRunCreatesTheFileAndOpensNoScenario)
{
    TempDir dir;
    StartupList list;
    EXPECT_FALSE(ReadStartupList(dir.path(), list));
    EXPECT_EQ(ReadBytes(dir.path() / "finance.dat"), "\n" + FirstValuesLine + "\n\n\n\n\n\n");
    // The counter used on this run is 0, while the file already holds 1.00 for the next start.
    EXPECT_EQ(list.startCounter, 0);
    EXPECT_EQ(list.currentScenario, "");
    EXPECT_EQ(list.rangeTrackers, (std::array<float, 5>{10.0f, -10.0f, 0.0f, 10.0f, -10.0f}));

    // The second start reads what the first wrote: counter 1, no scenario, empty list.
    StartupList again;
    // The second start finds the file, so it returns true and advances the stored counter from
    // 1.00 to 2.00.
    EXPECT_TRUE(ReadStartupList(dir.path(), again));
    EXPECT_EQ(again.startCounter, 1);
    EXPECT_EQ(again.currentScenario, "");
    EXPECT_EQ(ReadBytes(dir.path() / "finance.dat"),
              "\n  2.00  10.00 -10.00   0.00   0.00  10.00 -10.00   0.00 0\n\n\n\n\n\n\n");
}

// The stored counter is cut to a whole number. Values 0..8 are used as read and written plus one;
// 9 and anything outside 0..8 are used as 0 and written as 1. Example: 4.70 is used as 4 and
// written as 5.00, while 12.00 and -4.00 are both used as 0 and written as 1.00.
TEST(ReadStartupList, CounterIsUsedAsReadAndAdvancedInTheFileUntilNineWrapsToZero)
{
    struct Case {
        const char* stored;
        int used;
        const char* written;
    } cases[] = {
        {"0.00", 0, "  1.00"}, {"3.00", 3, "  4.00"}, {"8.00", 8, "  9.00"},  {"9.00", 0, "  1.00"},
        {"12.00", 0, "  1.00"}, {"4.70", 4, "  5.00"}, {"-4.00", 0, "  1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        WriteBytes(dir.path() / "finance.dat", std::string("plan.ret\n") + c.stored + " 10.00 -10.00 0.00 0.00 10.00 -10.00 0.00 0\n");
        StartupList list;
        EXPECT_TRUE(ReadStartupList(dir.path(), list));
        EXPECT_EQ(list.startCounter, c.used);
        std::string file = ReadBytes(dir.path() / "finance.dat");
        // Only the scenario line (9 bytes with its newline) and the 6-character counter field are
        // compared.
        EXPECT_EQ(file.substr(0, 9 + 6), std::string("plan.ret\n") + c.written);

        // At File Exit the counter is written as held, not advanced.
        ASSERT_TRUE(WriteStartupList(dir.path(), list));
        StartupList exitList;
        // The read-back value equals the held counter because every used value lies in 0..8, which
        // a read takes as it stands.
        ReadStartupList(dir.path(), exitList);
        EXPECT_EQ(exitList.startCounter, c.used);
    }
}

// A CRLF ending on a recent entry is removed on reading. The start-up rewrite pads every value to
// %6.2f and always writes six recent lines, empty ones included.
TEST(ReadStartupList, KeepsStoredValuesAndRecentEntriesAndRewritesThemWhole)
{
    TempDir dir;
    WriteBytes(dir.path() / "finance.dat",
               "/home/ann/plans/retire.RET\n"
               "2.00 12.50 -3.25 7.00 1.50 20.00 -20.00 99.99 5\n"
               "/home/ann/plans/a.RET\r\n"
               "/home/ann/plans/b.RET\n");
    StartupList list;
    EXPECT_TRUE(ReadStartupList(dir.path(), list));
    EXPECT_EQ(list.currentScenario, "/home/ann/plans/retire.RET");
    EXPECT_EQ(list.startCounter, 2);
    // The trackers are the 2nd, 3rd, 5th, 6th and 7th values of the line. The 4th, 8th and 9th
    // values go to storedValue4, storedValue8 and storedValue9.
    EXPECT_EQ(list.rangeTrackers, (std::array<float, 5>{12.5f, -3.25f, 1.5f, 20.0f, -20.0f}));
    EXPECT_EQ(list.storedValue4, 7.0f);
    EXPECT_EQ(list.storedValue8, 99.99f);
    EXPECT_EQ(list.storedValue9, 5);
    EXPECT_EQ(list.recent, (std::array<std::string, 6>{"/home/ann/plans/a.RET", "/home/ann/plans/b.RET", "", "", "", ""}));
    EXPECT_EQ(ReadBytes(dir.path() / "finance.dat"),
              "/home/ann/plans/retire.RET\n"
              "  3.00  12.50  -3.25   7.00   1.50  20.00 -20.00  99.99 5\n"
              "/home/ann/plans/a.RET\n/home/ann/plans/b.RET\n\n\n\n\n");

    // File Exit writes only the entries that are there.
    list.currentScenario = "/home/ann/plans/b.RET";
    // The exit write stores the counter as 2, not 3, and ends after the last recent entry.
    ASSERT_TRUE(WriteStartupList(dir.path(), list));
    EXPECT_EQ(ReadBytes(dir.path() / "finance.dat"),
              "/home/ann/plans/b.RET\n"
              "  2.00  12.50  -3.25   7.00   1.50  20.00 -20.00  99.99 5\n"
              "/home/ann/plans/a.RET\n/home/ann/plans/b.RET\n");
}

// Scanning stops at the first value that does not read as a number. Here 3.00 and 7.5 are taken
// and "oops" stops the scan, so the later 1 2 3 are ignored. Every later field keeps its prior
// value, including the caller's storedValue9 of 4.
TEST(ReadStartupList, ValuesThatDoNotScanKeepTheirPreviousValues)
{
    TempDir dir;
    WriteBytes(dir.path() / "finance.dat", "\n3.00 7.5 oops 1 2 3\n");
    StartupList list;
    list.storedValue9 = 4;
    EXPECT_TRUE(ReadStartupList(dir.path(), list));
    EXPECT_EQ(list.startCounter, 3);
    EXPECT_EQ(list.rangeTrackers, (std::array<float, 5>{7.5f, -10.0f, 0.0f, 10.0f, -10.0f}));
    EXPECT_EQ(list.storedValue9, 4);
}

// Each damaged file must still read as success. It must give a counter in 0..8, finite trackers, a
// current scenario no longer than StartupLineMax and recent entries without a newline.
TEST(ReadStartupList, DamagedFilesFallBackQuietly)
{
    std::mt19937 random(7);
    std::string junk;
    // Seed 7 gives the same 5000 junk bytes on every run.
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>(random() & 0xFF);
    const std::string cases[] = {
        junk,
        std::string(100000, 'n'),                         // one endless line
        "plan.ret\nnan inf 1e40 -1e40 7 8 9 10 99999999999999999999\n",
        std::string("bad\0name\n1 2 3 4 5 6 7 8 9\nx\ty\n", 30),
        "",
    };
    for (const auto& bytes : cases) {
        TempDir dir;
        WriteBytes(dir.path() / "finance.dat", bytes);
        StartupList list;
        EXPECT_TRUE(ReadStartupList(dir.path(), list));
        EXPECT_GE(list.startCounter, 0);
        EXPECT_LE(list.startCounter, 8);
        EXPECT_LE(list.currentScenario.size(), StartupLineMax);
        for (float v : list.rangeTrackers) EXPECT_TRUE(std::isfinite(v));
        for (const auto& entry : list.recent) EXPECT_EQ(entry.find('\n'), std::string::npos);

        // What was rewritten reads back to the same list.
        StartupList again;
        EXPECT_TRUE(ReadStartupList(dir.path(), again));
        EXPECT_EQ(again.currentScenario, list.currentScenario);
        EXPECT_EQ(again.recent, list.recent);
    }
}

// A path two levels below a directory that does not exist makes both the read and the write return
// false.
TEST(ReadStartupList, AnUnreadableDirectoryIsNoFailure)
{
    TempDir dir;
    StartupList list;
    EXPECT_FALSE(ReadStartupList(dir.path() / "missing" / "deeper", list));
    EXPECT_FALSE(WriteStartupList(dir.path() / "missing" / "deeper", list));
}

// The name given goes to the front of the list, and an earlier entry that matches it regardless of
// letter case is removed. Once all six places are full, the oldest entry drops off, so after plan1
// to plan7 are added, plan1 is gone.
TEST(AddRecentScenario, PutsThePreviousScenarioFirstAndDropsCaseInsensitiveRepeats)
{
    StartupList list;
    AddRecentScenario(list, "/plans/A.ret");            // opening B while A is current
    EXPECT_EQ(list.recent[0], "/plans/A.ret");
    AddRecentScenario(list, "/plans/B.ret");
    AddRecentScenario(list, "/PLANS/a.RET");           // A again, in other letters
    // The newer spelling replaces the old one in the list.
    EXPECT_EQ(list.recent, (std::array<std::string, 6>{"/PLANS/a.RET", "/plans/B.ret", "", "", "", ""}));

    // An empty name changes nothing either.
    AddRecentScenario(list, "");
    AddRecentScenario(list, "a.r");                    // 3 characters or fewer: not added
    EXPECT_EQ(list.recent[0], "/PLANS/a.RET");
    AddRecentScenario(list, "ab.r");
    EXPECT_EQ(list.recent[0], "ab.r");

    for (int i = 1; i <= 7; ++i) AddRecentScenario(list, "/p/plan" + std::to_string(i));
    EXPECT_EQ(list.recent, (std::array<std::string, 6>{"/p/plan7", "/p/plan6", "/p/plan5", "/p/plan4", "/p/plan3",
                                                        "/p/plan2"}));
}

// Each filled entry becomes an item "(n) name". The first five get command ids 602 to 606 and the
// sixth gets 609. A separator item with id 607 follows, and RecentEntryForCommand maps it to -1.
TEST(RecentMenuItems, NumbersTheEntriesWithTheirCommandIdsAndEndsWithASeparator)
{
    StartupList list;
    EXPECT_TRUE(RecentMenuItems(list).empty());

    std::vector<RecentMenuItem> items;
    // plan6 down to plan1 are added, so plan1 ends up first and item n shows plann. The items
    // returned by the last call are the ones checked.
    for (int i = 6; i >= 1; --i) items = AddRecentScenario(list, "plan" + std::to_string(i) + ".ret");
    ASSERT_EQ(items.size(), 7u);
    const int ids[] = {602, 603, 604, 605, 606, 609};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].commandId, ids[i]);
        EXPECT_EQ(items[i].text, "(" + std::to_string(i + 1) + ") plan" + std::to_string(i + 1) + ".ret");
        EXPECT_FALSE(items[i].separator);
        EXPECT_EQ(RecentEntryForCommand(ids[i]), i);
    }
    EXPECT_TRUE(items[6].separator);
    EXPECT_EQ(items[6].commandId, 607);
    EXPECT_EQ(RecentEntryForCommand(607), -1);

    // Entries after a gap are not shown.
    list.recent[2].clear();
    // With entry 2 cleared, entries 0 and 1 and the separator remain: 3 items.
    EXPECT_EQ(RecentMenuItems(list).size(), 3u);
}

// Names over 600 characters long, and bytes that are not UTF-8, must come back unchanged after a
// write and a read.
TEST(StartupList, NamesAreKeptWholeWhateverTheirLengthOrBytes)
{
    TempDir dir;
    StartupList list;
    // The first read creates the file, so the write below replaces a file that already exists.
    ReadStartupList(dir.path(), list);
    const std::string longName = "/home/user/" + std::string(600, 'p') + "/plan.RET"; // past the old 263
    const std::string latin1 = "/home/user/caf\xe9/plan.RET";                      // not UTF-8
    list.currentScenario = longName;
    list.recent[0] = latin1;
    list.recent[1] = longName + ".old";
    ASSERT_TRUE(WriteStartupList(dir.path(), list));

    StartupList again;
    ASSERT_TRUE(ReadStartupList(dir.path(), again));
    EXPECT_EQ(again.currentScenario, longName);
    EXPECT_EQ(again.recent[0], latin1);
    EXPECT_EQ(again.recent[1], longName + ".old");
    // Written whole: no temporary file of the writer is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "finance.dat");
}

} // namespace
} // namespace tv
