// tallyvale-cli chart: a chart of a scenario's projection as a PNG, SVG or PDF file, painted by
// the same code as the desktop program's chart folders.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/PrivateDir.h"

#include "charts/ChartData.h"
#include "charts/ChartKinds.h"
#include "engine/Projection.h"
#include "model/NumberText.h"
#include "model/ScenarioLoad.h"
#include "render/ChartPainter.h"
#include "render/GuiSession.h"
#include "render/SummaryPainter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tv::cli {

namespace {

const char* kUsage =
    "usage: tallyvale-cli chart KIND PLAN.RET -o FILE.png|FILE.svg|FILE.pdf [--force] [--width W] [--height H]\n"
    "       [--style line|bar|bar3d] [--legend before|after|hidden] [--ages A-B] [--accounts FIRST-LAST]\n"
    "       [--composition AGE] [--classic]\n"
    "  KIND: networth, incoming-outgoing, incoming, outgoing, accounts, groups, summary\n"
    "  --classic: the classic chart scaling (ten steps from the leading digit) and colours";

int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

// A whole number, or nullopt when the text is not one.
std::optional<int> WholeNumber(const std::string& text)
{
    if (text.size() > 9) return std::nullopt;
    const std::optional<double> v = ReadNumberText(text, NumberForm::Whole);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// "A-B" as two whole numbers.
std::optional<std::pair<int, int>> Span(const std::string& text)
{
    std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) return std::nullopt;
    auto a = WholeNumber(text.substr(0, dash));
    auto b = WholeNumber(text.substr(dash + 1));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

enum class Format { Png, Svg, Pdf };

std::optional<Format> FormatOf(const std::string& out)
{
    std::string ext = std::filesystem::path(out).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return Format::Png;
    if (ext == ".svg") return Format::Svg;
    if (ext == ".pdf") return Format::Pdf;
    return std::nullopt;
}

struct Request {
    std::optional<charts::ChartKind> kind; // nullopt: the summary
    charts::AccountSpan accounts;
    std::optional<int> compositionAge;
    render::ChartPaintOptions options;
};

void Paint(QPainter& painter, const QRectF& rect, const charts::ChartData& data, const Request& r)
{
    painter.fillRect(rect, Qt::white);
    int row = 0;
    if (r.compositionAge) {
        row = *r.compositionAge - data.ageOfRow(0);
    }
    if (!r.kind) {
        render::SummaryView view;
        view.options = r.options;
        view.composition = r.compositionAge.has_value();
        view.selectedRow = r.compositionAge ? row : r.options.firstSlot;
        render::PaintSummary(painter, rect, data, view);
        return;
    }
    if (r.compositionAge) {
        render::PaintPie(painter, rect, charts::BuildComposition(data, *r.kind, row, r.accounts), r.options);
        return;
    }
    render::PaintChart(painter, rect, charts::BuildChart(data, *r.kind, r.accounts), r.options);
}

} // namespace

int RunChart(const Args& args)
{
    std::string kindName, file, out;
    bool force = false;
    int width = 1200, height = 800;
    Request request;
    std::optional<std::pair<int, int>> ages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "-o") {
            auto v = value();
            if (!v) return Usage();
            out = *v;
        } else if (a == "--force") {
            force = true;
        } else if (a == "--width" || a == "--height") {
            auto v = value();
            auto n = v ? WholeNumber(*v) : std::nullopt;
            if (!n || *n < 50 || *n > 10000) return Fail(a + " must be a whole number of pixels from 50 to 10000");
            (a == "--width" ? width : height) = *n;
        } else if (a == "--style") {
            auto v = value();
            if (v && *v == "line") request.options.style = charts::ChartStyle::Line;
            else if (v && *v == "bar") request.options.style = charts::ChartStyle::FlatBar;
            else if (v && *v == "bar3d") request.options.style = charts::ChartStyle::Bar3D;
            else return Fail("--style is line, bar or bar3d");
        } else if (a == "--legend") {
            auto v = value();
            if (v && *v == "before") request.options.legend = charts::LegendPlacement::Before;
            else if (v && *v == "after") request.options.legend = charts::LegendPlacement::After;
            else if (v && *v == "hidden") request.options.legend = charts::LegendPlacement::Hidden;
            else return Fail("--legend is before, after or hidden");
        } else if (a == "--ages") {
            auto v = value();
            ages = v ? Span(*v) : std::nullopt;
            if (!ages) return Fail("--ages takes two whole ages, as in 60-75");
        } else if (a == "--accounts") {
            auto v = value();
            auto span = v ? Span(*v) : std::nullopt;
            if (!span || span->first < 1 || span->second < span->first || span->second > 50)
                return Fail("--accounts takes two account numbers from 1 to 50, as in 1-10");
            request.accounts = {span->first - 1, std::min(span->second, span->first + 9) - 1};
        } else if (a == "--composition") {
            auto v = value();
            auto n = v ? WholeNumber(*v) : std::nullopt;
            if (!n) return Fail("--composition takes a whole age");
            request.compositionAge = *n;
        } else if (a == "--classic") {
            request.options.classicLook = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (kindName.empty()) {
            kindName = a;
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage();
        }
    }
    if (kindName.empty() || file.empty() || out.empty()) return Usage();
    if (kindName != "summary") {
        request.kind = charts::ChartKindFromName(kindName);
        if (!request.kind) return Fail("unknown chart " + kindName);
    }
    auto format = FormatOf(out);
    if (!format) return Fail("the output file must end in .png, .svg or .pdf");
    if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario scenario;
    NewScenario(scenario);
    if (auto m = LoadScenarioAnyFormat(scenario, file)) return Fail(m->caption + ": " + m->text);

    PrivateDir dir;
    if (!dir.ok()) return Fail("cannot create a temporary directory");
    RunOptions options;
    RunContext context;
    context.workDir = dir.path();
    context.keepJournal = false;
    RunResults results;
    RunProjection(scenario, options, context, results);
    if (results.failure) return Fail(results.failure->caption + ": " + results.failure->text);
    charts::ChartData data = charts::ChartDataFromRun(results, results.scenario);

    if (ages) {
        int first = ages->first - data.ageOfRow(0);
        int count = ages->second - ages->first + 1;
        if (data.rowCount() == 0 || first < 0 || count < 1 || first + count > data.rowCount())
            return Fail("--ages must lie within the projection's ages");
        request.options.firstSlot = first;
        request.options.slotCount = count;
    }
    if (request.compositionAge) {
        int row = *request.compositionAge - data.ageOfRow(0);
        if (row < 0 || row >= data.rowCount()) return Fail("--composition must be one of the projection's ages");
    }

    render::EnsureGuiApplication();
    // Drawn in memory and written whole, so a failing disk never leaves a partial picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (*format) {
    case Format::Png: {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            Paint(painter, QRectF(0, 0, width, height), data, request);
        }
        if (!image.save(&buffer, "PNG")) return Fail("cannot draw the chart");
        break;
    }
    case Format::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(QStringLiteral("Tallyvale chart"));
        QPainter painter;
        if (!painter.begin(&svg)) return Fail("cannot draw the chart");
        Paint(painter, QRectF(0, 0, width, height), data, request);
        painter.end();
        break;
    }
    case Format::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) return Fail("cannot draw the chart");
        Paint(painter, QRectF(0, 0, pdf.width(), pdf.height()), data, request);
        painter.end();
        break;
    }
    }
    buffer.close();
    if (!WriteOutput(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) return 1;
    return 0;
}

} // namespace tv::cli
