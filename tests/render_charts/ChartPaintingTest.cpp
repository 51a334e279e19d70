/*
 * Checks the chart painters in two ways. First, six pictures are painted from a small scenario
 * read from a plot file and compared pixel by pixel with stored PNG references. Second, synthetic
 * projections of awkward shape and size are painted at three sizes onto an image filled with a
 * marker colour, to prove that nothing lands outside the target rectangle. SmallScenario feeds the
 * first test and Years builds the data for the second. Blank and DifferentShare make and compare
 * the images for both.
 */
#include "charts/ChartKinds.h"
#include "charts/PlotFile.h"
#include "render/ChartPainter.h"
#include "render/SummaryPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tv;
using namespace tv::charts;

namespace {

const std::filesystem::path kData = std::filesystem::path(TV_TEST_DATA) / "charts";

// Six years with a dip below zero: the small scenario of the reference pictures.
ChartData SmallScenario()
{
    // A missing file or a reported problem fails this check. When no file was read, an empty
    // ChartData is returned, so the painting below still has something to work on.
    PlotFileRead read = ReadPlotFile(kData / "six-years.bwp");
    EXPECT_TRUE(read.file && !read.problem);
    return read.file ? read.file->data : ChartData{};
}

QImage Blank(int w, int h, QColor colour = Qt::white)
{
    // ARGB32 is the same format the loaded reference is converted to before the two are compared.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Share of pixels whose colour differs by more than a quarter of the range in some channel.
double DifferentShare(const QImage& a, const QImage& b)
{
    // Images of different size count as wholly different (share 1.0), which is always above the
    // 0.03 limit.
    if (a.size() != b.size()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // 64 is a quarter of the 0 to 255 channel range, and alpha is not compared. For
            // example, red 200 against red 130 differs by 70, so that pixel is counted.
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 || std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    }
    // For 640 by 420 there are 268800 pixels, so staying below 0.03 allows at most 8063 differing
    // pixels.
    return static_cast<double>(differing) / (a.width() * a.height());
}

// When kind is Composition, the summary painter is used whatever the style. When pie is set, the
// kind's composition goes to PaintPie instead of a chart.
struct Picture {
    const char* name;
    ChartKind kind;
    ChartStyle style;
    LegendPlacement legend;
    bool pie;
};

} // namespace

// Each picture is compared with its reviewed reference; a few percent of pixels may differ (text
// antialiasing, font hinting), a wrong series, colour, scale or layout changes far more. Set
// TV_UPDATE_REFERENCES=1 to write new references after a deliberate change, and review them.
TEST(ChartPainting, MatchesReviewedReferences)
{
    ChartData data = SmallScenario();
    const Picture pictures[] = {
        {"networth-line", ChartKind::NetWorth, ChartStyle::Line, LegendPlacement::Before, false},
        {"incoming-bar", ChartKind::Incoming, ChartStyle::FlatBar, LegendPlacement::After, false},
        {"outgoing-bar3d", ChartKind::Outgoing, ChartStyle::Bar3D, LegendPlacement::Hidden, false},
        {"incoming-pie", ChartKind::Incoming, ChartStyle::Line, LegendPlacement::Before, true},
        {"summary", ChartKind::Composition, ChartStyle::Line, LegendPlacement::Before, false},
        {"networth-round", ChartKind::NetWorth, ChartStyle::Line, LegendPlacement::Before, false},
    };
    // Only the variable's presence is tested, so any value, even an empty one, turns on update
    // mode.
    bool update = std::getenv("TV_UPDATE_REFERENCES") != nullptr;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        QImage image = Blank(640, 420);
        {
            QPainter painter(&image);
            render::ChartPaintOptions o;
            o.style = p.style;
            o.legend = p.legend;
            // The first pictures show the classic look; the last the default round steps and colours.
            o.classicLook = std::string(p.name) != "networth-round";
            QRectF r(0, 0, 640, 420);
            if (p.kind == ChartKind::Composition) {
                render::SummaryView view;
                // The summary is painted with row 2 selected.
                view.selectedRow = 2;
                view.options = o;
                render::PaintSummary(painter, r, data, view);
            } else if (p.pie) {
                render::PaintPie(painter, r, BuildComposition(data, p.kind, 2), o);
            } else {
                render::PaintChart(painter, r, BuildChart(data, p.kind), o);
            }
        }
        std::filesystem::path reference = kData / (std::string(p.name) + ".png");
        if (update) {
            // In update mode the picture overwrites its reference, and continue skips the
            // comparison for it.
            ASSERT_TRUE(image.save(QString::fromStdString(reference.string())));
            continue;
        }
        QImage expected(QString::fromStdString(reference.string()));
        ASSERT_FALSE(expected.isNull()) << reference;
        // The reference is converted to the painted image's format before counting differing
        // pixels.
        EXPECT_LT(DifferentShare(image, expected.convertToFormat(QImage::Format_ARGB32)), 0.03);
    }
}

namespace {

// Builds count rows from age 20, with sine-shaped values in every column after the age. When
// negative is false, each value is offset by +scale so it stays at or above zero for a positive
// scale. Even columns also swing at half height. For example, with scale 1000 at row 0, column 1
// gives 1000 times sin(1) plus 1000, which is about 1841.5.
ChartData Years(int count, int accounts, float scale, bool negative)
{
    ChartData d;
    for (int r = 0; r < count; ++r) {
        YearRow row{};
        row[ColAge] = static_cast<float>(20 + r);
        for (int c = 1; c < YearRowSize; ++c)
            row[c] = scale * std::sin(static_cast<float>(r + c)) * (negative || c % 2 ? 1.0f : 0.5f) + (negative ? 0 : scale);
        d.rows.push_back(row);
        std::vector<float> b;
        // Account a in row r has balance scale times (a + r). For example, scale 1000, a 1 and r 2
        // give 3000.
        for (int a = 0; a < accounts; ++a) b.push_back(scale * static_cast<float>(a + r));
        d.balances.push_back(b);
    }
    for (int a = 0; a < accounts; ++a) {
        d.accountNames.push_back("Account with a long name " + std::to_string(a));
        // Group numbers cycle from 0 to 9, matching the ten group names set below.
        d.accountGroups.push_back(a % 10);
    }
    for (int g = 0; g < 10; ++g) d.groupNames[g] = "Group " + std::to_string(g);
    d.startAge = 20;
    // The end age is the last row's age, for example 49 for 30 rows.
    d.endAge = static_cast<float>(20 + count - 1);
    return d;
}

} // namespace

// Awkward projections draw inside their rectangle and never leave it, whatever their size.
TEST(ChartPainting, AwkwardProjectionsStayInTheirRectangle)
{
    // plotted is whether the final net worth chart should report valid geometry. It is checked
    // only at the two larger sizes.
    struct Case {
        const char* name;
        ChartData data;
        bool plotted;
    } cases[] = {
        {"empty projection", ChartData{}, false},
        {"one year", Years(1, 2, 1000, false), true},
        {"100 years and 50 accounts", Years(100, 50, 1e6f, false), true},
        {"huge values", Years(30, 3, 1e29f, false), true},
        {"negative values", Years(30, 3, -5e7f, true), true},
        {"float limits", [] { ChartData d = Years(3, 1, 1, false); d.rows[1][ColNetWorth] = 3.4e38f; d.rows[2][ColNetWorth] = -3.4e38f; d.rows[0][ColInvestment] = NAN; return d; }(), true},
    };
    // Any pixel outside the rectangle that no longer has this colour was drawn by a painter.
    const QColor marker(1, 2, 3);
    for (const Case& c : cases) {
        for (QSize size : {QSize(1200, 800), QSize(300, 200), QSize(60, 40)}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size.width() << "x" << size.height());
            // A 20-pixel marker border surrounds the rectangle on every side, and the rectangle
            // itself is filled white.
            QImage image = Blank(size.width() + 40, size.height() + 40, marker);
            QRectF r(20, 20, size.width(), size.height());
            ChartGeometry g;
            {
                QPainter painter(&image);
                painter.fillRect(r, Qt::white);
                // Every kind and style is painted over the same rectangle. Each call overwrites g,
                // so only the last call's geometry is checked.
                for (ChartKind kind : {ChartKind::NetWorth, ChartKind::Accounts, ChartKind::Groups}) {
                    for (ChartStyle style : {ChartStyle::Line, ChartStyle::FlatBar, ChartStyle::Bar3D}) {
                        render::ChartPaintOptions o;
                        o.style = style;
                        g = render::PaintChart(painter, r, BuildChart(c.data, kind, {0, 9}), o);
                    }
                }
                render::PaintPie(painter, r, BuildComposition(c.data, ChartKind::NetWorth, 0));
                render::SummaryView view;
                render::PaintSummary(painter, r, c.data, view);
                // This last call, with default options, supplies the geometry checked below.
                g = render::PaintChart(painter, r, BuildChart(c.data, ChartKind::NetWorth));
            }
            // At 60 by 40 the chart's validity is not checked.
            if (size.width() >= 300) {
                EXPECT_EQ(g.valid, c.plotted);
            }
            if (g.valid) {
                EXPECT_GE(g.plotLeft, r.left());
                // The plot's slots must end by the rectangle's right edge, with half a pixel of
                // tolerance.
                EXPECT_LE(g.plotLeft + g.slotWidth * g.slotCount, r.right() + 0.5);
                EXPECT_TRUE(std::isfinite(g.range) && g.range > 0);
            }
            bool outsideUntouched = true;
            // Each pixel is judged by its centre (x + 0.5, y + 0.5). The inner break and the outer
            // loop condition together stop at the first stray pixel.
            for (int y = 0; y < image.height() && outsideUntouched; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!r.contains(QPointF(x + 0.5, y + 0.5)) && image.pixelColor(x, y) != marker) {
                        outsideUntouched = false;
                        break;
                    }
            EXPECT_TRUE(outsideUntouched);
        }
    }
}
