// tallyvale-cli chart: every kind of chart of each example as an image, and its refusals.
#include "CliRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::CliRun;
using test::RunCli;

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& bytes)
{
    // A PNG's signature has "PNG" at bytes 1 to 3, and the IHDR chunk keeps the width at offset 16
    // and the height at offset 20. Input shorter than 24 bytes or without the signature gives {0,
    // 0}, which then fails the size checks.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // Reads four bytes as a big-endian number; each byte is cast to unsigned char first so that
    // bytes above 0x7f are not sign-extended.
    auto be = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be(16), be(20)};
}

std::string Example(const char* stem)
{
    // The single quotes keep the path as one word of the command line.
    return std::string("'") + TV_EXAMPLES_BIN + "/" + stem + ".RET'";
}

TEST(CliChart, NoQtWarningWithoutARuntimeDirectory)
{
    // Run from cron or a container there is often no XDG_RUNTIME_DIR; the command stays quiet.
    test::TempDir dir;
    // getenv's pointer may be invalidated by unsetenv, so its text is copied into keep before the
    // variable is removed.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    unsetenv("XDG_RUNTIME_DIR");
    CliRun r = RunCli("chart networth " + Example("couple") + " -o '" + (dir.path() / "n.png").string() + "'");
    // The variable is put back so that later tests in this process see the environment as it was.
    if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    EXPECT_EQ(r.code, 0);
    // Any warning at all on standard error fails the test, not just a nonzero exit.
    EXPECT_EQ(r.err, "");
}

// Three examples times seven kinds give 21 images, each of which must have exactly the requested
// 400 by 300 size.
TEST(CliChart, EveryKindOfEveryExample)
{
    test::TempDir dir;
    for (const char* example : {"couple", "young-saver", "maximal"}) {
        for (const char* kind : {"networth", "incoming-outgoing", "incoming", "outgoing", "accounts", "groups", "summary"}) {
            SCOPED_TRACE(std::string(example) + " " + kind);
            // Each example and kind gets its own file, so no image is checked against an earlier
            // run's output.
            std::filesystem::path out = dir.path() / (std::string(example) + "-" + kind + ".png");
            CliRun r = RunCli(std::string("chart ") + kind + " " + Example(example) + " -o '" + out.string() +
                            "' --width 400 --height 300");
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(PngSize(dir.read(out.filename().string())), std::make_pair(400, 300));
        }
    }
}

TEST(CliChart, FormatsAndOptions)
{
    test::TempDir dir;
    struct Case {
        const char* args;
        const char* file;
        // The output's magic: "\x89PNG" for PNG, "<?xml" for SVG, "%PDF" for PDF.
        const char* starts; // the file's first bytes
    } cases[] = {
        {"chart networth %s -o %s", "default.png", "\x89PNG"},
        {"chart incoming %s -o %s --style bar3d --legend after --ages 65-80", "zoomed.svg", "<?xml"},
        {"chart outgoing %s -o %s --composition 70", "pie.pdf", "%PDF"},
        {"chart accounts %s -o %s --accounts 2-4 --legend hidden --style bar", "accounts.png", "\x89PNG"},
        {"chart summary %s -o %s --composition 66", "summary.pdf", "%PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        char args[1024];
        // The two %s are filled in order, first with the scenario, which Example already quotes,
        // and then with the quoted output path.
        std::snprintf(args, sizeof args, c.args, Example("couple").c_str(), ("'" + (dir.path() / c.file).string() + "'").c_str());
        CliRun r = RunCli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string bytes = dir.read(c.file);
        EXPECT_EQ(bytes.rfind(c.starts, 0), 0u);
    }
    // With no --width or --height given, the default size is 1200 by 800.
    EXPECT_EQ(PngSize(dir.read("default.png")), std::make_pair(1200, 800));
}

TEST(CliChart, Refusals)
{
    test::TempDir dir;
    struct Case {
        std::string args;
        // 2 for faults in the command line, 1 for a valid request the plan cannot satisfy or a
        // file that cannot be read.
        int code;
        const char* message;
    } cases[] = {
        // The command line's faults (2), then what the plan cannot show (1).
        {"chart pie " + Example("couple") + " -o x.png", 2, "unknown KIND 'pie'"},
        {"chart networth " + Example("couple") + " -o x.gif", 2, "must end in .png, .svg or .pdf"},
        {"chart networth " + Example("couple") + " -o x.png --width 9", 2, "Chart: The width in pixels must be between 50 and 10000."},
        {"chart networth " + Example("couple") + " -o x.png --style pie", 2, "--style takes line, bar or bar3d"},
        {"chart accounts " + Example("couple") + " -o x.png --accounts 3-1", 2, "--accounts 3-1: the second number must not be below the first"},
        {"chart accounts " + Example("couple") + " -o x.png --accounts 2-51", 2, "ACCOUNT ERROR: The account number must be between 1 and 50."},
        {"chart networth " + Example("couple") + " -o x.png --ages 50-70", 1, "--ages must lie within"},
        {"chart networth " + Example("couple") + " -o x.png --composition 20", 1, "--composition must be one of"},
        {"chart networth /nonexistent.RET -o x.png", 1, "tallyvale-cli:"},
        {"chart networth", 2, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code);
        // Unlike the prefix checks elsewhere, the message may appear anywhere in the error output.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// The value-axis labels of an SVG chart ("0", "$500,000", "-$20,000"), as whole dollars, in the
// order they are drawn.
std::vector<long long> AxisLabels(const std::string& svg)
{
    // Each <text> element's content, trimmed of spaces and newlines, counts as a label if it is
    // "0" or starts with "$" or "-$" and holds only digits and commas after that. For example,
    // "-$20,000" gives -20000. Other texts, such as age labels, are skipped.
    std::vector<long long> values;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at);
        const std::size_t close = svg.find("</text>", open);
        // A <text> with no closing tag ends the scan instead of reading past it.
        if (open == std::string::npos || close == std::string::npos) break;
        std::string text = svg.substr(open + 1, close - open - 1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.erase(0, 1);
        if (text == "0") {
            values.push_back(0);
            continue;
        }
        const bool negative = text.rfind("-$", 0) == 0;
        if (!negative && text.rfind("$", 0) != 0) continue;
        long long v = 0;
        bool digits = true;
        for (std::size_t i = negative ? 2 : 1; i < text.size(); ++i) {
            if (text[i] == ',') continue;
            if (text[i] < '0' || text[i] > '9') digits = false;
            else v = v * 10 + (text[i] - '0');
        }
        if (digits) values.push_back(negative ? -v : v);
    }
    return values;
}

// 1, 2, 2.5 or 5 times a power of ten.
bool RoundStep(long long step)
{
    // Finds the largest power of ten not above step and compares step times ten with m times that
    // power, which keeps 2.5 in integers. For step 25000 the power is 10000, and 250000 equals 25
    // times 10000, so the result is true. For step 30000 no m matches, so the result is false.
    if (step <= 0) return false;
    long long power = 1;
    while (power * 10 <= step) power *= 10;
    for (long long m : {10LL, 20LL, 25LL, 50LL, 100LL})
        if (step * 10 == m * power) return true;
    return false;
}

// The same chart is drawn twice into SVG, once with the default scaling and once with --classic,
// and the value-axis labels of the two drawings are compared.
TEST(CliChart, ClassicSwitchDrawsTheClassicScaling)
{
    test::TempDir dir;
    const std::string out = (dir.path() / "round.svg").string();
    const std::string classicOut = (dir.path() / "classic.svg").string();
    ASSERT_EQ(RunCli("chart networth " + Example("couple") + " -o '" + out + "'").code, 0);
    CliRun classic = RunCli("chart networth " + Example("couple") + " -o '" + classicOut + "' --classic");
    ASSERT_EQ(classic.code, 0) << classic.err;
    const auto round = AxisLabels(dir.read("round.svg"));
    const auto ten = AxisLabels(dir.read("classic.svg"));
    // Round steps by default: at most ten of them, each 1, 2, 2.5 or 5 times a power of ten.
    ASSERT_GE(round.size(), 3u);
    EXPECT_LE(round.size(), 11u);
    // llabs because the labels may be drawn in falling order.
    for (std::size_t i = 1; i < round.size(); ++i) EXPECT_TRUE(RoundStep(std::llabs(round[i] - round[i - 1]))) << round[i];
    // The classic scaling: eleven labels, ten equal steps, and not the round ones.
    ASSERT_EQ(ten.size(), 11u);
    // A tolerance of one dollar allows for labels rounded to whole dollars.
    for (std::size_t i = 2; i < ten.size(); ++i) EXPECT_NEAR(ten[i] - ten[i - 1], ten[1] - ten[0], 1.0);
    EXPECT_NE(ten, round);
    // The switch must also be shown in the general help.
    EXPECT_NE(RunCli("help").out.find("--classic"), std::string::npos);
}

} // namespace
} // namespace tv
