// Saving over an existing file when the disk refuses part-way: the previous file must survive
// byte for byte, the failure must be reported, and no temporary file may be left beside it.
#include "robustness/Robustness.h"

#include "SmallDisk.h"
#include "TempDir.h"

#include "model/AccountsFile.h"
#include "model/FileReplace.h"
#include "model/ScenarioFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace tv {
namespace {

using test::SmallDisk;

std::string Contents(const std::filesystem::path& path)
{
    // A file that cannot be opened yields "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> FilesIn(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    // Only names are kept, in a set, so comparisons ignore order but still show any extra
    // temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The scenario on disk before the save, and the edited one the save tries to write.
struct Edit {
    // before is declared first, so it is loaded before after is built from it.
    Scenario before = LoadSmallScenario();
    Scenario after = Edited(before);

    // Takes the scenario by value, so before stays as loaded; after gets a new amount and a new
    // description.
    static Scenario Edited(Scenario s)
    {
        s.account(0).initialAmount = 17500.0f;
        SetText(s.events[0].description, "Pension, raised");
        return s;
    }
};

TEST(SavingAScenario, AFailureAtEveryWriteStepLeavesThePreviousFileAsItWas)
{
    test::TempDir dir;
    const auto path = dir.path() / "plan.RET";
    Edit edit;
    // The first save runs without faults and sets up the file that every failed save must leave
    // alone.
    ASSERT_FALSE(WriteScenario(edit.before, path));
    const std::string previous = Contents(path);
    const std::set<std::string> files = FilesIn(dir.path());

    int failAt = 0;
    // failAt is the 0-based index of the write call that fails. The loop runs until a save makes
    // no more than failAt calls, which means nothing failed.
    for (;; ++failAt) {
        SCOPED_TRACE("write step " + std::to_string(failAt) + " fails");
        WriteFaults faults{failAt};
        std::optional<Message> result = WriteScenario(edit.after, path, &faults);
        if (faults.calls <= failAt) { // every step ran without the injected failure
            EXPECT_FALSE(result);
            break;
        }
        // Each injected failure is reported as a full disk with the path, while the file and the
        // directory listing stay as before.
        EXPECT_EQ(result, (Message{"FILE ERROR", "Cannot write " + path.string() + ": No space left on device"}));
        EXPECT_EQ(Contents(path), previous);
        EXPECT_EQ(FilesIn(dir.path()), files);
    }
    // Creating, setting the mode, writing, flushing, closing and renaming can each fail.
    EXPECT_EQ(failAt, 6);
    std::vector<unsigned char> expected = ScenarioFileImage(edit.after);
    EXPECT_EQ(Contents(path), std::string(expected.begin(), expected.end()));
}

TEST(SavingAccounts, AFailureAtEveryWriteStepLeavesThePreviousFileAsItWas)
{
    test::TempDir dir;
    const auto path = dir.path() / "plan.ACC";
    // Answering every question with true means no prompt can stop the save.
    const auto yes = [](const Message&) { return true; };
    Edit edit;
    ASSERT_TRUE(WriteAccountsFile(edit.before, path, yes).ok());
    const std::string previous = Contents(path);
    const std::set<std::string> files = FilesIn(dir.path());

    int failAt = 0;
    for (;; ++failAt) {
        SCOPED_TRACE("write step " + std::to_string(failAt) + " fails");
        WriteFaults faults{failAt};
        AccountsFileResult result = WriteAccountsFile(edit.after, path, yes, &faults);
        if (faults.calls <= failAt) {
            EXPECT_EQ(result.status, AccountsFileResult::Status::Done);
            break;
        }
        EXPECT_EQ(result.status, AccountsFileResult::Status::Failed);
        // An accounts save reports two messages: the write error, then a second one naming the
        // accounts file.
        EXPECT_EQ(result.messages,
                  (std::vector<Message>{{"FILE ERROR", "Cannot write " + path.string() + ": No space left on device"},
                                        {"Write Error", "Cannot write " + path.string() + " accounts file!"}}));
        EXPECT_EQ(Contents(path), previous);
        EXPECT_EQ(FilesIn(dir.path()), files);
    }
    EXPECT_EQ(failAt, 6);
    EXPECT_NE(Contents(path), previous);
    // The edited file replaces the old one at the fixed accounts file size.
    EXPECT_EQ(Contents(path).size(), AccountsFileSize);
}

// Fills the disk with a filler file, then gives back `freeBytes` of it.
void LeaveFree(const std::filesystem::path& filler, std::size_t freeBytes)
{
    // Removing the old filler first lets the disk fill from its current free space each time.
    std::filesystem::remove(filler);
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(1024, 'x');
        // Writes 1 KiB blocks until a write or flush fails, which on this small disk means it is
        // full.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    const auto size = std::filesystem::file_size(filler);
    // Shrinks the filler to give back freeBytes; a filler smaller than that is cut to nothing.
    std::filesystem::resize_file(filler, size > freeBytes ? size - freeBytes : 0);
}

TEST(SavingOnAFullDisk, LeavesThePreviousScenarioAndAccountsFilesAsTheyWere)
{
    test::TempDir dir;
    // A 96 KiB file system is mounted at the test directory, so a full disk is reached after a few
    // dozen blocks.
    SmallDisk disk(dir.path(), "size=96k,mode=0700", MS_NOEXEC);
    // When the mount fails, the test is skipped and the error is named.
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(disk.error());

    const auto scenarioPath = dir.path() / "plan.RET";
    const auto accountsPath = dir.path() / "plan.ACC";
    const auto filler = dir.path() / "filler";
    const auto yes = [](const Message&) { return true; };
    Edit edit;
    ASSERT_FALSE(WriteScenario(edit.before, scenarioPath));
    ASSERT_TRUE(WriteAccountsFile(edit.before, accountsPath, yes).ok());
    const std::string previousScenario = Contents(scenarioPath);
    const std::string previousAccounts = Contents(accountsPath);
    // Exactly these three names must be present after every attempt, so no temporary file may
    // remain.
    const std::set<std::string> files{"filler", "plan.ACC", "plan.RET"};

    // From a full disk up, a page at a time, until the new files fit beside the old ones.
    bool scenarioSaved = false;
    bool accountsSaved = false;
    int refusals = 0;
    // Free space grows by 4096 bytes a step from 0 to 64 KiB, and a file that has saved is not
    // written again.
    for (std::size_t freeBytes = 0; freeBytes <= 64 * 1024 && !(scenarioSaved && accountsSaved); freeBytes += 4096) {
        SCOPED_TRACE(std::to_string(freeBytes) + " bytes free");
        if (!scenarioSaved) {
            // The filler is refilled before each write so the other file's save does not change
            // the space this one gets.
            LeaveFree(filler, freeBytes);
            std::optional<Message> result = WriteScenario(edit.after, scenarioPath);
            scenarioSaved = !result;
            if (result) {
                ++refusals;
                EXPECT_EQ(result, (Message{"FILE ERROR", "Cannot write " + scenarioPath.string() + ": No space left on device"}));
                EXPECT_EQ(Contents(scenarioPath), previousScenario);
            }
        }
        if (!accountsSaved) {
            LeaveFree(filler, freeBytes);
            AccountsFileResult result = WriteAccountsFile(edit.after, accountsPath, yes);
            accountsSaved = result.ok();
            if (!result.ok()) {
                ++refusals;
                EXPECT_EQ(Contents(accountsPath), previousAccounts);
            }
        }
        EXPECT_EQ(FilesIn(dir.path()), files);
    }
    ASSERT_TRUE(scenarioSaved && accountsSaved);
    EXPECT_GE(refusals, 2); // the full disk refused each file at least once
    std::vector<unsigned char> expected = ScenarioFileImage(edit.after);
    EXPECT_EQ(Contents(scenarioPath), std::string(expected.begin(), expected.end()));
    // For the accounts file, only a change from the previous contents is checked.
    EXPECT_NE(Contents(accountsPath), previousAccounts);
}

} // namespace
} // namespace tv
