// The figures of every example plan, row by row, as the net worth report, the Summary's year panel
// and the export show them: the parts and the total beside them add up to the cent; the closing row
// carries balances only; a fractional start age never reads as the next year.
#include "TempDir.h"
#include "charts/ChartData.h"
#include "charts/ChartKinds.h"
#include "charts/SummaryPanel.h"
#include "engine/EventDescriptions.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"
#include "reports/Reports.h"
#include "reports/TableReports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(text);
    while (std::getline(in, cell, sep)) out.push_back(cell);
    return out;
}

long long Cents(const std::string& number) { return std::llround(std::stod(number) * 100.0); }

std::string Printed(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

struct ExampleRun {
    std::unique_ptr<Scenario> scenario = std::make_unique<Scenario>();
    std::unique_ptr<RunResults> results = std::make_unique<RunResults>();
    std::string exported;
};

// Projects an example with the comma export on; today is 13 December, 18 days before the maximal
// plan's birthday on 31 December (a start age of 20 + 347/365 = 20.95).
ExampleRun ProjectExample(const std::filesystem::path& file, const test::TempDir& dir)
{
    ExampleRun r;
    NewScenario(*r.scenario);
    EXPECT_FALSE(LoadScenarioAnyFormat(*r.scenario, file).has_value());
    std::ostringstream out;
    RunOptions options;
    options.exportKind = ExportKind::Comma;
    options.today = DateTime{2026, 12, 13, 10, 0, 0};
    RunContext context;
    context.workDir = dir.path();
    context.exportStream = &out;
    EXPECT_EQ(RunProjection(*r.scenario, options, context, *r.results), 1);
    r.exported = out.str();
    return r;
}

std::vector<std::filesystem::path> Examples()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TV_EXAMPLES_BIN))
        if (entry.path().extension() == ".RET") files.push_back(entry.path());
    return files;
}

TEST(ExampleFigures, NetWorthIsItsPartsLessLiabilitiesInEveryView)
{
    const auto files = Examples();
    ASSERT_GE(files.size(), 3u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        test::TempDir dir;
        ExampleRun run = ProjectExample(file, dir);
        const int projected = run.results->yearRowIndex; // rows 0 .. yearRowIndex - 1; then the closing row

        // The net worth report: Net Worth = Investment + Tax-Free + Retirement + Asset + Equity - Liabilities.
        PageBuild report = BuildTableReport(1, *run.results, PageVariant::Screen, dir.path());
        ASSERT_EQ(report.pages, 1);
        const auto lines = Split(dir.read("spage1"), '\n');
        int rows = 0;
        for (const std::string& line : lines) {
            const auto cells = Split(line, '\t');
            if (cells.size() != 8 || cells[0].find('.') == std::string::npos) continue;
            SCOPED_TRACE(line);
            ++rows;
            long long parts = 0;
            for (int c = 2; c <= 6; ++c) parts += Cents(cells[static_cast<std::size_t>(c)]);
            EXPECT_EQ(Cents(cells[1]), parts - Cents(cells[7]));
        }
        EXPECT_EQ(rows, projected);

        // The Summary's year panel, every row including the closing one.
        charts::ChartData data = charts::ChartDataFromRun(*run.results, *run.scenario);
        ASSERT_EQ(data.rowCount(), projected + 1);
        for (int r = 0; r < data.rowCount(); ++r) {
            SCOPED_TRACE(r);
            const auto panel = charts::SummaryPanelLines(data, r);
            ASSERT_GE(panel.size(), 7u);
            EXPECT_EQ(panel[0].label, "Net Worth");
            EXPECT_EQ(panel[6].label, "Liabilities");
            // Each figure as the panel writes it, "%.2f".
            long long sum = 0;
            for (std::size_t i = 1; i <= 6; ++i) sum += Cents(Printed(panel[i].value));
            EXPECT_EQ(Cents(Printed(panel[0].value)), sum);
            // The closing row shows no year of incoming and outgoing money.
            const bool closing = r == data.rowCount() - 1;
            EXPECT_EQ(panel.size() == 7u, closing);
        }

        // The export: Total = every balance + Property - Liabilities, one row per projected
        // year and the closing row.
        const auto exportRows = Split(run.exported, '\n');
        ASSERT_EQ(static_cast<int>(exportRows.size()), projected + 1);
        for (const std::string& row : exportRows) {
            SCOPED_TRACE(row);
            const auto cells = Split(row, ',');
            ASSERT_GE(cells.size(), 5u);
            long long sum = 0;
            for (std::size_t c = 1; c + 3 < cells.size(); ++c) sum += Cents(cells[c]);
            sum += Cents(cells[cells.size() - 3]) - Cents(cells[cells.size() - 2]);
            EXPECT_EQ(Cents(cells.back()), sum);
        }
    }
}

// "$1,234.56", "$-1,234.56" as whole cents, read digit by digit (no float in between).
long long MoneyCents(const std::string& money)
{
    long long cents = 0;
    bool negative = false;
    for (char c : money) {
        if (c == '-') negative = true;
        else if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
    }
    return negative ? -cents : cents;
}

TEST(ExampleFigures, JournalYearHeadersShowNetWorthAsTheirPartsLessLiabilities)
{
    for (const auto& file : Examples()) {
        SCOPED_TRACE(file.filename().string());
        test::TempDir dir;
        ExampleRun run = ProjectExample(file, dir);
        int headers = 0;
        for (int i = 0; i < run.results->list.size(); ++i) {
            const std::string line(run.results->list.lineText(i));
            const auto cells = Split(line, '\t');
            if (cells.size() != 8 || line[0] < '0' || line[0] > '9') continue;
            SCOPED_TRACE(line);
            ++headers;
            long long parts = 0;
            for (std::size_t c = 1; c <= 5; ++c) parts += MoneyCents(cells[c]);
            EXPECT_EQ(MoneyCents(cells[7]), parts - MoneyCents(cells[6]));
        }
        // Every projected year and the closing row.
        EXPECT_EQ(headers, run.results->yearRowIndex + 1);
    }
    // The couple at 61: 199,503.95 + 97,520.00 + 584,617.50 + 144,787.14 + 453,132.88 - 123,667.14.
    test::TempDir dir;
    ExampleRun couple = ProjectExample(std::filesystem::path(TV_EXAMPLES_BIN) / "couple.RET", dir);
    const int at61 = couple.results->list.ageLineIndex[61];
    ASSERT_GE(at61, 0);
    const std::string line(couple.results->list.lineText(at61));
    EXPECT_EQ(line.substr(0, 4), "61.0");
    EXPECT_EQ(Split(line, '\t').back(), "  $1,355,894.33");
}

TEST(ExampleFigures, ARandomRunSaysSoAndEachTotalIsItsParts)
{
    // The couple with every liquid account drawing -3 % at random: interest becomes a loss.
    Scenario s;
    NewScenario(s);
    ASSERT_FALSE(LoadScenarioAnyFormat(s, std::filesystem::path(TV_EXAMPLES_BIN) / "couple.RET").has_value());
    for (int i = 0; i < s.accountCount(); ++i) {
        s.account(i).randomMinRate = -3;
        s.account(i).randomMaxRate = -3;
    }
    test::TempDir dir;
    RunOptions options;
    options.randomAccountRates = true;
    RunContext context;
    context.workDir = dir.path();
    auto results = std::make_unique<RunResults>();
    ASSERT_EQ(RunProjection(s, options, context, *results), 1);

    // The Summary's panel: Total Incoming and Total Outgoing are the lines above them, as written.
    charts::ChartData data = charts::ChartDataFromRun(*results, results->scenario);
    bool loss = false;
    for (int r = 0; r + 1 < data.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const auto panel = charts::SummaryPanelLines(data, r);
        ASSERT_EQ(panel.size(), 22u);
        auto check = [&](std::size_t heading, std::size_t total) {
            EXPECT_EQ(panel[total].label.rfind("Total ", 0), 0u);
            long long parts = 0;
            for (std::size_t i = heading + 1; i < total; ++i) {
                parts += Cents(Printed(panel[i].value));
                loss = loss || panel[i].value < 0;
            }
            EXPECT_EQ(Cents(Printed(panel[total].value)), parts);
            EXPECT_EQ(Cents(Printed(panel[heading].value)), parts);
        };
        check(7, 14);  // Incoming: Deposits .. Income From Equity
        check(15, 21); // Outgoing: Withdrawals .. Penalties
    }
    EXPECT_TRUE(loss);

    // The incoming and outgoing reports: the total column is the columns beside it.
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(BuildTableReport(kind, *results, PageVariant::Screen, dir.path()).pages, 1);
        int rows = 0;
        for (const std::string& line : Split(dir.read("spage1"), '\n')) {
            const auto cells = Split(line, '\t');
            if (cells.size() < 7 || cells[0].find('.') == std::string::npos) continue;
            ++rows;
            long long parts = 0;
            for (std::size_t c = 2; c < cells.size(); ++c) parts += Cents(cells[c]);
            EXPECT_EQ(Cents(cells[1]), parts) << line;
        }
        EXPECT_EQ(rows, results->yearRowIndex);
    }

    // Every chart and report of the run says it is one run of random rates; a plain run does not.
    const std::string note = "One run with random account rates";
    for (charts::ChartKind kind : {charts::ChartKind::NetWorth, charts::ChartKind::Incoming, charts::ChartKind::Accounts})
        EXPECT_EQ(charts::BuildChart(data, kind).xTitle, note);
    EXPECT_EQ(charts::BuildComposition(data, charts::ChartKind::NetWorth, 0).title, "Age 60 (" + note + ")");
    EXPECT_EQ(ReportTitle(ReportKind::Incoming, *results), "Incoming Report - " + note);
    options.randomAccountRates = false;
    options.randomGroupRates = true;
    ASSERT_EQ(RunProjection(s, options, context, *results), 1);
    EXPECT_EQ(ReportTitle(ReportKind::NetWorth, *results), "Net Worth Report - One run with random group rates");
    options.randomGroupRates = false;
    ASSERT_EQ(RunProjection(s, options, context, *results), 1);
    EXPECT_EQ(ReportTitle(ReportKind::NetWorth, *results), "Net Worth Report");
    data = charts::ChartDataFromRun(*results, results->scenario);
    EXPECT_EQ(charts::BuildChart(data, charts::ChartKind::NetWorth).xTitle, "");
}

TEST(ExampleFigures, FlowChartsEndAtTheLastProjectedYear)
{
    for (const auto& file : Examples()) {
        SCOPED_TRACE(file.filename().string());
        test::TempDir dir;
        ExampleRun run = ProjectExample(file, dir);
        charts::ChartData data = charts::ChartDataFromRun(*run.results, *run.scenario);
        const int endAge = static_cast<int>(run.scenario->initial.endAge);
        // Net worth runs to the end age; the flows stop the year before it.
        const charts::ChartDescription worth = charts::BuildChart(data, charts::ChartKind::NetWorth);
        EXPECT_EQ(worth.xLabels.back(), std::to_string(endAge));
        for (charts::ChartKind kind : {charts::ChartKind::IncomingOutgoing, charts::ChartKind::Incoming,
                                       charts::ChartKind::Outgoing}) {
            const charts::ChartDescription flows = charts::BuildChart(data, kind);
            ASSERT_FALSE(flows.xLabels.empty());
            EXPECT_EQ(flows.xLabels.back(), std::to_string(endAge - 1));
            for (const charts::ChartSeries& s : flows.series) EXPECT_EQ(s.values.size(), flows.xLabels.size());
        }
        // The closing year's composition of incoming money has no parts.
        const charts::PieDescription pie =
                charts::BuildComposition(data, charts::ChartKind::Incoming, data.rowCount() - 1);
        EXPECT_TRUE(pie.values.empty());
    }
}

TEST(ExampleFigures, FractionalStartAgeNeverReadsAsTheNextYear)
{
    // Maximal: start 20, birthday 31 December, today 13 December: 20 + 347/365 = 20.95, shown 20.9.
    test::TempDir dir;
    ExampleRun run = ProjectExample(std::filesystem::path(TV_EXAMPLES_BIN) / "maximal.RET", dir);
    ASSERT_EQ(run.results->yearRowIndex > 2, true);
    // Every view's first two years: the report, the export, the chart data, the event list line.
    PageBuild report = BuildTableReport(1, *run.results, PageVariant::Screen, dir.path());
    ASSERT_EQ(report.pages, 1);
    const auto lines = Split(dir.read("spage1"), '\n');
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 5), " 20.9");
    EXPECT_EQ(lines[2].substr(0, 5), " 21.0");
    const auto exported = Split(run.exported, '\n');
    EXPECT_EQ(exported[0].substr(0, 6), "20.90,");
    EXPECT_EQ(exported[1].substr(0, 6), "21.00,");
    charts::ChartData data = charts::ChartDataFromRun(*run.results, *run.scenario);
    EXPECT_EQ(data.ageText(0), "20.9");
    EXPECT_EQ(data.ageText(1), "21");
    std::vector<std::string> described;
    // The run's copy of the plan carries the start age the run used.
    DescribeEvents(run.results->scenario, [&](const std::string& line, int) { described.push_back(line); return 0; });
    ASSERT_FALSE(described.empty());
    EXPECT_EQ(described[0].substr(0, 20), " 20.9 Initial Rates ");
}

} // namespace
} // namespace tv
