/*
 * Checks the preferences file prefinf.dat and the settings a scenario carries. ReadPreferences
 * turns a missing, short or damaged file into usable values and clamps the window corner.
 * WritePreferences stores a fixed 152-byte layout that ReadPreferences reads back. The scenario
 * helpers copy only chosen fields between the live block and a scenario's block. Files are built
 * from SettingsBlock's own bytes, so these tests rely on that struct's layout matching the file's.
 */
#include "files/ImportFixtures.h"
#include "model/Preferences.h"
#include "model/Scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace tv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The struct's raw bytes stand for a file's contents, which is only meaningful while
// sizeof(SettingsBlock) and its field order match the 152-byte layout checked in the write test.
std::string BlockBytes(const SettingsBlock& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

// Copies 4 bytes in host byte order through memcpy rather than casting a pointer, so the offset
// need not be aligned; offset + 4 must not pass the string's size.
std::int32_t Int32At(const std::string& bytes, std::size_t offset)
{
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// With no file, the defaults are: corner at 10,10, colour banding on, the three report options
// off, start folder shown, left margin 1000, right margin 500 and orientation 1.
TEST(ReadPreferences, MissingFileGivesDefaultsWithColourBandingOn)
{
    TempDir dir;
    SettingsBlock s = ReadPreferences(dir.path());
    EXPECT_EQ(s.windowLeft, 10);
    EXPECT_EQ(s.windowTop, 10);
    EXPECT_EQ(s.colourBanding, 1);
    EXPECT_EQ(s.reportColumns, 0);
    EXPECT_EQ(s.reportBanding, 0);
    EXPECT_EQ(s.reportBoxes, 0);
    EXPECT_EQ(s.hideStartFolder, 0);
    EXPECT_EQ(s.marginLeft, 1000);
    EXPECT_EQ(s.marginRight, 500);
    EXPECT_EQ(s.printOrientation, 1);
}

// An edge stored in 10..300 is kept and anything else, including 9, 301 and negatives, becomes 10.
// Left and top get the same value, so one table checks both.
TEST(ReadPreferences, WindowEdgesOutsideTenToThreeHundredMoveToTen)
{
    struct Case {
        int stored;
        int used;
    } cases[] = {{400, 10}, {301, 10}, {300, 300}, {150, 150}, {10, 10}, {9, 10}, {-20, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        // A zeroed block, so only the two edges differ between cases.
        SettingsBlock stored{};
        stored.windowLeft = c.stored;
        stored.windowTop = c.stored;
        WriteBytes(dir.path() / "prefinf.dat", BlockBytes(stored));
        SettingsBlock s = ReadPreferences(dir.path());
        EXPECT_EQ(s.windowLeft, c.used);
        EXPECT_EQ(s.windowTop, c.used);
    }
}

// The file is 152 bytes. The rectangle is given as left, top, right, bottom. Left 50, top 660,
// right 850, bottom 60 stores width |850 - 50| = 800 at offset 124 and height |660 - 60| = 600 at
// offset 128.
TEST(WritePreferences, StoresTheWindowRectangleAndOptionsInTheFixedLayout)
{
    TempDir dir;
    SettingsBlock live = DefaultPreferences();
    live.reportColumns = 1;
    live.reportBoxes = 1;
    live.hideStartFolder = 1;
    SetDefaultFonts(live, true);
    // SetDefaultFonts sets both flags, which appear at offsets 28 and 32.
    ASSERT_TRUE(WritePreferences(dir.path(), live, WindowRect{50, 660, 850, 60}));

    std::string bytes = ReadBytes(dir.path() / "prefinf.dat");
    ASSERT_EQ(bytes.size(), 152u);
    EXPECT_EQ(Int32At(bytes, 0), 50);    // left
    EXPECT_EQ(Int32At(bytes, 4), 660);   // top
    EXPECT_EQ(Int32At(bytes, 8), 1);     // columns
    EXPECT_EQ(Int32At(bytes, 20), 1);    // hide start folder
    EXPECT_EQ(Int32At(bytes, 24), 1);    // boxes
    EXPECT_EQ(Int32At(bytes, 28), 1);    // default fonts
    EXPECT_EQ(Int32At(bytes, 32), 1);    // and its copy
    EXPECT_EQ(Int32At(bytes, 124), 800); // |right - left|
    EXPECT_EQ(Int32At(bytes, 128), 600); // |top - bottom|

    // Reading back applies the same 10..300 clamp as at start-up, so the top edge that was written
    // as 660 returns as 10, while width and height come back unchanged.
    SettingsBlock back = ReadPreferences(dir.path());
    EXPECT_EQ(back.windowLeft, 50);
    EXPECT_EQ(back.windowTop, 10); // 660 is off the allowed range
    EXPECT_EQ(back.windowWidth, 800);
    EXPECT_EQ(back.windowHeight, 600);
    EXPECT_EQ(back.reportColumns, 1);
    EXPECT_EQ(back.hideStartFolder, 1);
    EXPECT_EQ(back.colourBanding, 1);

    // Writing into a directory that does not exist must return false.
    EXPECT_FALSE(WritePreferences(dir.path() / "missing", live, WindowRect{}));
}

// Random bytes of several sizes must still give a corner within 10..300, a width and height within
// 0..WindowSizeMax, and a left margin of 1000, whatever the bytes hold.
TEST(ReadPreferences, ShortOrJunkFilesNeverGiveAnUnusableWindow)
{
    std::mt19937 random(11);
    // Seed 11 makes every run draw the same bytes. The three 152-byte entries get different
    // contents because the generator keeps advancing.
    for (std::size_t size : {0u, 1u, 100u, 151u, 152u, 152u, 152u, 400u}) {
        SCOPED_TRACE(size);
        TempDir dir;
        std::string junk;
        for (std::size_t i = 0; i < size; ++i) junk += static_cast<char>(random() & 0xFF);
        WriteBytes(dir.path() / "prefinf.dat", junk);
        SettingsBlock s = ReadPreferences(dir.path());
        EXPECT_GE(s.windowLeft, 10);
        EXPECT_LE(s.windowLeft, 300);
        EXPECT_GE(s.windowTop, 10);
        EXPECT_LE(s.windowTop, 300);
        EXPECT_GE(s.windowWidth, 0);
        EXPECT_LE(s.windowWidth, WindowSizeMax);
        EXPECT_GE(s.windowHeight, 0);
        EXPECT_LE(s.windowHeight, WindowSizeMax);
        EXPECT_EQ(s.marginLeft, 1000);
        // A file shorter than the full 152 bytes must be ignored whole, giving byte for byte what
        // a missing file gives.
        if (size < 152) {
            EXPECT_EQ(BlockBytes(s), BlockBytes(ReadPreferences(dir.path() / "missing")));
        }
    }
}

// CopySettingsForSave takes the window width from its second argument, and margins, orientation
// and the three report options from the live block. It leaves the scenario's window left edge and
// colour banding as they were.
TEST(ScenarioSettings, SavingCopiesWidthMarginsOrientationAndReportOptionsOnly)
{
    Scenario s;
    NewScenario(s);
    s.settings.windowLeft = 77;
    s.settings.colourBanding = 0;
    SettingsBlock live = DefaultPreferences();
    live.windowLeft = 120;
    live.marginLeft = 750;
    live.marginBottom = 250;
    live.printOrientation = 2;
    live.reportColumns = 1;
    live.reportBanding = 0;
    live.reportBoxes = 0;
    live.colourBanding = 1;

    // The width of 1024 comes from the argument, not from the live block, and live.windowLeft of
    // 120 must not reach the scenario.
    CopySettingsForSave(live, 1024, s.settings);
    EXPECT_EQ(s.settings.windowWidth, 1024);
    EXPECT_EQ(s.settings.marginLeft, 750);
    EXPECT_EQ(s.settings.marginBottom, 250);
    EXPECT_EQ(s.settings.printOrientation, 2);
    EXPECT_EQ(s.settings.reportColumns, 1);
    EXPECT_EQ(s.settings.reportBanding, 0);
    EXPECT_EQ(s.settings.reportBoxes, 0);
    EXPECT_EQ(s.settings.windowLeft, 77);
    EXPECT_EQ(s.settings.colourBanding, 0);
    EXPECT_EQ(s.settings.defaultFonts, 1);
}

// With true, TakeSettingsFromScenario copies margins, orientation and report options, and keeps
// the live window left edge, width and hide-start-folder flag.
TEST(ScenarioSettings, OpeningTakesMarginsOrientationAndReportOptionsButNotThePlacement)
{
    SettingsBlock fromFile{};
    fromFile.windowLeft = 200;
    fromFile.windowWidth = 300;
    fromFile.marginLeft = 600;
    fromFile.marginTop = 700;
    fromFile.marginRight = 800;
    fromFile.marginBottom = 900;
    fromFile.printOrientation = 2;
    fromFile.reportColumns = 1;
    fromFile.reportBanding = 1;
    fromFile.reportBoxes = 1;
    fromFile.hideStartFolder = 1;

    SettingsBlock live = DefaultPreferences();
    live.windowWidth = 640;
    TakeSettingsFromScenario(fromFile, true, live);
    EXPECT_EQ(live.windowLeft, 10);
    EXPECT_EQ(live.windowWidth, 640);
    EXPECT_EQ(live.hideStartFolder, 0);
    EXPECT_EQ(live.marginLeft, 600);
    EXPECT_EQ(live.marginBottom, 900);
    EXPECT_EQ(live.printOrientation, 2);
    EXPECT_EQ(live.reportColumns, 1);
    EXPECT_EQ(live.reportBanding, 1);
    EXPECT_EQ(live.reportBoxes, 1);

    // A file without the block: default margins, portrait, report options as they were.
    TakeSettingsFromScenario(SettingsBlock{}, false, live);
    // With false, the margins reset to 1000, 1000, 500 and 1000 and the orientation to 1.
    // reportColumns keeps the 1 set by the previous call.
    EXPECT_EQ(live.marginLeft, 1000);
    EXPECT_EQ(live.marginTop, 1000);
    EXPECT_EQ(live.marginRight, 500);
    EXPECT_EQ(live.marginBottom, 1000);
    EXPECT_EQ(live.printOrientation, 1);
    EXPECT_EQ(live.reportColumns, 1);
}

// The two font flags are always written as a pair. ValueLineSpacing is checked exactly at the
// sampled sizes: 0 at 10 and 12, 0.5 at 13, and 2 at 14 and 20.
TEST(ScenarioSettings, FontFlagsMoveTogetherAndValueSpacingFollowsTheFontSize)
{
    SettingsBlock s{};
    SetDefaultFonts(s, false);
    EXPECT_EQ(s.defaultFonts, 0);
    EXPECT_EQ(s.defaultFontsCopy, 0);
    SetDefaultFonts(s, true);
    EXPECT_EQ(s.defaultFonts, 1);
    EXPECT_EQ(s.defaultFontsCopy, 1);

    EXPECT_EQ(ValueLineSpacing(10), 0.0f);
    EXPECT_EQ(ValueLineSpacing(12), 0.0f);
    EXPECT_EQ(ValueLineSpacing(13), 0.5f);
    EXPECT_EQ(ValueLineSpacing(14), 2.0f);
    EXPECT_EQ(ValueLineSpacing(20), 2.0f);
}

} // namespace
} // namespace tv
