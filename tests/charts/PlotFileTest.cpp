#include "charts/ChartData.h"
#include "charts/ChartKinds.h"
#include "charts/PlotFile.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tv;
using namespace tv::charts;

namespace {

std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path kSmall = std::filesystem::path(TV_TEST_DATA) / "charts" / "small.bwp";

} // namespace

TEST(PlotFile, ReadsWhatAProjectionWrote)
{
    for (const char* example : {"couple", "young-saver", "maximal"}) {
        SCOPED_TRACE(example);
        Scenario s;
        NewScenario(s);
        ASSERT_FALSE(LoadScenarioAnyFormat(s, std::string(TV_EXAMPLES_BIN) + "/" + example + ".RET"));
        test::TempDir dir;
        RunOptions options;
        RunContext context;
        context.workDir = dir.path();
        context.keepJournal = false;
        RunResults results;
        ASSERT_EQ(RunProjection(s, options, context, results), 1);
        ChartData live = ChartDataFromRun(results, results.scenario);

        PlotFileRead read = ReadPlotFile(dir.path() / "plotinf01.tmp");
        ASSERT_FALSE(read.problem) << read.problem->text;
        ASSERT_TRUE(read.file);
        const ChartData& d = read.file->data;
        EXPECT_EQ(read.file->kind, 1);
        ASSERT_EQ(d.rowCount(), live.rowCount());
        EXPECT_EQ(d.accountNames, live.accountNames);
        EXPECT_EQ(d.accountGroups, live.accountGroups);
        EXPECT_EQ(d.groupNames, live.groupNames);
        // A saved graph, like the live chart, has no year of flows at the closing row, and owes
        // what the run owed.
        EXPECT_EQ(d.flowRowCount(), live.rowCount() - 1);
        EXPECT_EQ(live.flowRowCount(), live.rowCount() - 1);
        for (int r = 0; r < d.rowCount(); ++r)
            // The file has no column of its own: it is the parts less a net worth printed from a float.
        {
            EXPECT_NEAR(d.liabilitiesOf(r), live.liabilitiesOf(r), 1.0 + std::fabs(live.rows[r][ColNetWorth]) * 5e-7) << r;
            // Nothing owed reads as nothing, not as the float residue of the printed figures.
            if (live.liabilitiesOf(r) == 0.0f) {
                EXPECT_EQ(d.liabilitiesOf(r), 0.0f) << r;
            }
        }
        for (int r = 0; r < d.rowCount(); ++r) {
            for (int c = 1; c < YearRowSize; ++c) {
                float a = d.rows[r][c], b = live.rows[r][c];
                ASSERT_NEAR(a, b, 0.006 + std::fabs(b) * 1e-6) << "row " << r << " column " << c;
            }
            // The file prints ages with one decimal, so a fractional first age may round up.
            EXPECT_NEAR(d.ageOfRow(r), live.ageOfRow(r), r == 0 ? 1 : 0);
            for (int a = 0; a < d.accountCount(); ++a)
                ASSERT_NEAR(d.balances[r][a], live.balances[r][a], 0.006 + std::fabs(live.balances[r][a]) * 1e-6);
        }
    }
}

TEST(PlotFile, SmallFileByHand)
{
    PlotFileRead read = ReadPlotFile(kSmall);
    ASSERT_TRUE(read.file);
    EXPECT_FALSE(read.problem);
    const ChartData& d = read.file->data;
    EXPECT_EQ(read.file->headings[0], "File: small.RET");
    ASSERT_EQ(d.rowCount(), 3);
    EXPECT_EQ(d.ageOfRow(2), 62);
    EXPECT_EQ(d.rows[1][ColNetWorth], 53100.0f);
    EXPECT_EQ(d.rows[0][ColTotalOutgoing], -20.0f);
    EXPECT_EQ(d.balances[2][1], 54000.0f);
    EXPECT_EQ(d.groupNames[1], "Property");
    EXPECT_EQ(d.accountGroups, (std::vector<int>{0, 1}));
    // Groups chart: Cash 1200 and Property 54000 in the last year.
    ChartDescription groups = BuildChart(d, ChartKind::Groups);
    ASSERT_EQ(groups.series.size(), 2u);
    EXPECT_EQ(groups.series[1].name, "Property");
    EXPECT_EQ(groups.series[1].values[2], 54000.0f);
}

// The note of a random run follows "Done"; a file without it is a run on the plan's rates, and the
// note keeps printable characters only.
TEST(PlotFile, RandomRunNoteAfterTheEnd)
{
    const std::string good = Slurp(kSmall);
    ASSERT_EQ(good.substr(good.size() - 5), "Done\n");
    struct Case {
        const char* what;
        std::string bytes;
        std::string note;
    } cases[] = {
        {"none", good, ""},
        {"account rates", good + "Run: One run with random account rates\n", "One run with random account rates"},
        {"line ends of another system", good + "Run: One run with random group rates\r\n", "One run with random group rates"},
        {"control characters and length", good + "Run: a\tb" + std::string(100, 'x') + "\n",
         "a b" + std::string(57, 'x')},
        {"another line", good + "Later: something\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotFileRead read = ReadPlotFileText(c.bytes, "small.bwp");
        ASSERT_TRUE(read.file);
        EXPECT_FALSE(read.problem);
        EXPECT_EQ(read.file->data.runNote, c.note);
        EXPECT_EQ(read.file->data.rowCount(), 3);
        EXPECT_EQ(BuildChart(read.file->data, ChartKind::NetWorth).xTitle, c.note);
    }
}

TEST(PlotFile, DamagedFilesNameTheLineAndKeepWhatWasRead)
{
    const std::string good = Slurp(kSmall);
    auto replaceLine = [&](int n, const std::string& text) {
        std::string s = good;
        std::size_t pos = 0;
        for (int i = 1; i < n; ++i) pos = s.find('\n', pos) + 1;
        s.replace(pos, s.find('\n', pos) - pos, text);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool header;       // the header could be read
        int rows;
        const char* text;  // start of the message, empty for none
    } cases[] = {
        {"empty", "", false, 0, "small.bwp, line 0: the file is empty."},
        {"foreign", "GIF89a\x01\x02", false, 0, "small.bwp, line 1: this is not a graph file"},
        {"years out of range", replaceLine(5, "1000.00"), false, 0, "small.bwp, line 5: the number of years"},
        {"accounts out of range", replaceLine(6, "51"), false, 0, "small.bwp, line 6: the number of accounts"},
        {"bad balance", replaceLine(13, "12x"), true, 1, "small.bwp, line 13: an account balance"},
        {"short year line", replaceLine(14, "61.0 1.0 2.0"), true, 1, "small.bwp, line 14: a year's line"},
        {"cut in year two", good.substr(0, good.find("1100.00\n52000.00")), true, 1, "small.bwp, line 11: the file ends"},
        {"Done inside the years", replaceLine(12, "Done"), true, 1, ""},
        {"no tail", good.substr(0, good.find("Cash")), true, 3, "small.bwp, line 17: the group names"},
        {"CR LF", [&] { std::string s; for (char c : good) { if (c == '\n') s += '\r'; s += c; } return s; }(), true, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotFileRead read = ReadPlotFileText(c.bytes, "small.bwp");
        EXPECT_EQ(read.file.has_value(), c.header);
        if (read.file) {
            EXPECT_EQ(read.file->data.rowCount(), c.rows);
        }
        if (*c.text) {
            ASSERT_TRUE(read.problem);
            EXPECT_EQ(read.problem->text.rfind(c.text, 0), 0u) << read.problem->text;
        } else {
            EXPECT_FALSE(read.problem) << read.problem->text;
        }
    }
}

// Every cut of the file is read without harm, never yields more years than it holds, and the
// charts can be built from what was read.
TEST(PlotFile, EveryTruncation)
{
    const std::string good = Slurp(kSmall);
    int rows = 0;
    for (std::size_t n = 0; n <= good.size(); ++n) {
        PlotFileRead read = ReadPlotFileText(std::string_view(good).substr(0, n), "cut");
        rows = read.file ? read.file->data.rowCount() : 0;
        ASSERT_LE(rows, 3);
        if (read.file) {
            for (int k = 1; k <= 7; ++k)
                if (k != 6) (void)BuildChart(read.file->data, static_cast<ChartKind>(k));
        }
    }
    EXPECT_EQ(rows, 3);
}

TEST(PlotFile, MissingFile)
{
    PlotFileRead read = ReadPlotFile("/nonexistent/dir/x.bwp");
    EXPECT_FALSE(read.file);
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(read.problem->caption, "File Open Error");
}
