// Runs the built tallyvale-cli import and update commands as a user would.
#include "CliRun.h"
#include "files/ImportFixtures.h"
#include "model/ScenarioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>


namespace tv {
namespace {

using test::ImportFixture;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

using test::CliRun;
using test::Quoted;

// Runs the command line in `dir` as the current directory, with `input` on standard input.
CliRun RunCli(const TempDir& dir, const std::string& arguments, const std::string& input = "")
{
    // Forwards to test::RunCli with the temp directory as the current directory, so relative names
    // such as new.RET land inside it.
    return test::RunCli(arguments, dir.path(), input);
}

// Reads a written scenario file into a fresh NewScenario, expects ReadScenario to succeed, and
// returns its (name, amount) pairs in record order.
std::vector<std::pair<std::string, float>> AccountsIn(const std::filesystem::path& file)
{
    Scenario s;
    NewScenario(s);
    EXPECT_TRUE(ReadScenario(s, file).ok());
    std::vector<std::pair<std::string, float>> out;
    for (int i = 0; i < s.accountCount(); ++i) out.emplace_back(GetText(s.account(i).name), s.account(i).initialAmount);
    return out;
}

using Accounts = std::vector<std::pair<std::string, float>>;

// The sorted listing lets tests assert exactly which files remain, so no leftover intermediate
// file can go unseen.
std::vector<std::string> FilesIn(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Tab and comma imports each write their own scenario, and afterwards the directory holds only
// those two outputs.
TEST(ImportCommand, CreatesAScenarioFromATabOrCommaFileAndLeavesNothingElseBehind)
{
    TempDir dir;
    auto run = RunCli(dir, "import --tab " + Quoted(ImportFixture("checking.bwi").string()) + " -o new.RET");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(AccountsIn(dir.path() / "new.RET"), (Accounts{{"Checking", 1234.56f}}));

    run = RunCli(dir, "import --csv " + Quoted(ImportFixture("networth.csv").string()) + " -o worth.RET");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(AccountsIn(dir.path() / "worth.RET"),
              (Accounts{{"Savings", -250.0f}, {"Brokerage, joint", 12500.0f}, {"Balanced Fund", 3000.0f}}));
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"new.RET", "worth.RET"}));
}

// A file whose only lines are totals exits with 1, prints the notes and the "Found 0" message, and
// writes nothing. A missing input also exits with 1. Command lines without a delimiter flag,
// without -o, with both flags, or with update's arguments missing exit with 2.
TEST(ImportCommand, AFileWithoutAccountsOrABadCommandLineWritesNothing)
{
    TempDir dir;
    WriteBytes(dir.path() / "totals.csv", "Total Assets,,100.00\nNet Worth,,100.00\n");
    auto run = RunCli(dir, "import --csv totals.csv -o new.RET");
    EXPECT_EQ(run.code, 1);
    // The line the "Total" rule drops is named, so that nothing goes unseen.
    EXPECT_EQ(run.err, "Import Notes: 1 line holding the word Total was left out as totals:\n"
                       "    Total Assets,,100.00\n"
                       "Possible incorrect file type.: Found 0 accounts in the file totals.csv.\n"
                       "Please make sure this is the correct delimited file type.\n");

    run = RunCli(dir, "import --csv missing.csv -o new.RET");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "File Open Error: Cannot open missing.csv: No such file or directory\n");

    for (const char* bad : {"import totals.csv -o new.RET", "import --csv totals.csv", "import --tab --csv totals.csv -o x",
                            "update new.RET totals.csv", "update --csv totals.csv"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunCli(dir, bad).code, 2);
    }
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"totals.csv"}));
}

// A scenario with Checking, Savings and IRA, made by the import command.
void MakeScenario(const TempDir& dir)
{
    // ASSERT_EQ in a void helper returns only from the helper, so a failed setup does not by
    // itself stop the calling test.
    WriteBytes(dir.path() / "start.bwi", "Checking\t100.00\nSavings\t200.00\nIRA\t300.00\n");
    ASSERT_EQ(RunCli(dir, "import --tab start.bwi -o plan.RET").code, 0);
}

// --yes answers every question, so the amounts are updated and Car Loan is added.
TEST(UpdateCommand, WithYesUpdatesAmountsAndAddsNewAccounts)
{
    TempDir dir;
    MakeScenario(dir);
    auto run = RunCli(dir, "update plan.RET --tab " + Quoted(ImportFixture("update.bwi").string()) + " --yes");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(AccountsIn(dir.path() / "plan.RET"),
              (Accounts{{"Checking", 1500.0f}, {"Savings", 2000.0f}, {"IRA", 300.0f}, {"Car Loan", -5000.0f}}));
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"plan.RET", "start.bwi"}));
}

// Standard input answers yes to continuing and no to Car Loan. "2 out of 3" here counts Checking
// and Savings, since this scenario has no duplicate Savings.
TEST(UpdateCommand, AsksOnTheTerminalAndTakesNoForAnAnswer)
{
    TempDir dir;
    MakeScenario(dir);
    auto update = "update plan.RET --tab " + Quoted(ImportFixture("update.bwi").string());
    auto run = RunCli(dir, update, "y\nn\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Updating Accounts: Updating 2 out of 3 accounts.\nDo you wish to continue? [y/N] "),
              std::string::npos);
    EXPECT_NE(run.err.find("New Account Found: Account Car Loan is not an existing account.\nDo you wish to add it?"),
              std::string::npos);
    EXPECT_EQ(AccountsIn(dir.path() / "plan.RET"), (Accounts{{"Checking", 1500.0f}, {"Savings", 2000.0f}, {"IRA", 300.0f}}));

    // No answer at all (end of input) is No: the scenario stays as it is.
    const std::string before = ReadBytes(dir.path() / "plan.RET");
    // With empty input the first prompt gets no answer, which counts as no: exit 0 and the file is
    // byte-identical.
    run = RunCli(dir, update);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadBytes(dir.path() / "plan.RET"), before);
}

// No matching name exits with 1 and leaves the scenario file untouched. A scenario file that does
// not exist also exits with 1.
TEST(UpdateCommand, ANameMatchingNoAccountSaysFoundZeroAndLeavesTheFile)
{
    TempDir dir;
    MakeScenario(dir);
    const std::string before = ReadBytes(dir.path() / "plan.RET");
    auto input = ImportFixture("nomatch.csv").string();
    auto run = RunCli(dir, "update plan.RET --csv " + Quoted(input) + " --yes");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "Possible incorrect file type.: Found 0 accounts in the file " + input +
                           ".\nPlease make sure this is the correct delimited file type.\n");
    EXPECT_EQ(ReadBytes(dir.path() / "plan.RET"), before);

    run = RunCli(dir, "update nothere.RET --csv " + Quoted(input) + " --yes");
    EXPECT_EQ(run.code, 1);
}

} // namespace
// Without --force an existing output is refused, in assistant mode as well. Naming the input as
// the output is refused even with --force. Each refusal exits with 1, its message mentions
// "--force" or "is the input file", and the kept file is unchanged. Afterwards --force overwrites
// old.RET with the one imported account.
TEST(ImportCommand, RefusesToOverwriteTheInputOrAnExistingFileWithoutForce)
{
    TempDir dir;
    const std::string input = Quoted(ImportFixture("checking.bwi").string());
    WriteBytes(dir.path() / "old.RET", "keep me");
    WriteBytes(dir.path() / "in.bwi", "Checking\t1,234.56\n");
    struct Case {
        const char* label;
        std::string arguments;
        const char* kept;
    } cases[] = {
        {"existing", "import --tab " + input + " -o old.RET", "old.RET"},
        {"input, even with --force", "import --tab in.bwi -o in.bwi --force", "in.bwi"},
        {"assistant, existing", "import --assistant " + input + " -o old.RET --yes", "old.RET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string before = ReadBytes(dir.path() / c.kept);
        auto run = RunCli(dir, c.arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.find("--force") != std::string::npos || run.err.find("is the input file") != std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(dir.path() / c.kept), before);
    }
    auto run = RunCli(dir, "import --tab " + input + " -o old.RET --force");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(AccountsIn(dir.path() / "old.RET").size(), 1u);
}

// Unread lines are reported on standard error, yet the command exits with 0 because Checking was
// still imported.
TEST(ImportCommand, TellsAboutLinesItCutOrCouldNotRead)
{
    TempDir dir;
    WriteBytes(dir.path() / "in.csv", "Checking,100.00\nBrokerage,$12.00\n");
    auto run = RunCli(dir, "import --csv in.csv -o new.RET");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("Import Notes: 1 line with an amount that could not be read was left out:\n    Brokerage,$12.00"),
              std::string::npos)
        << run.err;
}

} // namespace tv
