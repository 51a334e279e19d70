#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a shell command and returns its standard output and exit status.
std::string RunShell(const std::string& command, int& status)
{
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = pclose(p);
    return out;
}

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
    const std::string cli = TV_CLI_PATH;
    const fs::path json = fs::path(TV_TEST_DATA) / "describe-small.json";
    const fs::path dir = fs::temp_directory_path() / ("tv-describe-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path ret = dir / "SMALL.RET";

    int status = 0;
    EXPECT_EQ(RunShell(cli + " describe '" + json.string() + "'", status), expected);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(std::system((cli + " build '" + json.string() + "' -o '" + ret.string() + "'").c_str()), 0);
    EXPECT_EQ(RunShell(cli + " describe '" + ret.string() + "'", status), expected);
    EXPECT_EQ(status, 0);

    std::string err = RunShell(cli + " describe '" + (dir / "missing.RET").string() + "' 2>&1", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("Cannot open"), std::string::npos) << err;
    RunShell(cli + " describe 2>/dev/null", status);
    EXPECT_NE(status, 0);
    fs::remove_all(dir);
}

} // namespace
