/*
 * Checks how KeepBackup keeps earlier versions of a plan file and how BackupGenerations lists
 * them. The fixture's Save calls KeepBackup before writing the new text, the order a real save
 * needs, because the backup copies whatever is on disk at that moment. Backups go to a separate
 * data folder that keeps three generations, newest first. The tests cover rotation and naming, no
 * copy for a new or unchanged file, separate stems for files with the same name, write faults that
 * must leave every generation untouched, and a backup folder that cannot be made.
 */
#include "TempDir.h"
#include "model/ScenarioBackup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.path() / "plans");
        // Three generations, kept under data/backups rather than beside the plans.
        place = {home.path() / "data" / "backups", 3};
    }

    // Saves `text` over plan.RET after keeping its backup, as a save does.
    std::optional<Message> Save(const std::string& text, WriteFaults* faults = nullptr)
    {
        std::optional<Message> warning = KeepBackup(plan(), place, faults);
        home.write("plans/plan.RET", text);
        return warning;
    }

    std::vector<std::string> Generations() const
    {
        std::vector<std::string> texts;
        for (const fs::path& backup : BackupGenerations(plan(), place)) texts.push_back(TempDir::ReadFile(backup));
        return texts;
    }

    fs::path plan() const { return home.path() / "plans" / "plan.RET"; }

    TempDir home;
    BackupPlace place;
};

TEST_F(Backups, EachSaveKeepsThePreviousVersionNewestFirstUpToTheGenerations)
{
    // The first of six saves finds no file, and each later save keeps the version it replaces, v1
    // to v5. Only the newest three survive: v5, v4, v3. v6 is the file itself.
    for (const char* version : {"v1", "v2", "v3", "v4", "v5", "v6"}) EXPECT_FALSE(Save(version));
    EXPECT_EQ(Generations(), (std::vector<std::string>{"v5", "v4", "v3"}));
    EXPECT_EQ(home.read("plans/plan.RET"), "v6");

    // Backups live in the data directory, named after the file, never beside the user's file.
    std::set<std::string> beside;
    for (const fs::directory_entry& e : fs::directory_iterator(home.path() / "plans")) beside.insert(e.path().filename());
    EXPECT_EQ(beside, std::set<std::string>{"plan.RET"});
    std::set<std::string> kept;
    for (const fs::directory_entry& e : fs::directory_iterator(place.directory)) kept.insert(e.path().filename());
    const std::string stem = BackupStem(plan());
    // Generation n is named stem.n.RET, with 1 the newest.
    EXPECT_EQ(kept, (std::set<std::string>{stem + ".1.RET", stem + ".2.RET", stem + ".3.RET"}));
}

TEST_F(Backups, NothingIsKeptForANewFileOrAnUnchangedOne)
{
    EXPECT_FALSE(Save("v1")); // no file before the first save
    EXPECT_TRUE(Generations().empty());
    EXPECT_FALSE(Save("v1"));
    // Identical bytes, so the existing v1 generation is not duplicated.
    EXPECT_FALSE(Save("v1")); // saving the same bytes again keeps no copy of a copy
    EXPECT_EQ(Generations(), std::vector<std::string>{"v1"});
}

TEST_F(Backups, FilesOfTheSameNameInOtherFoldersKeepTheirOwnGenerations)
{
    fs::create_directories(home.path() / "other");
    const fs::path other = home.path() / "other" / "plan.RET";
    Save("mine 1");
    Save("mine 2");
    home.write("other/plan.RET", "theirs 1");
    KeepBackup(other, place);
    home.write("other/plan.RET", "theirs 2");
    // Different stems keep the other file's copies from rotating this file's copies out.
    EXPECT_NE(BackupStem(other), BackupStem(plan()));
    // Only "mine 1", because the first save found no file.
    EXPECT_EQ(Generations(), std::vector<std::string>{"mine 1"});
    ASSERT_EQ(BackupGenerations(other, place).size(), 1u);
    EXPECT_EQ(TempDir::ReadFile(BackupGenerations(other, place)[0]), "theirs 1");
}

TEST_F(Backups, AFailingBackupSaysSoAndLeavesEveryGenerationAsItWas)
{
    Save("v1");
    Save("v2");
    Save("v3");
    const std::vector<std::string> before = Generations();
    // Each step of writing the copy fails in turn, as a full disk would make it.
    for (int failAt = 0; failAt < 6; ++failAt) {
        SCOPED_TRACE("failing step " + std::to_string(failAt));
        WriteFaults faults{failAt};
        std::optional<Message> warning = KeepBackup(plan(), place, &faults);
        ASSERT_TRUE(warning);
        EXPECT_EQ(warning->caption, "Backup Warning");
        EXPECT_NE(warning->text.find("plan.RET"), std::string::npos);
        EXPECT_NE(warning->text.find("saved as usual"), std::string::npos);
        EXPECT_EQ(Generations(), before);
        // Every entry must end in .RET, so a leftover partial copy with any other extension fails
        // here.
        for (const fs::directory_entry& e : fs::directory_iterator(place.directory))
            EXPECT_EQ(e.path().extension(), ".RET") << e.path(); // no half-written copy left behind
    }
}

TEST_F(Backups, ABackupFolderThatCannotBeMadeIsAWarningNotAFailure)
{
    home.write("plans/plan.RET", "v1");
    // A plain file at "blocked" makes it impossible to create blocked/backups.
    home.write("blocked", "a file where the folder should be");
    BackupPlace blocked{home.path() / "blocked" / "backups", 3};
    std::optional<Message> warning = KeepBackup(plan(), blocked);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->caption, "Backup Warning");
    // A default BackupPlace turns backups off and returns no warning.
    EXPECT_FALSE(KeepBackup(plan(), BackupPlace{})); // no place: backups are off
}

} // namespace
} // namespace tv::test
