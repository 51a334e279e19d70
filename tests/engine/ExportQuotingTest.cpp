// Account names that hold the export's own delimiters: comma files quote them (RFC 4180) so a
// spreadsheet reads every column where it belongs; tab files turn their tabs into blanks.
#include "EngineFixture.h"
#include "engine/ExportRow.h"
#include "engine/Projection.h"
#include "model/Text.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// The records of a comma file as an independent RFC 4180 reader (libcsv, strict) sees them.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    struct Sink {
        std::vector<std::vector<std::string>> rows{{}};
    } sink;
    csv_parser p;
    EXPECT_EQ(csv_init(&p, CSV_STRICT | CSV_STRICT_FINI), 0);
    auto field = [](void* s, size_t n, void* data) {
        static_cast<Sink*>(data)->rows.back().emplace_back(static_cast<const char*>(s), n);
    };
    auto record = [](int, void* data) { static_cast<Sink*>(data)->rows.emplace_back(); };
    EXPECT_EQ(csv_parse(&p, text.data(), text.size(), field, record, &sink), text.size());
    EXPECT_EQ(csv_fini(&p, field, record, &sink), 0);
    csv_free(&p);
    sink.rows.pop_back();
    return sink.rows;
}

TEST(Export, NamesWithDelimitersQuotesAndLineBreaksKeepTheirColumns)
{
    const std::vector<std::string> names = {"Smith, Jane", "The \"Nest\" egg", "Two\nlines", "Tab\there"};
    for (ExportKind kind : {ExportKind::Comma, ExportKind::Tab}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Scenario s = MakeScenario(45, 47, 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            AddAccount(s, names[i], KindInvestment, 1000.0f * static_cast<float>(i + 1), 0);
            SetText(s.account(static_cast<int>(i)).accessOrderText, std::to_string(i));
        }
        std::ostringstream out;
        out << ExportHeader(s, kind);
        RunOptions options;
        options.exportKind = kind;
        TempDir dir;
        RunContext context;
        context.workDir = dir.path();
        context.exportStream = &out;
        auto results = std::make_unique<RunResults>();
        ASSERT_EQ(RunProjection(s, options, context, *results), 1);

        std::vector<std::vector<std::string>> rows;
        if (kind == ExportKind::Comma) {
            rows = ReadCsv(out.str());
        } else {
            std::istringstream in(out.str());
            for (std::string line; std::getline(in, line);) {
                rows.emplace_back();
                std::istringstream cells(line);
                for (std::string cell; std::getline(cells, cell, '\t');) rows.back().push_back(cell);
            }
        }
        ASSERT_EQ(rows.size(), 4u); // header, 45, 46, the closing row 47
        std::vector<std::string> header = {"Age"};
        for (const std::string& n : names) {
            std::string expected = n;
            if (kind == ExportKind::Tab)
                for (char& c : expected) c = c == '\t' || c == '\n' ? ' ' : c;
            header.push_back(expected);
        }
        for (const char* tail : {"Property", "Liabilities", "Total"}) header.push_back(tail);
        EXPECT_EQ(rows[0], header);
        EXPECT_EQ(rows[1], (std::vector<std::string>{"45.00", "1000.00", "2000.00", "3000.00", "4000.00", "0.00",
                                                     "0.00", "10000.00"}));
        for (const auto& row : rows) EXPECT_EQ(row.size(), header.size());
    }
}

// Balances far beyond whole cents in 64 bits (a runaway plan) print as the figures they are, with
// their signs, and the total is still their sum; a negative cent rounding to nothing is 0.00.
TEST(Export, FiguresBeyondSixtyFourBitCentsKeepTheirSigns)
{
    const float huge = 1.0e30f;
    const std::string row = ExportRow(20.0f, {huge, -huge, -0.001f}, KindTotals{}, 0.0f, ExportKind::Comma);
    const auto cells = ReadCsv(row);
    ASSERT_GE(cells.size(), 1u);
    ASSERT_EQ(cells[0].size(), 7u) << row;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", static_cast<double>(huge));
    EXPECT_EQ(cells[0][1], expected);
    EXPECT_EQ(cells[0][2], std::string("-") + expected);
    EXPECT_EQ(cells[0][3], "0.00");
    EXPECT_EQ(cells[0][6], "0.00"); // huge - huge + 0 + property 0 - owed 0
}

} // namespace
} // namespace tv
