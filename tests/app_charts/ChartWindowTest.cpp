#include "app/ShellFixture.h"
#include "../app_couple_walk/UserSteps.h"
#include "../app_printing/PdfText.h"
#include "CliRun.h"

#include "app/CommandIds.h"
#include "app/charts/ChartPage.h"
#include "app/charts/ChartSession.h"
#include "charts/AxisScale.h"
#include "charts/Pie.h"
#include "charts/ChartReadout.h"
#include "platform/Printing.h"
#include "render/ChartPainter.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>

#include <cstring>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tv::test {
namespace {

using charts::ChartKind;
using charts::ChartStyle;

class ChartWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start({QString::fromStdString(Example("couple").string())});
        window->resize(1280, 900);
        window->show();
        QCoreApplication::processEvents();
    }

    app::ChartPage* Show(int folder)
    {
        window->FolderRefresh(folder);
        auto* page = qobject_cast<app::ChartPage*>(window->currentPage());
        EXPECT_NE(page, nullptr) << "folder " << folder;
        if (page) page->repaint();
        return page;
    }

    charts::ChartState& Chart() { return app::ChartSessionOf(*state).chart; }

    static void Mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        if (type == QEvent::MouseMove) buttons = Qt::NoButton;
        QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, mods);
        QApplication::sendEvent(w, &e);
    }
    static void Key(QWidget* w, int key, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
    // Just right of the year of slot `slot` (a line chart draws the year at its slot's left edge),
    // at the height of `value`.
    static QPointF At(const charts::ChartGeometry& g, int slot, float value)
    {
        return {g.plotLeft + (slot + 0.25) * g.slotWidth,
                g.plotBottom - (value - g.axisMinimum) / g.range * g.plotHeight};
    }
};

TEST_F(ChartWindow, ValueTipWhileTheButtonIsHeld)
{
    // The couple borrows $3,000,000 at 10 % over 30 years into their first account at 60: what they
    // pay in interest (about $300,000 in the first year alone) is far more than their savings
    // earn, so their net worth falls below zero and the value axis reaches below zero with it.
    Scenario& s = state->scenario;
    ASSERT_GT(s.accounts.count, 0);
    ScenarioEvent& loan = s.events[static_cast<std::size_t>(s.eventCount++)];
    loan = ScenarioEvent{};
    loan.kind = EventLoan;
    SetText(loan.description, "Large loan");
    loan.startAge = 60;
    loan.endAge = 90;
    loan.amount = 3000000;
    loan.rate = 10;
    loan.years = 30;
    loan.account = s.account(0).id;
    loan.paymentAccount = NoAccount;
    state->MarkEdited();

    app::ChartPage* page = Show(app::NetWorthFolder);
    ASSERT_NE(page, nullptr);
    const charts::ChartGeometry& g = page->chartGeometry();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.slotCount, 36) << "ages 60 to 95";
    ASSERT_LT(g.axisMinimum, 0.0f) << "the loan takes the net worth below zero";
    ASSERT_GT(g.axisMinimum + g.range, 0.0f) << "the couple starts with savings";

    // Just under the top of the axis the tip reads a positive amount.
    QPointF p = At(g, 5, 0);
    p.setY(g.plotBottom - g.plotHeight + 1);
    Mouse(page, QEvent::MouseMove, p, Qt::NoButton);
    EXPECT_EQ(page->cursor().shape(), Qt::CrossCursor);
    Mouse(page, QEvent::MouseButtonPress, p, Qt::LeftButton);
    ASSERT_EQ(page->tip().size(), 1);
    EXPECT_TRUE(page->tip()[0].startsWith(QLatin1String("$"))) << page->tip()[0].toStdString();
    EXPECT_EQ(Chart().selectedRow, 5);
    Mouse(page, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    EXPECT_TRUE(page->tip().isEmpty());

    // Below zero the tip reads "-$".
    QPointF low(p.x(), g.plotBottom - 1);
    Mouse(page, QEvent::MouseMove, low, Qt::NoButton);
    Mouse(page, QEvent::MouseButtonPress, low, Qt::RightButton);
    ASSERT_EQ(page->tip().size(), 1);
    EXPECT_TRUE(page->tip()[0].startsWith(QLatin1String("-$"))) << page->tip()[0].toStdString();
    Mouse(page, QEvent::MouseButtonRelease, low, Qt::RightButton);

    Mouse(page, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton);
    EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartWindow, ZoomWithShiftKeptAcrossChartFoldersDroppedByResults)
{
    app::ChartPage* page = Show(app::NetWorthFolder);
    ASSERT_NE(page, nullptr);
    charts::ChartGeometry g = page->chartGeometry();
    // One mark at age 70 (slot 10 from 60), then apply: ages 60 to 70.
    QPointF mark = At(g, 10, g.axisMinimum + g.range * 0.6f);
    Mouse(page, QEvent::MouseMove, mark, Qt::NoButton);
    Mouse(page, QEvent::MouseButtonPress, mark, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(page, QEvent::MouseButtonRelease, mark, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Chart().zoomStart, 70);
    Mouse(page, QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(Chart().zoomed);
    page->repaint();
    EXPECT_EQ(page->chartGeometry().slotCount, 11);
    // The axis now tops out near the value where the mark was set.
    float top = page->chartGeometry().axisMinimum + page->chartGeometry().range;
    EXPECT_LT(top, g.axisMinimum + g.range);

    page = Show(app::OutgoingFolder);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->chartGeometry().slotCount, 11) << "the next chart shows the same ages";
    window->FolderRefresh(app::ResultsFolder);
    page = Show(app::OutgoingFolder);
    ASSERT_NE(page, nullptr);
    // Ages 60 to 94: the outgoing chart ends at the last projected year.
    EXPECT_EQ(page->chartGeometry().slotCount, 35) << "the results folder removed the zoom";
}

TEST_F(ChartWindow, CompositionByDoubleClickAndBackStylesAndLegendKeys)
{
    app::ChartPage* page = Show(app::IncomingFolder);
    ASSERT_NE(page, nullptr);
    QPointF p = At(page->chartGeometry(), 3, page->chartGeometry().axisMinimum + page->chartGeometry().range / 3);
    Mouse(page, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    EXPECT_EQ(Chart().kind, ChartKind::Composition);
    EXPECT_EQ(Chart().previousKind, ChartKind::Incoming);
    EXPECT_EQ(Chart().selectedRow, 3);
    page->repaint();
    const charts::PieGeometry& pie = page->pieGeometry();
    ASSERT_TRUE(pie.valid);

    // A press on the first slice names the part and its money value: slice 1 starts at three
    // o'clock, so a point just below the centre's right is in it unless it is empty.
    charts::PieDescription parts = charts::PieDescription{};
    (void)parts;
    QPointF onSlice(pie.centreX + pie.radius / 2, pie.centreY + 1);
    Mouse(page, QEvent::MouseMove, onSlice, Qt::NoButton);
    Mouse(page, QEvent::MouseButtonPress, onSlice, Qt::LeftButton);
    ASSERT_EQ(page->tip().size(), 2);
    EXPECT_TRUE(page->tip()[1].startsWith(QLatin1String("$")));
    const QStringList incomingParts = {"Deposits", "Taxable Income", "Non Taxable Income", "Loans", "Assets", "Equity"};
    EXPECT_TRUE(incomingParts.contains(page->tip()[0])) << page->tip()[0].toStdString();
    Mouse(page, QEvent::MouseButtonRelease, onSlice, Qt::LeftButton);

    Mouse(page, QEvent::MouseButtonDblClick, onSlice, Qt::LeftButton);
    EXPECT_EQ(Chart().kind, ChartKind::Incoming);

    Mouse(page, QEvent::MouseButtonDblClick, p, Qt::RightButton);
    Mouse(page, QEvent::MouseButtonRelease, p, Qt::RightButton);
    EXPECT_EQ(Chart().style, ChartStyle::FlatBar);
    Mouse(page, QEvent::MouseButtonDblClick, p, Qt::RightButton);
    EXPECT_EQ(Chart().style, ChartStyle::Bar3D);
    Mouse(page, QEvent::MouseButtonRelease, p, Qt::RightButton);
    // No tips in the three-dimensional bars.
    Mouse(page, QEvent::MouseButtonPress, p, Qt::LeftButton);
    EXPECT_TRUE(page->tip().isEmpty());
    Mouse(page, QEvent::MouseButtonRelease, p, Qt::LeftButton);

    Key(page, Qt::Key_L, QStringLiteral("L"));
    EXPECT_EQ(Chart().legend(), charts::LegendPlacement::After);
    Key(page, Qt::Key_N, QStringLiteral("n"));
    EXPECT_EQ(Chart().legend(), charts::LegendPlacement::Hidden);
}

TEST_F(ChartWindow, SummaryArrowKeysWalkTheYearsAndQuadrants)
{
    Show(app::NetWorthFolder);
    window->FolderRefresh(app::SummaryFolder);
    auto* page = qobject_cast<app::ChartPage*>(window->currentPage());
    ASSERT_NE(page, nullptr);
    page->repaint();
    const render::SummaryGeometry& g = page->summaryGeometry();
    const charts::ChartGeometry& q1 = g.charts[0];
    ASSERT_TRUE(q1.valid);
    QPointF p = At(q1, 34, q1.axisMinimum + q1.range / 2);
    Mouse(page, QEvent::MouseMove, p, Qt::NoButton);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 1);
    Key(page, Qt::Key_Right);
    EXPECT_EQ(Chart().selectedRow, 35);
    Key(page, Qt::Key_Right);
    EXPECT_EQ(Chart().selectedRow, 35) << "the last year stays";
    // The pointer stands on the year it moved to.
    EXPECT_NEAR(page->pointer().x(), charts::SlotYearX(q1, 35), 0.01);
    // The incoming chart ends at the last projected year (94, its slot 34): down from the
    // closing year the pointer and the selected year move to that slot.
    const charts::ChartGeometry& q2 = g.charts[1];
    ASSERT_TRUE(q2.valid);
    EXPECT_EQ(q2.slotCount, 35) << "ages 60 to 94";
    Key(page, Qt::Key_Down);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 2);
    EXPECT_EQ(Chart().selectedRow, 34);
    EXPECT_NEAR(page->pointer().x(), charts::SlotYearX(q2, 34), 0.01);
    Key(page, Qt::Key_Up);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 1);
    Key(page, Qt::Key_Up);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 3);
}

TEST_F(ChartWindow, PrintCurrentGraphToPdf)
{
    for (int folder : {int(app::NetWorthFolder), int(app::SummaryFolder)}) {
        SCOPED_TRACE(folder);
        if (folder == app::SummaryFolder) Show(app::NetWorthFolder);
        window->FolderRefresh(folder);
        std::filesystem::path pdf = dir / ("graph" + std::to_string(folder) + ".pdf");
        std::string document;
        platform::SetPrintDialogHook([&](const platform::PrintJob& job) {
            document = job.documentName;
            platform::PrintChoice choice;
            choice.target = platform::PrintTarget::PdfFile;
            choice.pdfFile = pdf;
            return std::optional<platform::PrintChoice>(choice);
        });
        window->DispatchCommand(folder == app::SummaryFolder ? app::cmd::PrintGraphSummary : app::cmd::PrintGraph);
        platform::SetPrintDialogHook({});
        EXPECT_EQ(document, folder == app::SummaryFolder ? "Summary Graphs - couple" : "Net Worth Graph - couple");
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_GT(std::filesystem::file_size(pdf), 2000u);
        EXPECT_FALSE(state->Printing);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ChartWindow, HoverReadsOutEverySeriesAtTheNearestYear)
{
    app::ChartPage* page = Show(app::NetWorthFolder);
    ASSERT_NE(page, nullptr);
    const charts::ChartGeometry g = page->chartGeometry();
    ASSERT_TRUE(g.valid);
    const YearRow& at70 = state->LastRun->yearTable[10]; // the couple starts at 60
    ASSERT_EQ(at70[ColAge], 70.0f);

    // Two pixels left of the grid line of 70 (the year's point): the nearest year is 70, not 69.
    Mouse(page, QEvent::MouseMove, QPointF(g.plotLeft + 10 * g.slotWidth - 2, g.plotBottom - g.plotHeight / 2),
          Qt::NoButton);
    const charts::ChartReadout& r = page->readout();
    ASSERT_EQ(r.slot, 10);
    EXPECT_EQ(r.title, "Age 70");
    // Every series of the chart with its value that year, to the cent, in legend order.
    const std::pair<const char*, int> series[] = {{"Net Worth", ColNetWorth},
                                                  {"Investment Accounts", ColInvestment},
                                                  {"Tax-free Accounts", ColTaxFree},
                                                  {"Retirement Accounts", ColRetirement},
                                                  {"Asset Accounts", ColAsset},
                                                  {"Equity", ColEquity}};
    ASSERT_EQ(r.lines.size(), std::size(series) + 1) << "and the liabilities";
    // Each in the colour its line is drawn in (tax-free: dark gold, not the classic yellow).
    EXPECT_EQ(r.lines[2].colour, (charts::Rgb{150, 120, 0}));
    // Net worth is read out as its parts less what is owed, to the cent, as the Summary's panel
    // shows it: the figures of the readout add up.
    // Cents rounded half to even, as printf rounds the amounts everywhere else.
    auto toCents = [](float v) { return static_cast<long long>(std::nearbyint(static_cast<double>(v) * 100.0)); };
    const long long owed = toCents(state->LastRun->liabilitiesByAge[70]);
    ASSERT_GT(owed, 0) << "the couple's mortgage";
    const long long parts = toCents(at70[ColInvestment]) + toCents(at70[ColTaxFree]) + toCents(at70[ColRetirement]) +
                            toCents(at70[ColAsset]) + toCents(at70[ColEquity]);
    for (std::size_t i = 0; i < std::size(series); ++i) {
        char cents[64];
        std::snprintf(cents, sizeof cents, "%.2f", i == 0 ? static_cast<double>(parts - owed) / 100.0
                                                          : static_cast<double>(toCents(at70[series[i].second])) / 100.0);
        std::string money = "$";
        std::string whole(cents, std::strchr(cents, '.'));
        for (std::size_t k = 0; k < whole.size(); ++k) {
            if (k > 0 && (whole.size() - k) % 3 == 0) money += ',';
            money += whole[k];
        }
        money += std::strchr(cents, '.');
        EXPECT_EQ(r.lines[i].text, std::string(series[i].first) + ": " + money);
    }
    EXPECT_EQ(r.lines.back().name, "Liabilities");
    EXPECT_EQ(r.lines.back().text.rfind("Liabilities: -$", 0), 0u) << r.lines.back().text;
    // The crosshair and its box are drawn over the plot.
    QImage shot = page->grab().toImage();
    EXPECT_NE(shot.pixelColor(static_cast<int>(charts::SlotYearX(g, 10) + 2 * page->fontMetrics().horizontalAdvance(' ') + 4),
                              static_cast<int>(g.plotBottom - g.plotHeight / 2)),
              QColor(Qt::white));

    // A press there takes the same year; so does a double click for the composition.
    QPointF onLine(g.plotLeft + 10 * g.slotWidth - 1, g.plotBottom - g.plotHeight / 3);
    Mouse(page, QEvent::MouseButtonPress, onLine, Qt::LeftButton);
    EXPECT_EQ(Chart().selectedRow, 10);
    Mouse(page, QEvent::MouseButtonRelease, onLine, Qt::LeftButton);
    Mouse(page, QEvent::MouseButtonDblClick, onLine, Qt::LeftButton);
    ASSERT_EQ(Chart().kind, ChartKind::Composition);
    EXPECT_EQ(charts::BuildComposition(charts::ChartDataFromRun(*state->LastRun, state->LastRun->scenario),
                                       Chart().previousKind, Chart().selectedRow).title,
              "Age 70");
    Mouse(page, QEvent::MouseButtonDblClick, onLine, Qt::LeftButton);

    // Off the plot nothing is read out.
    Mouse(page, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton);
    EXPECT_EQ(page->readout().slot, -1);
}

// "$1,234.56" / "-$1,234.56" of whole cents, written out here digit by digit.
std::string Dollars(long long cents)
{
    const bool negative = cents < 0;
    const long long whole = (negative ? -cents : cents) / 100;
    const long long rest = (negative ? -cents : cents) % 100;
    std::string digits = std::to_string(whole), grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
        grouped += digits[k];
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02lld", rest);
    return (negative ? "-$" : "$") + grouped + tail;
}

// The couple owe on their home: the net worth pie lists what is owed by its amount (a pie cannot
// draw it), the slices' sum, and a total that is the net worth - the same on screen, on paper and
// from the command line.
TEST_F(ChartWindow, NetWorthPieListsWhatIsOwedAndTotalsTheNetWorth)
{
    app::ChartPage* page = Show(app::NetWorthFolder);
    ASSERT_NE(page, nullptr);
    const charts::ChartGeometry g = page->chartGeometry();
    const YearRow& at72 = state->LastRun->yearTable[12];
    ASSERT_EQ(at72[ColAge], 72.0f);
    auto toCents = [](float v) { return static_cast<long long>(std::nearbyint(static_cast<double>(v) * 100.0)); };
    const long long owed = toCents(state->LastRun->liabilitiesByAge[72]);
    ASSERT_GT(owed, 0) << "the couple's mortgage";
    const long long parts = toCents(at72[ColInvestment]) + toCents(at72[ColTaxFree]) + toCents(at72[ColRetirement]) +
                            toCents(at72[ColAsset]) + toCents(at72[ColEquity]);
    const std::vector<std::string> expected = {"Liabilities", Dollars(-owed), "Slices = " + Dollars(parts),
                                               "Total = " + Dollars(parts - owed)};

    QPointF onYear(g.plotLeft + 12 * g.slotWidth + 1, g.plotBottom - g.plotHeight / 3);
    Mouse(page, QEvent::MouseButtonDblClick, onYear, Qt::LeftButton);
    ASSERT_EQ(Chart().kind, ChartKind::Composition);
    ASSERT_EQ(Chart().selectedRow, 12);
    page->repaint();
    auto expectAll = [&](const std::string& text, const char* where) {
        for (const std::string& e : expected)
            EXPECT_NE(text.find(e), std::string::npos) << where << ": no \"" << e << "\" in\n" << text;
        EXPECT_EQ(text.find("-$0.00"), std::string::npos) << where;
    };

    // On screen: what the page paints, caught in a PDF.
    const std::filesystem::path screen = dir / "screen.pdf";
    {
        QPdfWriter writer(QString::fromStdString(screen.string()));
        QPainter painter(&writer);
        page->render(&painter);
    }
    const auto screenPages = test::PdfPages(screen);
    ASSERT_FALSE(screenPages.empty());
    expectAll(screenPages[0], "screen");

    // Holding the button on the liabilities line reads its amount.
    const charts::PieGeometry& pie = page->pieGeometry();
    ASSERT_TRUE(pie.valid);
    QPointF onLine(pie.legendLeft + 10, pie.legendTop + 5.5 * pie.lineHeight);
    Mouse(page, QEvent::MouseMove, onLine, Qt::NoButton);
    Mouse(page, QEvent::MouseButtonPress, onLine, Qt::LeftButton);
    EXPECT_EQ(page->tip(), QStringList{QString::fromStdString(Dollars(-owed))});
    Mouse(page, QEvent::MouseButtonRelease, onLine, Qt::LeftButton);

    // Graphs > Print Current Graph.
    const std::filesystem::path printed = dir / "pie.pdf";
    platform::SetPrintDialogHook([&](const platform::PrintJob&) {
        platform::PrintChoice choice;
        choice.target = platform::PrintTarget::PdfFile;
        choice.pdfFile = printed;
        return std::optional<platform::PrintChoice>(choice);
    });
    window->DispatchCommand(app::cmd::PrintGraph);
    platform::SetPrintDialogHook({});
    const auto printedPages = test::PdfPages(printed);
    ASSERT_FALSE(printedPages.empty());
    expectAll(printedPages[0], "printed");

    // tallyvale-cli chart --composition.
    const std::filesystem::path cliPdf = dir / "cli.pdf";
    const test::CliRun run = test::RunCli("chart networth " + test::Quoted(Example("couple").string()) + " -o " +
                                          test::Quoted(cliPdf.string()) + " --composition 72");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto cliPages = test::PdfPages(cliPdf);
    ASSERT_FALSE(cliPages.empty());
    expectAll(cliPages[0], "command line");
}

// Cents of a readout line "Name: $1,234.56" / "Name: -$1,234.56", read digit by digit.
long long ReadoutCents(const std::string& line)
{
    const std::size_t dollar = line.rfind('$');
    long long cents = 0;
    for (std::size_t i = dollar + 1; i < line.size(); ++i)
        if (line[i] >= '0' && line[i] <= '9') cents = cents * 10 + (line[i] - '0');
    return dollar > 0 && line[dollar - 1] == '-' ? -cents : cents;
}

// Every year of the incoming and outgoing charts reads out a total that is its parts as read out,
// to the cent, and is the run's parts added up in whole cents.
TEST_F(ChartWindow, FlowReadoutsAddUpEveryYear)
{
    auto toCents = [](float v) { return static_cast<long long>(std::nearbyint(static_cast<double>(v) * 100.0)); };
    const std::pair<int, std::vector<int>> folders[] = {
        {app::IncomingFolder, {ColDeposits, ColTaxableIncome, ColNonTaxableIncome, ColLoans, ColAppreciation, ColAssetSales}},
        {app::OutgoingFolder, {ColWithdrawals, ColInterestPaid, ColDepreciation, ColTaxes, ColPenalties}},
    };
    for (const auto& [folder, columns] : folders) {
        SCOPED_TRACE(folder);
        app::ChartPage* page = Show(folder);
        ASSERT_NE(page, nullptr);
        const charts::ChartGeometry g = page->chartGeometry();
        ASSERT_EQ(g.slotCount, 35);
        for (int slot = 0; slot < g.slotCount; ++slot) {
            Mouse(page, QEvent::MouseMove, QPointF(charts::SlotYearX(g, slot) + 1, g.plotBottom - g.plotHeight / 2),
                  Qt::NoButton);
            const charts::ChartReadout& r = page->readout();
            ASSERT_EQ(r.slot, slot);
            ASSERT_EQ(r.lines.size(), columns.size() + 1);
            long long shown = 0, run = 0;
            for (std::size_t i = 1; i < r.lines.size(); ++i) shown += ReadoutCents(r.lines[i].text);
            for (int c : columns) run += toCents(state->LastRun->yearTable[static_cast<std::size_t>(slot)][static_cast<std::size_t>(c)]);
            EXPECT_EQ(ReadoutCents(r.lines[0].text), shown) << "age " << 60 + slot << ": " << r.lines[0].text;
            EXPECT_EQ(shown, run) << "age " << 60 + slot;
        }
    }
}

TEST_F(ChartWindow, ZoomMarksTakeTheNearestYear)
{
    app::ChartPage* page = Show(app::NetWorthFolder);
    ASSERT_NE(page, nullptr);
    const charts::ChartGeometry g = page->chartGeometry();
    // Marks a pixel either side of the grid lines of 65 and 75.
    const QPointF first(g.plotLeft + 5 * g.slotWidth + 1, g.plotBottom - g.plotHeight / 2);
    const QPointF second(g.plotLeft + 15 * g.slotWidth - 1, g.plotBottom - g.plotHeight / 2);
    for (QPointF p : {first, second}) {
        Mouse(page, QEvent::MouseMove, p, Qt::NoButton);
        Mouse(page, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::ShiftModifier);
        Mouse(page, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::ShiftModifier);
    }
    EXPECT_EQ(Chart().zoomStart, 65);
    EXPECT_EQ(Chart().zoomEnd, 75);
    Mouse(page, QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::ShiftModifier);
    ASSERT_TRUE(Chart().zoomed);
    page->repaint();
    EXPECT_EQ(page->chartGeometry().slotCount, 11) << "ages 65 to 75";
    EXPECT_EQ(Chart().firstRow, 5);
}

TEST_F(ChartWindow, SummaryKeysMoveBetweenChartsAndMarkTheYear)
{
    Show(app::NetWorthFolder);
    // Chosen as a person does: the Summary's folder button.
    auto* button = window->findChild<QToolButton*>(QStringLiteral("folderTab0"));
    ASSERT_NE(button, nullptr);
    button->setFocus();
    button->click();
    QCoreApplication::processEvents();
    auto* page = qobject_cast<app::ChartPage*>(window->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(window->currentFolder(), app::SummaryFolder);
    page->repaint();
    // The charts have the keyboard, wherever the pointer is.
    EXPECT_TRUE(page->hasFocus());
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : page;
    const charts::ChartGeometry q1 = page->summaryGeometry().charts[0];
    ASSERT_TRUE(q1.valid);
    const int before = Chart().selectedRow;

    // The marker: a line of its own colour up the plot at the year (a ring of the readout may
    // cover a little of it).
    auto markerAt = [&](const charts::ChartGeometry& g, int row) {
        const QImage shot = page->grab().toImage();
        const int x = static_cast<int>(std::floor(charts::SlotYearX(g, row)));
        int hits = 0;
        for (double h : {0.2, 0.4, 0.6, 0.8, 0.95})
            if (shot.pixelColor(x, static_cast<int>(g.plotBottom - g.plotHeight * h)) == render::YearMarkerColour()) ++hits;
        return hits >= 3;
    };
    EXPECT_TRUE(markerAt(q1, before));

    Key(keys, Qt::Key_Right);
    EXPECT_EQ(window->currentFolder(), app::SummaryFolder) << "the arrow keys stay in the Summary";
    EXPECT_EQ(Chart().selectedRow, before + 1);
    page->repaint();
    EXPECT_TRUE(markerAt(q1, before + 1));
    EXPECT_FALSE(markerAt(q1, before));
    EXPECT_EQ(page->readout().title, "Age " + std::to_string(60 + before + 1));

    Key(keys, Qt::Key_Down);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 2);
    EXPECT_EQ(Chart().selectedRow, before + 1);
    EXPECT_EQ(page->readoutQuadrant(), 2);
    Key(keys, Qt::Key_Down);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 3);
    Key(keys, Qt::Key_Left);
    EXPECT_EQ(Chart().selectedRow, before);
    page->repaint();
    EXPECT_TRUE(markerAt(page->summaryGeometry().charts[2], before));
    Key(keys, Qt::Key_Up);
    EXPECT_EQ(app::ChartSessionOf(*state).pointerQuadrant, 2);
}

TEST_F(ChartWindow, TheSummaryPrintsFromItsMenuItems)
{
    Show(app::NetWorthFolder);
    window->FolderRefresh(app::AccountsFolder);
    const QAction* summaryPrint = window->actionsFor(app::cmd::PrintGraphSummary).front();
    const QAction* current = window->actionsFor(app::cmd::PrintGraphMenu).front();
    EXPECT_FALSE(current->isEnabled()) << "no chart in the Accounts folder";
    EXPECT_TRUE(summaryPrint->isEnabled());
    window->FolderRefresh(app::SummaryFolder);
    EXPECT_TRUE(current->isEnabled());
    for (int id : {int(app::cmd::PrintGraphMenu), int(app::cmd::PrintGraphSummary)}) {
        SCOPED_TRACE(id);
        const std::filesystem::path pdf = dir / ("summary" + std::to_string(id) + ".pdf");
        std::vector<platform::PrintJob> jobs;
        platform::SetPrintDialogHook([&](const platform::PrintJob& job) {
            jobs.push_back(job);
            platform::PrintChoice choice;
            choice.target = platform::PrintTarget::PdfFile;
            choice.pdfFile = pdf;
            return std::optional<platform::PrintChoice>(choice);
        });
        window->actionsFor(id).front()->trigger();
        platform::SetPrintDialogHook({});
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].documentName, "Summary Graphs - couple");
        EXPECT_EQ(platform::DefaultPdfFile(jobs[0]), dir / "Summary Graphs - couple.pdf");
        const auto pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        // The four charts under the scenario's heading (the couple's first report title) and the
        // date of printing.
        for (const char* text : {"Pat and Sam Morgan - Retirement Plan", "Net Worth", "Incoming / Outgoing", "Outgoing", "Incoming"})
            EXPECT_NE(pages[0].find(text), std::string::npos) << text;
        EXPECT_TRUE(messages.empty());
    }
}

} // namespace
} // namespace tv::test

#include "app/charts/DescribedChartView.h"
#include "app/charts/GraphViewer.h"
#include "app/charts/ScenarioComparison.h"
#include "engine/MoneyText.h"
#include "engine/Projection.h"
#include "model/ScenarioLoad.h"

#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

class Companions : public ShellFixture {
protected:
    // A saved graph of an example: its projection's plot information file, copied.
    std::filesystem::path SavedGraph(const std::string& stem)
    {
        Scenario s;
        NewScenario(s);
        EXPECT_FALSE(LoadScenarioAnyFormat(s, Example(stem)));
        RunOptions options;
        RunContext context;
        context.workDir = dir;
        context.keepJournal = false;
        RunResults results;
        RunProjection(s, options, context, results);
        std::filesystem::path graph = dir / (stem + ".BWP");
        std::filesystem::copy_file(dir / "plotinf01.tmp", graph, std::filesystem::copy_options::overwrite_existing);
        return graph;
    }
};

TEST_F(Companions, GraphViewerOpensSavedGraphsOfTwoExamples)
{
    struct Case { const char* stem; int tabs; int years; } cases[] = {{"couple", 6, 36}, {"maximal", 10, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        app::GraphViewer viewer;
        viewer.resize(1000, 700);
        viewer.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(viewer.OpenFile(SavedGraph(c.stem)));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(viewer.tabs()->count(), c.tabs);
        for (int tab = 0; tab < viewer.tabs()->count(); ++tab) {
            viewer.tabs()->setCurrentIndex(tab);
            ASSERT_NE(viewer.page(), nullptr);
            viewer.page()->repaint();
            EXPECT_TRUE(viewer.page()->chartGeometry().valid) << tab;
            // The closing line holds balances only: the incoming/outgoing, incoming and outgoing
            // tabs end at the last projected year, one year before the others.
            const bool flows = tab >= 1 && tab <= 3;
            EXPECT_EQ(viewer.page()->chartGeometry().slotCount, flows ? c.years - 1 : c.years) << tab;
        }
    }
}

// The lines of a text file.
std::vector<std::string> LinesOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What a chart page paints, as text (through a PDF).
std::string PaintedText(QWidget* page, const std::filesystem::path& pdf)
{
    {
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        QPainter painter(&writer);
        page->render(&painter);
    }
    const auto pages = PdfPages(pdf);
    return pages.empty() ? std::string() : pages[0];
}

// A run with random group rates (the Results folder's button), then File > Save Graphs: the saved
// graph says it is one random run, after its "Done" line; the graph viewer says so for the saved
// file and for the live plot file it is started with. A plain run after it saves no such line.
TEST_F(Companions, SavedGraphsOfARandomRunSaySo)
{
    Start({QString::fromStdString(Example("couple").string())});
    window->resize(1280, 900);
    window->show();
    window->FolderRefresh(app::ResultsFolder);
    auto* random = window->findChild<QPushButton*>(QStringLiteral("randomGroups"));
    ASSERT_NE(random, nullptr);
    random->click();
    ASSERT_TRUE(state->LastRun);
    ASSERT_EQ(state->LastRun->rates, RunRates::RandomGroups);
    const std::string note = "One run with random group rates";

    const std::filesystem::path saved = dir / "random.BWP";
    files.push_back(saved);
    window->DispatchCommand(app::cmd::SaveGraphs);
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    const std::vector<std::string> lines = LinesOf(saved);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "Done");
    EXPECT_EQ(lines.back(), "Run: " + note);
    // Every line before it is the plot file's own, as a plain run writes them.
    std::vector<std::string> live = LinesOf(state->RunFile(state->PlotInfoFile));
    ASSERT_EQ(live.size(), lines.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), live.begin()));

    // Graphs > Create Graph Window hands the viewer the live plot file; a saved graph is opened.
    window->DispatchCommand(app::cmd::GraphWindow);
    ASSERT_EQ(programs.size(), 1u);
    ASSERT_FALSE(programs[0].arguments.empty());
    messages.clear(); // the test's program hook starts nothing: "not installed"
    for (const std::filesystem::path& file : {std::filesystem::path(programs[0].arguments[0]), saved}) {
        SCOPED_TRACE(file.string());
        app::GraphViewer viewer;
        viewer.resize(1000, 700);
        viewer.show();
        ASSERT_TRUE(viewer.OpenFile(file));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(viewer.data()->runNote, note);
        viewer.tabs()->setCurrentIndex(0);
        viewer.page()->repaint();
        EXPECT_NE(PaintedText(viewer.page(), dir / "viewer.pdf").find(note), std::string::npos);
    }

    // Run Again: the plan's own rates, nothing after "Done".
    window->findChild<QPushButton*>(QStringLiteral("runAgain"))->click();
    ASSERT_EQ(state->LastRun->rates, RunRates::Plan);
    const std::filesystem::path plain = dir / "plain.BWP";
    files.push_back(plain);
    window->DispatchCommand(app::cmd::SaveGraphs);
    const std::vector<std::string> plainLines = LinesOf(plain);
    ASSERT_FALSE(plainLines.empty());
    EXPECT_EQ(plainLines.back(), "Done");
    app::GraphViewer viewer;
    ASSERT_TRUE(viewer.OpenFile(plain));
    EXPECT_EQ(viewer.data()->runNote, "");
}

TEST_F(Companions, GraphViewerSaysWhatIsWrongWithADamagedFile)
{
    std::filesystem::path graph = SavedGraph("couple");
    std::filesystem::resize_file(graph, 1500);
    app::GraphViewer viewer;
    ASSERT_TRUE(viewer.OpenFile(graph));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "FILE WARNING");
    EXPECT_EQ(messages[0].text.rfind("couple.BWP, line ", 0), 0u) << messages[0].text;
    EXPECT_GT(viewer.data()->rowCount(), 0);
    EXPECT_LT(viewer.data()->rowCount(), 36);

    std::filesystem::path foreign = dir / "foreign.BWP";
    std::filesystem::copy_file(Example("young-saver"), foreign);
    EXPECT_FALSE(viewer.OpenFile(foreign));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text.rfind("foreign.BWP, line 1: this is not a graph file", 0), 0u) << messages[1].text;
}

TEST_F(Companions, ComparisonOfTwoExamples)
{
    app::ScenarioComparison comparison;
    comparison.resize(1000, 700);
    comparison.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(comparison.AddFile(SavedGraph("couple")));
    ASSERT_TRUE(comparison.AddFile(Example("young-saver")));
    ASSERT_EQ(comparison.scenarios().size(), 2u);
    comparison.chart()->repaint();
    EXPECT_TRUE(comparison.chart()->geometry().valid);
    ASSERT_EQ(comparison.chart()->chart().series.size(), 2u);
    EXPECT_EQ(comparison.chart()->chart().series[1].name, "young-saver");

    ASSERT_TRUE(comparison.SetAges("60, 65"));
    QTableWidget* table = comparison.table();
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->item(0, 0)->text(), "60");
    // The difference column is the second scenario's net worth less the first's at that age.
    const charts::ChartData& a = comparison.scenarios()[0].data;
    const charts::ChartData& b = comparison.scenarios()[1].data;
    auto at = [](const charts::ChartData& d, int age) {
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.ageOfRow(r) == age) return d.rows[r][ColNetWorth];
        return NAN;
    };
    float diff = at(b, 60) - at(a, 60);
    ASSERT_TRUE(std::isfinite(diff));
    std::string expected = Money13(std::fabs(diff));
    EXPECT_EQ(table->item(0, 3)->text().toStdString(), (diff < 0 ? "-" : "") + expected);

    EXPECT_FALSE(comparison.SetAges("soon"));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "AGE ERROR");
    comparison.SetFigure(ColTotalOutgoing);
    EXPECT_EQ(comparison.chart()->chart().title, "Total Outgoing");
}

// The ages are read when Return is pressed in their field, each age whole by the number reader: a
// piece that is not an age is refused with its rule and named, the text kept, the table as it was.
TEST_F(Companions, ComparisonAgesAreReadWholeOrRefused)
{
    app::ScenarioComparison comparison;
    comparison.resize(1000, 700);
    comparison.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(comparison.AddFile(Example("couple")));
    auto* ages = comparison.findChild<QLineEdit*>(QStringLiteral("ages"));
    ASSERT_NE(ages, nullptr);
    const auto enter = [&](const char* text) {
        Type(comparison, "ages", QString::fromLatin1(text));
        QTest::keyClick(ages, Qt::Key_Return);
    };
    enter("60, 65-67");
    ASSERT_TRUE(messages.empty());
    QTableWidget* table = comparison.table();
    ASSERT_EQ(table->rowCount(), 4);

    const std::string form = " Separate the ages with commas, as in 60, 65, 70-75.";
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"12abc", "\"12abc\": Each age must be between 0 and 120." + form},
        {"1e400", "\"1e400\": Each age must be between 0 and 120." + form},
        {"60, 121", "\"121\": Each age must be between 0 and 120." + form},
        {"-5", "\"-5\": Each age must be between 0 and 120." + form},
        {"60, 6o", "\"6o\": Each age must be between 0 and 120." + form},
        {"62.5", "\"62.5\": Each age must be between 0 and 120." + form},
        {"x-70", "\"x-70\": The first age of a span must be between 0 and 120." + form},
        {"60-1e400", "\"60-1e400\": The last age of a span must be between 0 and 120." + form},
        {"60, 70-65", "\"70-65\": The last age of a span must not be below the first age of a span." + form},
        {"60,,65", "An age is missing between two commas or at an end." + form},
        {"60,", "An age is missing between two commas or at an end." + form},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        enter(c.text);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "AGE ERROR");
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(ages->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(comparison.focusWidget(), ages);
        ASSERT_EQ(table->rowCount(), 4);
        EXPECT_EQ(table->item(3, 0)->text(), QStringLiteral("67"));
    }

    // An empty field goes back to every fifth age.
    messages.clear();
    enter("");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(table->rowCount(), static_cast<int>(charts::DefaultComparisonAges(comparison.scenarios()).size()));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("65"));
}

} // namespace
} // namespace tv::test
