/*
 * Runs the command-line program through RunCli and checks its exit codes and its text output for
 * reports and the schedule. Going by the refusals test, usage errors give code 2 and unreadable
 * scenario files give code 1.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using tv::test::RunCli;

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Each search restarts one past the previous hit, so overlapping matches count: "aa" in "aaa"
    // counts 2.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::string Couple = std::string(TV_EXAMPLES_JSON) + "/couple.json";

TEST(CliReport, ScreenAndPrintPages)
{
    auto screen = RunCli("report networth " + Couple);
    ASSERT_EQ(screen.code, 0);
    EXPECT_EQ(screen.out.rfind(" Age\tNet Worth\tInvestment Accounts\t", 0), 0u);
    // A report is for a person: no end marker line, and Qt says nothing on standard error.
    EXPECT_EQ(Count(screen.out, "Dooo"), 0);
    EXPECT_EQ(screen.out.back(), '\n');
    EXPECT_NE(screen.out.find("\n 60.0\t"), std::string::npos);

    auto print = RunCli("report outgoing " + Couple + " --print");
    ASSERT_EQ(print.code, 0);
    EXPECT_EQ(Count(print.out, "Dooo"), 0);
    EXPECT_NE(print.out.find("---------------------------\n\n"), std::string::npos);

    // A binary scenario is reported as well as the JSON one.
    auto built = RunCli("report account-money " + std::string(TV_EXAMPLES_BIN) + "/couple.RET");
    ASSERT_EQ(built.code, 0);
    EXPECT_EQ(built.out.rfind("Age\t", 0), 0u);
    EXPECT_NE(built.out.find("-I\t"), std::string::npos);
    EXPECT_EQ(Count(built.out, "Dooo"), 0);
}

TEST(CliReport, Schedule)
{
    auto out = RunCli("schedule " + Couple);
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(out.out.rfind("          Financial Scenario:\n", 0), 0u);
    // The schedule, unlike the reports, keeps its end markers, and at least two are expected.
    EXPECT_GE(Count(out.out, "Dooooone"), 2);
    EXPECT_NE(out.out.find("?BO\n"), std::string::npos);
}

TEST(CliReport, Refusals)
{
    EXPECT_EQ(RunCli("report nothing " + Couple).code, 2);
    EXPECT_EQ(RunCli("report networth").code, 2);
    EXPECT_EQ(RunCli("report networth " + Couple + " --paper").code, 2);
    EXPECT_EQ(RunCli("schedule").code, 2);
    // A path that cannot be read gives 1, not the usage code 2.
    EXPECT_EQ(RunCli("report networth /nonexistent/scenario.RET").code, 1);
    EXPECT_EQ(RunCli("schedule /nonexistent/scenario.RET").code, 1);
}

} // namespace
