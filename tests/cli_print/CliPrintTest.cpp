// tallyvale-cli print: every kind of printed page of each example into a PDF.
#include "CliRun.h"
#include "TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::CliRun;
using test::RunCli;

// Runs pdftotext with layout kept and its output sent to standard output, drops its error output,
// and collects the pipe into a string. A failed popen or an unreadable PDF leaves the text empty
// or short, so the find checks that follow fail instead of the test crashing.
std::string PdfText(const std::filesystem::path& pdf)
{
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

// Each example is printed as every kind of page it can support, and each PDF must hold its title
// and a "Page 1 of " footer.
TEST(CliPrint, EveryKindOfEachExample)
{
    test::TempDir dir;
    for (const char* example : {"couple", "young-saver", "maximal"}) {
        const std::string scenario = std::string(TV_EXAMPLES_BIN) + "/" + example + ".RET";
        std::ifstream json(std::string(TV_EXAMPLES_JSON) + "/" + example + ".json");
        // The JSON form of the example decides which extra jobs are added: a budget page when
        // budgets exist, and a mortgage page for the first event of kind 4.
        const nlohmann::json plan = nlohmann::json::parse(json);
        struct Job {
            std::string what;
            std::string title; // a text the first page holds
        };
        std::vector<Job> jobs = {
            {"schedule", "Financial Schedule"},
            {"report networth", "Net Worth Report"},
            {"report incoming", "Incoming Report"},
            {"report outgoing", "Outgoing Report"},
            {"report accounts", "Accounts Report"},
            {"report groups", "Group Report"},
            {"report incoming-events", "Incoming Events Report"},
            {"report outgoing-events", "Outgoing Events Report"},
            {"report account-money", "Accounts/Incoming/Outgoing Report"},
        };
        if (plan.contains("budgets")) {
            const auto& b = plan["budgets"][0]; // the maximal example's holds all 30 items
            jobs.push_back({"budget 1", b["name"].get<std::string>()});
        }
        if (plan.contains("events"))
            for (std::size_t i = 0; i < plan["events"].size(); ++i)
                if (plan["events"][i]["kind"] == 4) {
                    // Events are numbered from 1 on the command line, hence i + 1.
                    jobs.push_back({"mortgage " + std::to_string(i + 1), "Mortgage Schedule"});
                    break;
                }
        for (const Job& job : jobs) {
            SCOPED_TRACE(std::string(example) + ": " + job.what);
            const auto pdf = dir.path() / "out.pdf";
            // The previous job's PDF is removed so that a job which writes nothing cannot pass by
            // reading that old file.
            std::filesystem::remove(pdf);
            const CliRun r = RunCli("print " + job.what + " '" + scenario + "' -o '" + pdf.string() + "'");
            EXPECT_EQ(r.code, 0) << r.err;
            const std::string text = PdfText(pdf);
            EXPECT_NE(text.find(job.title), std::string::npos);
            EXPECT_NE(text.find("Page 1 of "), std::string::npos);
        }
    }
    // Only the last PDF is left: no temporary siblings.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A usage fault exits with 2, while a request that cannot be met exits with 1 and names the reason
// on standard error.
TEST(CliPrint, RefusalsAndFailures)
{
    test::TempDir dir;
    const std::string couple = std::string(TV_EXAMPLES_BIN) + "/couple.RET";
    const std::string saver = std::string(TV_EXAMPLES_BIN) + "/young-saver.RET";
    const std::string out = (dir.path() / "out.pdf").string();
    const std::string missingDir = (dir.path() / "no" / "out.pdf").string();
    struct Case {
        std::string args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {"print report balance " + couple + " -o " + out, 2, "usage:"},
        {"print budget 6 " + couple + " -o " + out, 2, "BUDGET ERROR: The budget number must be between 1 and 5."},
        {"print schedule " + couple, 2, "usage:"},
        {"print schedule " + couple + " -o " + missingDir, 1, "FILE ERROR: Cannot write " + missingDir + ": No such file or directory"},
        {"print schedule " + (dir.path() / "none.RET").string() + " -o " + out, 1, "Cannot open"},
        {"print mortgage 1 " + couple + " -o " + out, 1, "Event 1 is not a mortgage."},
        {"print budget 1 " + saver + " -o " + out, 1, "Print Results: Cannot print file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // This is checked after every case, so no refused or failed run may leave out.pdf behind
        // in any form.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace tv
