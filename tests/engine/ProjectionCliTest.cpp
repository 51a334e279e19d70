// tallyvale-cli run, export and describe, run as a user would.
#include "CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>


namespace tv::test {
namespace {

// Runs the command line with `dir` as the current directory.
CliRun RunCli(const TempDir& dir, const std::string& arguments) { return test::RunCli(arguments, dir.path()); }

// Each line is stored without its newline, and a final newline adds no empty entry, so "a\nb\n"
// gives two lines and empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The example path is wrapped in single quotes, so the command line carries it as one quoted
// argument.
const std::string Couple = std::string("'") + TV_EXAMPLES_JSON + "/couple.json'";

TEST(ProjectionCli, RunWritesDescriptionThenJournalAndLeavesNoFiles)
{
    TempDir cwd;
    const CliRun run = RunCli(cwd, "run " + Couple);
    ASSERT_EQ(run.code, 0) << run.err;
    // rfind with start position 0 matches only at the very start, so this checks that the output
    // begins with the description line.
    EXPECT_EQ(run.out.rfind(" 60.0 Initial Rates  Tax=22.00% Inflation=3.00%\n", 0), 0u);
    EXPECT_NE(run.out.find("\n60.0 \t    $200,000.00\t"), std::string::npos);
    EXPECT_EQ(run.out.find("??"), std::string::npos);
    // The plain run must create no file or folder in the current directory.
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));

    // The same run saved to a file, with its run files kept in a working directory.
    const CliRun saved = RunCli(cwd, "run " + Couple + " --accounts -o out.sch --workdir work");
    ASSERT_EQ(saved.code, 0) << saved.err;
    // With -o the report goes to out.sch, so nothing may reach standard output.
    EXPECT_TRUE(saved.out.empty());
    EXPECT_NE(cwd.read("out.sch").find("End Of Year Account Summary:"), std::string::npos);
    // Each of the four run files is checked by name, and the name is printed if it is absent.
    for (const char* name : {"plotinf01.tmp", "bigfile.tmp", "infile.tmp", "outfile.tmp"})
        EXPECT_TRUE(cwd.exists(std::string("work/") + name)) << name;
}

TEST(ProjectionCli, RunsSharingAWorkingFolderKeepTheirJournalsApart)
{
    // Two runs at once in one working folder: each prints its own plan's journal, which never
    // passes through a file of a fixed name in that folder.
    TempDir cwd;
    const std::string young = std::string("'") + TV_EXAMPLES_JSON + "/young-saver.json'";
    const CliRun a = RunCli(cwd, "run " + Couple + " --workdir work");
    ASSERT_EQ(a.code, 0) << a.err;
    // This lambda runs at once and lists the working folder after the first run. The names are
    // sorted so the comparison does not depend on directory iteration order.
    const std::vector<std::string> shared = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(cwd.path() / "work"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    // Exactly these four names may be present, so no other file is left in the shared folder for
    // the second run to read.
    EXPECT_EQ(shared, (std::vector<std::string>{"bigfile.tmp", "infile.tmp", "outfile.tmp", "plotinf01.tmp"}));
    const CliRun b = RunCli(cwd, "run " + young + " --workdir work");
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out.rfind(" 60.0 Initial Rates  Tax=22.00%", 0), 0u);
    // The second run's output lacks the couple's tax line and has the young saver's text, so it
    // shows its own plan's journal, not the one printed by the first run.
    EXPECT_EQ(b.out.find("Tax=22.00%"), std::string::npos);
    EXPECT_NE(b.out.find("Roth IRA contributions"), std::string::npos);
}

TEST(ProjectionCli, SeededRandomRunsRepeat)
{
    TempDir cwd;
    // Both runs use the same flags, seed and directory, so their outputs must match byte for byte.
    const CliRun a = RunCli(cwd, "run " + Couple + " --detailed --random-accounts --seed 42");
    const CliRun b = RunCli(cwd, "run " + Couple + " --detailed --random-accounts --seed 42");
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("Rate Statistics:"), std::string::npos);
}

TEST(ProjectionCli, ExportAndDescribe)
{
    TempDir cwd;
    const CliRun exported = RunCli(cwd, "export " + Couple + " --csv -o balances.csv");
    ASSERT_EQ(exported.code, 0) << exported.err;
    const auto rows = Lines(cwd.read("balances.csv"));
    ASSERT_EQ(rows.size(), 1u + 35 + 1); // header, ages 60..94, the closing row 95
    EXPECT_EQ(rows[0].rfind("Age,", 0), 0u);
    // 27 is the length of ",Property,Liabilities,Total", so substr takes exactly the tail of the
    // header.
    EXPECT_EQ(rows[0].substr(rows[0].size() - 27), ",Property,Liabilities,Total");
    EXPECT_EQ(rows[1].rfind("60.00,", 0), 0u);
    EXPECT_EQ(rows.back().rfind("95.00,", 0), 0u);

    const CliRun described = RunCli(cwd, "describe " + Couple);
    ASSERT_EQ(described.code, 0) << described.err;
    // describe prints the same first line that a run starts with, without the trailing newline.
    EXPECT_EQ(Lines(described.out).at(0), " 60.0 Initial Rates  Tax=22.00% Inflation=3.00%");
}

TEST(ProjectionCli, ErrorsGoToStandardErrorWithAFailingExit)
{
    TempDir cwd;
    // The cases cover a missing plan, an absent file argument, a missing .RET plan, x.json with
    // both random flags, an export of x.json without --csv, and describe with no plan.
    const char* bad[] = {"run missing.json", "run " /* no file */, "export missing.RET --csv -o x.csv",
                         "run x.json --random-accounts --random-groups", "export x.json -o x.csv", "describe"};
    // x.json holds only an empty JSON object. It is written before the loop because two cases name
    // it.
    cwd.write("x.json", "{}");
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        const CliRun run = RunCli(cwd, arguments);
        // A failure must give a nonzero exit code and a message on standard error, and leave
        // standard output empty.
        EXPECT_NE(run.code, 0);
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(run.out.empty());
    }
}

} // namespace
} // namespace tv::test
