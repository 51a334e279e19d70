#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Output {
    std::string text;
    int status = -1;
};

Output RunCli(const std::string& arguments)
{
    Output out;
    const std::string command = std::string(TV_CLI_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::string Couple = std::string(TV_EXAMPLES_JSON) + "/couple.json";

TEST(CliReport, ScreenAndPrintPages)
{
    Output screen = RunCli("report networth " + Couple);
    ASSERT_EQ(screen.status, 0);
    EXPECT_EQ(screen.text.rfind(" Age\tNet Worth\tInvestment Accounts\t", 0), 0u);
    EXPECT_EQ(Count(screen.text, "Dooooone"), 1);
    EXPECT_NE(screen.text.find("\n 60.0\t"), std::string::npos);

    Output print = RunCli("report outgoing " + Couple + " --print");
    ASSERT_EQ(print.status, 0);
    EXPECT_NE(print.text.find("---------------------------\n\n"), std::string::npos);

    Output built = RunCli("report account-money " + std::string(TV_EXAMPLES_BIN) + "/couple.RET");
    ASSERT_EQ(built.status, 0);
    EXPECT_EQ(built.text.rfind("Age\t", 0), 0u);
    EXPECT_NE(built.text.find("-I\t"), std::string::npos);
    EXPECT_EQ(built.text.substr(built.text.size() - 7), "Dooone\n");
}

TEST(CliReport, Schedule)
{
    Output out = RunCli("schedule " + Couple);
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.text.rfind("          Financial Scenario:\n", 0), 0u);
    EXPECT_GE(Count(out.text, "Dooooone"), 2);
    EXPECT_NE(out.text.find("?BO\n"), std::string::npos);
}

TEST(CliReport, Refusals)
{
    EXPECT_EQ(RunCli("report nothing " + Couple).status, 2);
    EXPECT_EQ(RunCli("report networth").status, 2);
    EXPECT_EQ(RunCli("report networth " + Couple + " --paper").status, 2);
    EXPECT_EQ(RunCli("schedule").status, 2);
    EXPECT_EQ(RunCli("report networth /nonexistent/scenario.RET").status, 1);
    EXPECT_EQ(RunCli("schedule /nonexistent/scenario.RET").status, 1);
}

} // namespace
