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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tv::cli {

namespace {

// Prints the message to standard error after the program's prefix and returns 1, so a failing step
// can end Chart with a single `return Fail(...)`.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\n", text.c_str());
    return 1;
}

enum class Format { Png, Svg, Pdf };

// Picks the picture's format from the output path's extension alone, lower-cased first:
// "Chart.PNG" gives Png. A path with no ending, or any other ending, gives nullopt, and Chart
// turns that into a usage error before any work is done.
std::optional<Format> FormatOf(const std::string& out)
{
    std::string ext = std::filesystem::path(out).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return Format::Png;
    if (ext == ".svg") return Format::Svg;
    if (ext == ".pdf") return Format::Pdf;
    return std::nullopt;
}

// Everything Paint needs besides the chart data. Chart fills it from the command line.
struct Request {
    std::optional<charts::ChartKind> kind; // nullopt: the summary
    charts::AccountSpan accounts;
    // An age of the projection, not a row index; Paint and Chart convert it by the first row's
    // age.
    std::optional<int> compositionAge;
    render::ChartPaintOptions options;
};

// Draws one request into rect on any paint device, so the PNG, SVG and PDF branches share it. The
// rect is filled white first, because a new QImage holds undefined pixels. With no kind it draws
// the summary. With a kind and a composition age it draws that age's pie. Otherwise it draws the
// chart over all rows, or over the --ages window set in options.
void Paint(QPainter& painter, const QRectF& rect, const charts::ChartData& data, const Request& r)
{
    painter.fillRect(rect, Qt::white);
    int row = 0;
    if (r.compositionAge) {
        // Ages map to rows by their offset from row 0: with row 0 at age 45, --composition 60
        // gives row 15. Chart has already refused an age outside the rows.
        row = *r.compositionAge - data.ageOfRow(0);
    }
    if (!r.kind) {
        render::SummaryView view;
        view.options = r.options;
        view.composition = r.compositionAge.has_value();
        // The summary marks the composition row when one is given, otherwise the first slot of the
        // options.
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

// Reads the options, rejects a bad output ending and an output OutputRefusal objects to, and loads
// the scenario. It then runs the projection in a private directory and checks the age options
// against the rows it produced. Only after all that does it paint into memory and write the bytes
// in one call.
int Chart(const Parsed& p)
{
    // The single declared form has the words KIND and FILE, so both indices exist once parsing has
    // passed.
    const std::string& kindName = p.words[0];
    const std::string& file = p.words[1];
    const std::string out = p.text("-o");
    const bool force = p.has("--force");
    const int width = static_cast<int>(p.number("--width").value_or(1200));
    const int height = static_cast<int>(p.number("--height").value_or(800));
    Request request;
    const std::string style = p.text("--style"), legend = p.text("--legend");
    // An absent --style or --legend leaves the painter options as they were built; the declaration
    // limits present values to these choices.
    if (style == "line") request.options.style = charts::ChartStyle::Line;
    else if (style == "bar") request.options.style = charts::ChartStyle::FlatBar;
    else if (style == "bar3d") request.options.style = charts::ChartStyle::Bar3D;
    if (legend == "before") request.options.legend = charts::LegendPlacement::Before;
    else if (legend == "after") request.options.legend = charts::LegendPlacement::After;
    else if (legend == "hidden") request.options.legend = charts::LegendPlacement::Hidden;
    std::optional<std::pair<int, int>> ages;
    // A range is used only when both ends were read; otherwise the whole projection is shown.
    if (const std::vector<double> span = p.numbers("--ages"); span.size() == 2)
        ages = std::make_pair(static_cast<int>(span[0]), static_cast<int>(span[1]));
    if (const std::vector<double> span = p.numbers("--accounts"); span.size() == 2) {
        // Account numbers count from 1 and the span from 0, and the last is capped at nine past
        // the first: --accounts 3-20 gives {2, 11}, ten accounts.
        const int first = static_cast<int>(span[0]), last = static_cast<int>(span[1]);
        // A chart shows ten accounts at most.
        request.accounts = {first - 1, std::min(last, first + 9) - 1};
    }
    if (auto age = p.number("--composition")) request.compositionAge = static_cast<int>(*age);
    request.options.classicLook = p.has("--classic");
    // "summary" is the one KIND without a chart kind; leaving kind empty makes Paint draw the
    // summary.
    if (kindName != "summary") request.kind = charts::ChartKindFromName(kindName);
    // The ending is checked before the scenario is loaded, so a wrong one is a usage error and
    // costs no projection run.
    auto format = FormatOf(out);
    if (!format) {
        std::fprintf(stderr, "tallyvale-cli: the output file must end in .png, .svg or .pdf\n");
        return UsageExit;
    }
    if (auto refusal = OutputRefusal(file, out, force)) return Fail(*refusal);

    Scenario scenario;
    NewScenario(scenario);
    if (auto m = LoadScenarioAnyFormat(scenario, file)) return Fail(m->caption + ": " + m->text);

    // The projection's working files go to a private directory made for this run, and no journal
    // is kept.
    PrivateDir dir;
    if (!dir.ok()) return Fail("cannot create a temporary directory");
    RunOptions options;
    RunContext context;
    context.workDir = dir.path();
    context.keepJournal = false;
    RunResults results;
    RunProjection(scenario, options, context, results);
    if (results.failure) return Fail(results.failure->caption + ": " + results.failure->text);
    // The chart data is built from the run's results together with the scenario those results
    // hold.
    charts::ChartData data = charts::ChartDataFromRun(results, results.scenario);

    if (ages) {
        // --ages becomes a window of rows: with row 0 at age 45, --ages 50-59 gives firstSlot 5
        // and slotCount 10. The window must fit wholly inside the rows, and an empty projection
        // refuses any window.
        int first = ages->first - data.ageOfRow(0);
        int count = ages->second - ages->first + 1;
        if (data.rowCount() == 0 || first < 0 || count < 1 || first + count > data.rowCount())
            return Fail("--ages must lie within the projection's ages");
        request.options.firstSlot = first;
        request.options.slotCount = count;
    }
    if (request.compositionAge) {
        // Checked here so an age outside the projection fails with a message instead of reaching
        // BuildComposition with a row out of range.
        int row = *request.compositionAge - data.ageOfRow(0);
        if (row < 0 || row >= data.rowCount()) return Fail("--composition must be one of the projection's ages");
    }

    // Set up only now, after every check that needs no drawing has passed.
    render::EnsureGuiApplication();
    // Drawn in memory and written whole, so a failing disk never leaves a partial picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (*format) {
    case Format::Png: {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        {
            // The inner block ends the painter, finishing its drawing, before image.save reads the
            // pixels.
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
        // The view box matches the pixel size, so Paint's coordinates map one to one onto the SVG.
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(QStringLiteral("Tallyvale chart"));
        QPainter painter;
        // begin fails when the generator cannot use its output device; nothing is written in that
        // case.
        if (!painter.begin(&svg)) return Fail("cannot draw the chart");
        Paint(painter, QRectF(0, 0, width, height), data, request);
        painter.end();
        break;
    }
    case Format::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        // At 96 dots per inch, a page in points is the pixel size times 72/96. So 1200 by 800
        // pixels gives a 900 by 600 point page, and the writer reports about 1200 by 800 device
        // units, laying the chart out as the PNG does.
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point));
        // Zero margins let the painted rect cover the whole page.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) return Fail("cannot draw the chart");
        // The writer's own device size is used rather than width and height, since the page size
        // in points may round.
        Paint(painter, QRectF(0, 0, pdf.width(), pdf.height()), data, request);
        painter.end();
        break;
    }
    }
    buffer.close();
    // The whole picture goes to WriteOutput in one call; when it returns false the command exits
    // with 1 without a message of its own.
    if (!WriteOutput(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) return 1;
    return 0;
}

} // namespace

// Builds the chart command's declaration once, as a function-local static, on the first call. Its
// help texts state the 1200 and 800 defaults that Chart applies through value_or.
const Command& ChartCommand()
{
    static const Command command{
        .name = "chart",
        .summary = "draw a chart of a projection",
        .forms = {{.words = {Word{.name = "KIND",
                                  .help = "the chart",
                                  .choices = {"networth", "incoming-outgoing", "incoming", "outgoing", "accounts",
                                              "groups", "summary"}},
                             ScenarioWord()},
                   .options = {OutputOption("OUT.png|svg|pdf", "the picture to write, its kind by its ending"),
                               ForceOption(),
                               {.name = "--width",
                                .value = Value::Number,
                                .placeholder = "W",
                                .rule = Field::ChartWidth,
                                .help = "the width in pixels (1200 without)"},
                               {.name = "--height",
                                .value = Value::Number,
                                .placeholder = "H",
                                .rule = Field::ChartHeight,
                                .help = "the height in pixels (800 without)"},
                               {.name = "--style",
                                .value = Value::Choice,
                                .choices = {"line", "bar", "bar3d"},
                                .help = "lines, flat bars or bars drawn in depth"},
                               {.name = "--legend",
                                .value = Value::Choice,
                                .choices = {"before", "after", "hidden"},
                                .help = "where the legend goes"},
                               {.name = "--ages",
                                .value = Value::Range,
                                .placeholder = "A-B",
                                .rule = Field::ChartAge,
                                .help = "the ages shown, within the projection's"},
                               {.name = "--accounts",
                                .value = Value::Range,
                                .placeholder = "FIRST-LAST",
                                .rule = Field::AccountNumber,
                                .help = "the accounts shown (ten at most)"},
                               {.name = "--composition",
                                .value = Value::Number,
                                .placeholder = "AGE",
                                .rule = Field::ChartAge,
                                .help = "the pie of one age of the projection"},
                               {.name = "--classic",
                                .help = "the classic chart scaling (ten steps from the leading digit) and colours"}},
                   .required = {"-o"}}},
        .run = Chart};
    // The same object is returned on every call, so AllCommands can keep its address.
    return command;
}

} // namespace tv::cli
