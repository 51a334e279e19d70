// What reaches the results list and files, the run files, exports, random rates and red flags.
#include "EngineFixture.h"
#include "engine/JournalRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace tv::test {
namespace {

// Uses getline, so a final newline adds no empty element: "a\nb\n" gives two lines. Counting lines
// of a file depends on this.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Ages 45 to 47, one investment account "Cash" holding 1000 at 0 %, and a one-time 100 deposit
// "Gift" into it at 45. The expected figures in most tests below ($1,000.00, $1,100.00, $100.00)
// follow from these numbers.
Scenario WithDeposit()
{
    Scenario s = MakeScenario(45, 47, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 1000, 0);
    ScenarioEvent& e = AddEvent(s, EventDeposit, "Gift", 45, 45);
    e.amount = 100;
    e.oneTime = 1;
    e.account = cash;
    return s;
}

TEST(Journal, ListModeDropsSeparatorsAndPageMarker)
{
    Scenario s = WithDeposit();
    // detailedResults is needed for the event lines that several tests search for.
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
    const auto lines = run->lines();
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("------"), std::string::npos);
        EXPECT_NE(l.substr(0, 2), "??");
    }
    const ResultsList& list = run->results->list;
    ASSERT_GE(list.size(), 6);
    EXPECT_EQ(list.line(0).text, "Initial Rates:");
    EXPECT_EQ(list.line(0).code, LineHeading);
    EXPECT_EQ(list.line(1).text, " Cash = 0.00%");
    EXPECT_EQ(list.line(1).code, LineRate);
    EXPECT_EQ(list.line(2).text, " Tax = 0.00%");
    EXPECT_EQ(list.line(2).code, LineInitialRate);
    EXPECT_EQ(list.line(5).text.substr(0, 5), "45.0 ");
    EXPECT_EQ(list.line(5).code, LineOrdinary);
    EXPECT_EQ(list.ageLineIndex[45], 5);
    EXPECT_EQ(list.selectedLine, 0);
}

TEST(Journal, ListModeDropsEveryLineWithSixDashesInARow)
{
    // Wherever the run of dashes falls in the line, and only from six dashes on.
    const struct {
        const char* description;
        bool kept;
    } cases[] = {{"Gift", true},          {"Gi-----ft", true},     {"Gi------ft", false},
                 {"------", false},       {"-----", true},         {"G-i-f-t-----", true},
                 {"G-----------", false}, {"G-- -- -- --", true},
                 // Runs across the 16th and 32nd characters of the line, near its end, and in
                 // lines longer than 64 characters.
                 {"Giftabcdefgh------x", false}, {"Giftabcdefgh-----x-", true},
                 {"Giftabcdefghijklmnopqrstuvwxyz------", false}, {"Giftabcdefghijklmnopqrstuvwxy-----", true},
                 {"Giftabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvw------", false},
                 {"Giftabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvw-----", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Scenario s = WithDeposit();
        // Each case renames the gift, so the dashes land inside its event line; the line must
        // disappear exactly when it holds six dashes in a row.
        SetText(s.events[0].description, c.description);
        auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; }));
        // The event line is built the same way the other tests expect it: two spaces, the
        // description, then " - Deposit $100.00 to Cash".
        const std::string line = std::string("  ") + c.description + " - Deposit $100.00 to Cash";
        const auto lines = run->lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), line) != lines.end(), c.kept);
    }
}

TEST(Journal, DashRunFoundAtEveryLengthAndPlace)
{
    // Against a plain search, for every line length up to 100 and every place of a run of five
    // and of six dashes, with dashes scattered around them; and for random lines.
    auto check = [](const std::string& line) {
        // std::string::find decides what to expect, so dashes scattered into the line that join
        // the planted run are judged correctly.
        ASSERT_EQ(HasDashRun(line.data(), line.size()), line.find("------") != std::string::npos) << line;
    };
    // Lines of 'x' with a dash at every seventh place, then a run of five or six dashes at each
    // possible start. A run of five can still make six: in a line of 10, a run at 1 to 5 joins the
    // dash at 0.
    for (std::size_t size = 0; size <= 100; ++size) {
        for (std::size_t run : {5u, 6u}) {
            for (std::size_t at = 0; at + run <= size; ++at) {
                std::string line(size, 'x');
                for (std::size_t i = 0; i < size; i += 7) line[i] = '-';
                line.replace(at, run, run, '-');
                check(line);
            }
        }
    }
    // A fixed seed makes the random lines the same on every run. Each line is 0 to 199 characters,
    // each character a dash two times in three and otherwise a space, so long runs are common.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string line(random() % 200, 'x');
        for (char& c : line) c = random() % 3 ? '-' : ' ';
        check(line);
    }
}

TEST(Journal, YearHeaderSummaryAndAccountLinesInTheirColumns)
{
    Scenario s = WithDeposit();
    auto run = Project(s, Options([](RunOptions& o) {
        o.detailedResults = true;
        o.showSummary = true;
        o.showAccounts = true;
    }));
    const auto lines = run->lines();
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // "%-5.1f" of the age, then "\t%15s" of each total; "  %s=%-20s" of each account.
    const std::string zero = "\t" + std::string(10, ' ') + "$0.00";
    // "%15s" pads "$0.00" with ten blanks and "$1,000.00" with six. The age header holds the 1000
    // first, five zero totals, and 1000 again as the last column.
    EXPECT_TRUE(has("45.0 \t      $1,000.00" + zero + zero + zero + zero + zero + "\t      $1,000.00"));
    EXPECT_TRUE(has("Financial Events:"));
    EXPECT_TRUE(has("  Gift - Deposit $100.00 to Cash"));
    EXPECT_TRUE(has("    Total Incoming=$100.00"));
    EXPECT_TRUE(has("       Deposits=$100.00"));
    EXPECT_TRUE(has("    Total Outgoing=$0.00"));
    // "%-20s" pads "$1,100.00", nine characters, with eleven trailing blanks; 1100 is the balance
    // after the gift.
    EXPECT_TRUE(has("  Cash=$1,100.00" + std::string(11, ' ')));
    // The next year's header starts from the balance the deposit left.
    EXPECT_TRUE(has("46.0 \t      $1,100.00" + zero + zero + zero + zero + zero + "\t      $1,100.00"));
}

// Whole cents of the money at the end of a line: "...=$-8,000.00".
long long LineCents(const std::string& line)
{
    // Reads only the digits after the last '$', skipping commas and the point: "$-8,000.00" gives
    // 800000, and the "$-" check then makes it negative. Every line passed in here ends with a
    // dollar amount.
    const std::size_t at = line.rfind('$');
    long long cents = 0;
    for (std::size_t i = at + 1; i < line.size(); ++i)
        if (line[i] >= '0' && line[i] <= '9') cents = cents * 10 + (line[i] - '0');
    return line.find("$-", at) == at ? -cents : cents;
}

TEST(Journal, SummaryOfARandomRunListsLossesAndAddsUp)
{
    // Stocks always draw -8 % (a range of one rate); Cash earns 4 % and gets 10,000 at 40.
    Scenario s = MakeScenario(40, 43, 0);
    const unsigned cash = AddAccount(s, "Cash", KindTaxFree, 50000, 4);
    AddAccount(s, "Stocks", KindInvestment, 100000, 6);
    // A range from -8 to -8 leaves one possible rate, so the random run is deterministic.
    s.accounts.accounts[1].randomMinRate = -8;
    s.accounts.accounts[1].randomMaxRate = -8;
    ScenarioEvent& e = AddEvent(s, EventDeposit, "Bonus", 40, 40);
    e.amount = 10000;
    e.oneTime = 1;
    e.account = cash;
    auto run = Project(s, Options([](RunOptions& o) {
        o.showSummary = true;
        o.randomAccountRates = true;
    }));
    const auto lines = run->lines();
    // At 40: 10,000 in, Stocks lose 100,000 x 8 % = 8,000, Cash earns 60,000 x 4 % = 2,400.
    const auto first = std::find(lines.begin(), lines.end(), "Summary:");
    ASSERT_NE(first, lines.end());
    // Incoming 4,400 = 10,000 deposited - 8,000 lost + 2,400 earned. Cash earns 4 % on 60,000,
    // which means the deposit at 40 is counted before that year's interest.
    EXPECT_EQ(*(first + 1), "    Total Incoming=$4,400.00");
    EXPECT_EQ(*(first + 2), "       Deposits=$10,000.00");
    // Stocks are an investment account, so their loss shows as taxable income; Cash is tax-free,
    // so its interest is non-taxable.
    EXPECT_EQ(*(first + 3), "       Taxable Income=$-8,000.00");
    EXPECT_EQ(*(first + 4), "       Non Taxable Income=$2,400.00");
    EXPECT_EQ(*(first + 5), "    Total Outgoing=$0.00");
    // Every year: each total is the lines listed under it, to the cent.
    int blocks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each "    Total " line starts a block, and the seven-blank lines under it are its parts.
        // The inner loop stops at the next total, which has only four blanks.
        if (lines[i].rfind("    Total ", 0) != 0) continue;
        SCOPED_TRACE(lines[i]);
        ++blocks;
        long long parts = 0;
        for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("       ", 0) == 0; ++j) parts += LineCents(lines[j]);
        EXPECT_EQ(LineCents(lines[i]), parts);
    }
    // Two totals (incoming and outgoing) for each of the three years 40 to 42; the closing row at
    // 43 holds balances only and has no summary.
    EXPECT_EQ(blocks, 2 * 3);
    EXPECT_EQ(run->results->rates, RunRates::RandomAccounts);
}

TEST(Journal, ResultsAndPrintFiles)
{
    Scenario saved = WithDeposit();
    auto results = Project(saved, Options([](RunOptions& o) { o.savingResults = true; }), RunMode::ResultsFile);
    ASSERT_EQ(results->returned, 1);
    // With savingResults set, a ResultsFile run returns 1 and writes the journal to
    // context.resultsPath.
    const std::string sch = ReadFile(results->context.resultsPath);
    // The description first, then the journal with its separators and without a page marker.
    EXPECT_EQ(sch.rfind(" 45.0 Initial Rates", 0), 0u);
    // In the file, separators of 184 dashes come before an age header and separators of 185 dashes
    // before the events heading; these are the lines list mode drops.
    EXPECT_NE(sch.find("\n" + std::string(184, '-') + "\n45.0 "), std::string::npos);
    EXPECT_NE(sch.find("\n" + std::string(185, '-') + "\nFinancial Events:\n"), std::string::npos);
    EXPECT_EQ(sch.find("??"), std::string::npos);

    Scenario printed = WithDeposit();
    auto print = Project(printed, {}, RunMode::PrintFile);
    const std::string dat = print->file("ptmpsch.dat");
    EXPECT_NE(dat.find("\n\n\n??\n" + std::string(184, '-')), std::string::npos);

    Scenario setup = WithDeposit();
    // setupOnly returns 0 without failing; the print file holds only the two description lines and
    // no plot file is written.
    auto only = Project(setup, Options([](RunOptions& o) { o.setupOnly = true; }), RunMode::PrintFile);
    EXPECT_EQ(only->returned, 0);
    EXPECT_FALSE(only->results->failure);
    const auto onlyLines = SplitLines(only->file("ptmpsch.dat"));
    EXPECT_EQ(onlyLines.size(), 2u); // the description alone
    EXPECT_FALSE(std::filesystem::exists(only->dir.path() / "plotinf01.tmp"));
}

TEST(Journal, UnopenableResultsFileFailsTheRun)
{
    Scenario s = WithDeposit();
    RunContext context;
    TempDir dir;
    context.workDir = dir.path();
    context.mode = RunMode::ResultsFile;
    // The results file lies in a directory that does not exist, so the run returns 0 and the
    // failure names that path.
    context.resultsPath = dir.path() / "missing" / "out.sch";
    auto results = std::make_unique<RunResults>();
    EXPECT_EQ(RunProjection(s, RunOptions{}, context, *results), 0);
    ASSERT_TRUE(results->failure);
    EXPECT_EQ(*results->failure, (Message{"FILE ERROR", "Cannot open " + context.resultsPath.string()}));

    context.mode = RunMode::List;
    // In List mode the first file opened in workDir is the plot file, so a missing workDir fails
    // with its message. The same results object is reused, and its failure is overwritten.
    context.workDir = dir.path() / "missing";
    EXPECT_EQ(RunProjection(s, RunOptions{}, context, *results), 0);
    EXPECT_EQ(*results->failure, (Message{"FILE ERROR", "Cannot open plot file."}));
}

TEST(RunFiles, PlotAndRecordFiles)
{
    Scenario s = WithDeposit();
    SetText(s.groups.groupName[0], "Banks");
    // chartKind 2 appears as the first line of the plot file.
    auto run = Project(s, Options([](RunOptions& o) { o.chartKind = 2; }));
    const std::vector<std::string> plot = SplitLines(run->file("plotinf01.tmp"));
    // Seven header lines: chart kind, file name, date and time from the fixture's fixed today, two
    // figures, then the account name.
    const std::vector<std::string> head(plot.begin(), plot.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"2", "File: tmp01.ret", "Date: March 15, 2026", "Time: 2:05:09 PM ",
                                              "3.00", "1", "Cash"}));
    EXPECT_EQ(plot.at(7), "1000.00");
    // Ages 45 to 47 each take two lines, a balance and then a row of figures (indices 7 to 12), so
    // the group name "Banks" falls at index 13 and "Done" closes the file.
    EXPECT_EQ(plot.at(8), "45.0 1000.00 0.00 0.00 0.00 0.00 1000.00 "
                          "100.00 100.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    EXPECT_EQ(plot.at(9), "1100.00");
    EXPECT_EQ(plot.size(), 7u + 3 * 2 + 10 + 1 + 1);
    EXPECT_EQ(plot.at(13), "Banks");
    EXPECT_EQ(plot.back(), "Done");

    const std::string in = run->file("infile.tmp");
    // infile.tmp begins with the number of accounts and their names, followed by rows of age,
    // account and amount; it ends with "Dooone".
    EXPECT_EQ(in.rfind("1\nCash\n 45.0\tCash\t       100.00\n", 0), 0u);
    EXPECT_EQ(in.substr(in.size() - 7), "Dooone\n");
    const std::string big = run->file("bigfile.tmp");
    // bigfile.tmp rows are age, item, a category number and the amount; interest on the 0 %
    // account is listed even at 0.00.
    EXPECT_EQ(big.rfind(" 45.0\tGift\t2\t       100.00\n 45.0\tInterest Earned\t2\t         0.00\n", 0), 0u);
    // The closing row (47) holds balances only: the last year of totals is 46.
    EXPECT_NE(big.find(" 46.0\tPenalties\t6\t         0.00\nDooone\n"), std::string::npos);
    EXPECT_EQ(big.find(" 47.0\t"), std::string::npos);
    EXPECT_EQ(run->file("outfile.tmp"), "Dooone\n");
}

TEST(Export, HeaderAndRowsInTabAndCommaForms)
{
    struct Case { ExportKind kind; const char* header; const char* first; };
    const Case cases[] = {
        {ExportKind::Comma, "Age,Cash,House,Property,Liabilities,Total\n", "45.00,1000.00,5000.00,0.00,0.00,6000.00\n"},
        {ExportKind::Tab, "Age\tCash\tHouse\tProperty\tLiabilities\tTotal\n", "45.00\t1000.00\t5000.00\t0.00\t0.00\t6000.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Scenario s = MakeScenario(45, 47, 0);
        AddAccount(s, "House", KindAsset, 5000, 0);
        AddAccount(s, "Cash", KindInvestment, 1000, 0);
        // House is added before Cash, yet Cash takes the first column, so column order does not
        // follow insertion once these access-order texts are set.
        SetText(s.accounts.accounts[0].accessOrderText, "B");
        SetText(s.accounts.accounts[1].accessOrderText, "a");
        TempDir dir;
        const auto path = dir.path() / "out.csv";
        std::ofstream out;
        std::optional<Message> failure;
        // The first open has no callback because the file does not exist yet.
        ASSERT_EQ(OpenExportFile(path, s, c.kind, nullptr, out, failure), ExportOpen::Opened);
        RunOptions options;
        options.exportKind = c.kind;
        options.today = DateTime{};
        RunContext context;
        context.workDir = dir.path();
        // The run writes its rows through exportStream, which this test owns and must close before
        // reading the file back.
        context.exportStream = &out;
        auto results = std::make_unique<RunResults>();
        ASSERT_EQ(RunProjection(s, options, context, *results), 1);
        out.close();
        const auto lines = SplitLines(ReadFile(path));
        ASSERT_EQ(lines.size(), 4u); // header, 45, 46 and the closing row 47
        EXPECT_EQ(lines[0] + "\n", c.header);
        // The Total column is the sum of the others: 1000 + 5000 = 6000.
        EXPECT_EQ(lines[1] + "\n", c.first);

        // An existing file is replaced only when the user agrees.
        std::ofstream again;
        Message asked;
        // The callback sees the overwrite question and returns false, so the open reports Declined
        // and leaves the file as it was.
        EXPECT_EQ(OpenExportFile(path, s, c.kind, [&](const Message& m) { asked = m; return false; }, again, failure),
                  ExportOpen::Declined);
        EXPECT_EQ(asked, (Message{"FILE WARNING", path.string() + " exists - Overwrite anyway?"}));
    }
    std::ofstream bad;
    std::optional<Message> failure;
    Scenario s = MakeScenario(45, 47);
    // A path in a directory that does not exist gives Failed and sets the failure message.
    EXPECT_EQ(OpenExportFile("/nonexistent-dir/x.csv", s, ExportKind::Comma, nullptr, bad, failure), ExportOpen::Failed);
    EXPECT_EQ(*failure, (Message{"FILE ERROR", "Cannot open export file"}));
}

TEST(RandomRates, GeneratorAndWholePointSteps)
{
    RandomGenerator g;
    g.seed(1);
    // state = 1 x (346 x 2^32 + 20021) + 1: the high half is 346.
    EXPECT_EQ(g.next(), 346);
    g.seed(7);
    for (int i = 0; i < 200; ++i) {
        // The span 8.0 - 2.5 = 5.5 truncates to 5, so there are six steps: 2.5 plus a whole number
        // from 0 to 5.
        const float r = RandomRate(2.5f, 8.0f, g);
        EXPECT_TRUE(r == 2.5f || r == 3.5f || r == 4.5f || r == 5.5f || r == 6.5f || r == 7.5f) << r;
    }
    // A span of -1 makes the divisor 0, and RandomRate then returns min without dividing.
    EXPECT_EQ(RandomRate(3.0f, 2.0f, g), 3.0f); // n + 1 == 0
    // min + (r mod (n + 1)) as the C++ remainder of the 64-bit numbers has it, for spans that go
    // down (n + 1 < 0), narrow and wide.
    const struct {
        float min, max;
    } ranges[] = {{10.0f, 2.0f}, {-5.0f, -20.5f}, {0.0f, 1.0f}, {-3.0f, 12.0f}, {0.0f, 1.5e9f}, {1e9f, -9e8f}};
    for (const auto& range : ranges) {
        for (int i = 0; i < 50; ++i) {
            // The copy draws the same number RandomRate is about to draw. Keeping the copy and g
            // in step relies on RandomRate drawing exactly one number per call.
            RandomGenerator copy = g;
            const std::int64_t r = copy.next();
            // The divisor is truncated from the double difference, as in the 2.5 to 8.0 case: 10
            // to 2 gives -8 + 1 = -7.
            const std::int64_t divisor = static_cast<std::int64_t>(static_cast<double>(range.max) - range.min) + 1;
            const float expected = range.min + static_cast<float>(r % divisor);
            EXPECT_EQ(RandomRate(range.min, range.max, g), expected) << range.min << ".." << range.max;
        }
    }
}

TEST(RandomRates, AccountRatesAndTheirStatistics)
{
    Scenario s = MakeScenario(40, 50, 0);
    AddAccount(s, "Stocks", KindInvestment, 10000, 6);
    // Only Stocks has a range; Bonds keeps its fixed 3 %, so it gets no rate lines.
    s.accounts.accounts[0].randomMinRate = -5;
    s.accounts.accounts[0].randomMaxRate = 5;
    AddAccount(s, "Bonds", KindInvestment, 10000, 3);
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; o.randomAccountRates = true; }));
    // One notice and one Stocks rate line for each of the ten years from 40 to 49; the closing row
    // at 50 draws no rate.
    EXPECT_EQ(run->linesWith("Account random interest rates in effect.").size(), 10u);
    const auto rateLines = run->linesWith("      Stocks rate=");
    EXPECT_EQ(rateLines.size(), 10u);
    EXPECT_TRUE(run->linesWith("Bonds rate=").empty());
    const AccountRateStats& stocks = run->results->accountRates[0];
    EXPECT_EQ(stocks.count, 10);
    EXPECT_GE(stocks.min, -5.0f);
    EXPECT_LE(stocks.max, 5.0f);
    const auto stats = run->linesWith("Average Stocks Rate = ");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_NE(stats[0].find("Number = 10 "), std::string::npos);
    // The same seed gives the same run.
    Scenario again = MakeScenario(40, 50, 0);
    AddAccount(again, "Stocks", KindInvestment, 10000, 6);
    again.accounts.accounts[0].randomMinRate = -5;
    again.accounts.accounts[0].randomMaxRate = 5;
    AddAccount(again, "Bonds", KindInvestment, 10000, 3);
    auto run2 = Project(again, Options([](RunOptions& o) { o.detailedResults = true; o.randomAccountRates = true; }));
    // A second run of an identical scenario must print the same lines, so the generator is seeded
    // the same way at the start of each run.
    EXPECT_EQ(run2->lines(), run->lines());
}

TEST(RandomRates, GroupsWithoutARangeKeepTheirAccountsRates)
{
    Scenario s = MakeScenario(40, 42, 0);
    SetText(s.groups.groupName[1], "Growth");
    // Growth draws from a range of one rate, 4 %; Fixed has a name but no range.
    s.groups.groupRandomMin[1] = 4;
    s.groups.groupRandomMax[1] = 4;
    SetText(s.groups.groupName[2], "Fixed");
    AddAccount(s, "A", KindInvestment, 1000, 10);
    AddAccount(s, "B", KindInvestment, 1000, 10);
    AddAccount(s, "C", KindInvestment, 1000, 10);
    s.accounts.accounts[0].group = 1;
    s.accounts.accounts[1].group = 1;
    s.accounts.accounts[2].group = 2;
    auto run = Project(s, Options([](RunOptions& o) { o.detailedResults = true; o.randomGroupRates = true; }));
    EXPECT_EQ(run->linesWith("      Growth rate=4.00%").size(), 2u); // once a year
    EXPECT_TRUE(run->linesWith("Fixed rate=").empty());
    // In the first year, A and B at Growth's 4 % earn 40 each, while C in Fixed keeps its own 10 %
    // and earns 100.
    EXPECT_FLOAT_EQ(run->results->yearTable[0][ColTaxableIncome], 40 + 40 + 100);
    // Two draws, at 40 and 41; 42 is the closing row.
    EXPECT_EQ(run->linesWith("Average Growth Rate    = 4.00   Number = 2   Min = 4.00   Max = 4.00  ").size(), 1u);
}

TEST(RedFlags, SummaryListsEachFlagOnceAtItsFirstAge)
{
    Scenario s = MakeScenario(45, 48, 0);
    const unsigned cash = AddAccount(s, "Cash", KindInvestment, 100, 0);
    // The loan puts 1000 into Cash at 45, and the 1100 spent that year uses it up.
    ScenarioEvent& loan = AddEvent(s, EventLoan, "Loan", 45, 60);
    loan.amount = 1000;
    loan.secondAmount = 0;
    loan.rate = 10;
    loan.years = 10;
    loan.account = cash;
    // Net worth goes negative in 46 and 47 once the loan money is spent.
    ScenarioEvent& spend = AddEvent(s, EventWithdrawal, "Spend", 45, 45);
    spend.amount = 1100;
    spend.oneTime = 1;
    auto run = Project(s);
    // Net worth is negative at both 46 and 47, but the flag is listed once, at 46, and the heading
    // appears once.
    EXPECT_EQ(run->linesWith("Your net worth went negative."), std::vector<std::string>{" 46.0   Your net worth went negative."});
    EXPECT_EQ(run->linesWith("Red flags at age(s):").size(), 1u);

    Scenario calm = MakeScenario(45, 48, 0);
    AddAccount(calm, "Cash", KindInvestment, 100, 0);
    auto quiet = Project(calm);
    // A run with no flag prints neither the heading nor any flag line.
    EXPECT_TRUE(quiet->linesWith("Red flags").empty());
}

TEST(RedFlags, RetirementMoneyUntouchedAt72)
{
    Scenario s = MakeScenario(70, 74, 0);
    AddAccount(s, "IRA", KindRetirement, 10000, 0);
    auto run = Project(s);
    // Reaching 72 with a retirement account and no distribution event raises this flag once, at
    // 72.
    EXPECT_EQ(run->linesWith("Minimum age"), std::vector<std::string>{
        " 72.0   Minimum age for withdrawal from Retirement Accounts reached. Please check your withdrawal requirements."});
    // A distribution event takes care of it.
    Scenario withRmd = MakeScenario(70, 74, 0);
    AddAccount(withRmd, "IRA", KindRetirement, 10000, 0);
    // The distribution event covers ages 70 to 120, which includes 72.
    AddEvent(withRmd, EventRmd, "RMD", 70, 120).otherAccount = 1;
    auto run2 = Project(withRmd);
    EXPECT_TRUE(run2->linesWith("Minimum age").empty());
}

TEST(ListPosition, LastLineAndAge)
{
    Scenario s = WithDeposit();
    auto last = Project(s, Options([](RunOptions& o) { o.listPosition = ListPosition::LastLine; }));
    // LastLine selects the final list line.
    EXPECT_EQ(last->results->list.selectedLine, last->results->list.size() - 1);
    Scenario again = WithDeposit();
    auto age = Project(again, Options([](RunOptions& o) { o.listPosition = ListPosition::GoToAge; o.goToAge = 46; }));
    const ResultsList& list = age->results->list;
    EXPECT_EQ(list.lineText(list.selectedLine).substr(0, 5), "46.0 ");
    // GoToAge selects the header line of that age and scrolls it to the top of the view.
    EXPECT_EQ(list.topLine, list.selectedLine);
}

} // namespace
} // namespace tv::test
