/*
 * Runs the command-line describe command on a JSON scenario and on the .RET file built from it,
 * and expects the same text and exit code 0 from both, while an unopenable path or a missing
 * argument must exit nonzero.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using tv::test::Quoted;
using tv::test::RunCli;
using tv::test::TempDir;

TEST(DescribeCommand, WritesTheDescriptionsOfEitherForm)
{
    const std::string expected =
        " 45.0 Initial Rates  Tax=15.00% Inflation=4.00%\n"
        " 50.0 Pension - Deposit $12,000.00/yr. after taxes to Checking until age 90.00.\n"
        "        This deposit will be adjusted each year by 1.50%\n"
        " 60.0 Rollover - Transfer $5,000.00 from IRA to Checking.\n"
        " 62.0 Living - Withdraw $30,000.00/yr. until age 90.00.\n"
        "        This withdrawal will be adjusted each year by the current inflation rate.\n"
        "        The funds will be withdrawn from the Checking account.\n";
    const fs::path json = fs::path(TV_TEST_DATA) / "describe-small.json";
    const TempDir dir;
    const fs::path ret = dir.path() / "SMALL.RET";

    auto run = RunCli("describe " + Quoted(json.string()));
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.code, 0);
    // ASSERT stops the test here if the build fails, because the describe command below reads the
    // file it writes.
    ASSERT_EQ(RunCli("build " + Quoted(json.string()) + " -o " + Quoted(ret.string())).code, 0);
    run = RunCli("describe " + Quoted(ret.string()));
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.code, 0);

    run = RunCli("describe " + Quoted((dir.path() / "missing.RET").string()));
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("Cannot open"), std::string::npos) << run.err;
    EXPECT_NE(RunCli("describe").code, 0);
}

} // namespace
