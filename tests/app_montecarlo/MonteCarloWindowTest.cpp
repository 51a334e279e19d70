// The Monte Carlo window on the couple example: a run off the GUI thread with its probability,
// fan chart and histogram; cancel keeping the last results; edits marking them out of date.
#include "app/ShellFixture.h"
#include "../app_couple_walk/UserSteps.h"

#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "app/montecarlo/MonteCarloWindow.h"
#include "engine/MoneyText.h"
#include "platform/Help.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>
#include <fstream>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QEventLoop>
#include <QTimer>
#include <QSpinBox>

namespace tv::test {
namespace {

class MonteCarloWindowTest : public ShellFixture {
protected:
    app::MonteCarloWindow* Open()
    {
        Start({QString::fromStdString(Example("couple").string())});
        window->DispatchCommand(app::cmd::MonteCarlo);
        auto* mc = window->findChild<app::MonteCarloWindow*>();
        EXPECT_NE(mc, nullptr);
        return mc;
    }

    // Runs with the fields as they are and waits for the end.
    bool RunAndWait(app::MonteCarloWindow* mc, bool cancelAtOnce = false)
    {
        QEventLoop loop;
        bool ended = false;
        QObject::connect(mc, &app::MonteCarloWindow::runEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        mc->runButton()->click();
        if (cancelAtOnce) mc->cancelButton()->click();
        if (!ended) loop.exec();
        return ended;
    }
};

// Tools/Aids > Monte Carlo Analysis opens inside the screen, and the window stays whole and usable
// in the room a 1280 x 800 screen at 200 % leaves it (640 x 400 less the title bar and panel):
// nothing is cut at the side, and what does not fit in height scrolls, the charts included.
TEST_F(MonteCarloWindowTest, FitsTheScreenAndASmallOneAt200Percent)
{
    Start({QString::fromStdString(Example("couple").string())});
    window->actionsFor(app::cmd::MonteCarlo).front()->trigger();
    auto* mc = window->findChild<app::MonteCarloWindow*>();
    ASSERT_NE(mc, nullptr);
    const QRect room = mc->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(mc->geometry())) << "opened inside the screen";

    const QSize small(576, 340);
    EXPECT_LE(mc->minimumSizeHint().width(), small.width());
    EXPECT_LE(mc->minimumSizeHint().height(), small.height());
    mc->resize(small);
    QCoreApplication::processEvents();
    EXPECT_EQ(mc->size(), small);
    mc->trialsField()->setText(QStringLiteral("200"));
    ASSERT_TRUE(RunAndWait(mc));
    QCoreApplication::processEvents();
    EXPECT_EQ(mc->size(), small) << "the results do not grow the window";

    auto* scroll = mc->findChild<QScrollArea*>(QStringLiteral("scroll"));
    ASSERT_NE(scroll, nullptr);
    QWidget* content = scroll->widget();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "nothing is wider than the window";
    EXPECT_LE(content->width(), scroll->viewport()->width());
    // Every control lies whole within the width, however the rows wrapped.
    for (QWidget* w : std::initializer_list<QWidget*>{mc->runButton(), mc->cancelButton(), mc->exportButton(),
                                                      mc->helpButton(), mc->solveAmountButton(), mc->solveAgeButton(),
                                                      mc->solveEventField(), mc->targetField(), mc->modelField(),
                                                      mc->trialsField(), mc->probabilityLabel()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QRect r(w->mapTo(content, QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), scroll->viewport()->width());
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
    }
    // The charts are below: scrolling brings them into view at a readable size.
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    scroll->ensureWidgetVisible(mc->views());
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_GE(mc->fanChart()->height(), 140);
    EXPECT_GE(mc->fanChart()->width(), 400);
    EXPECT_FALSE(mc->fanChart()->visibleRegion().isEmpty());
}

TEST_F(MonteCarloWindowTest, RunsCancelsAndMarksStale)
{
    app::MonteCarloWindow* mc = Open();
    ASSERT_NE(mc, nullptr);
    EXPECT_TRUE(mc->isVisible());
    EXPECT_EQ(mc->trialsField()->text(), QStringLiteral("10,000"));
    EXPECT_EQ(mc->ratesField()->currentIndex(), 0); // the couple's groups have ranges

    mc->trialsField()->setText(QStringLiteral("400"));
    mc->seedField()->setText(QStringLiteral("11"));
    ASSERT_TRUE(RunAndWait(mc));
    ASSERT_TRUE(mc->result().has_value());
    const MonteCarloResult first = *mc->result();
    EXPECT_EQ(first.trials, 400);
    EXPECT_EQ(first.seed, 11u);
    EXPECT_EQ(mc->probabilityLabel()->text(), QString::asprintf("%.1f %%", first.successProbability * 100.0));
    EXPECT_EQ(mc->progressBar()->value(), 100);
    EXPECT_TRUE(mc->runButton()->isEnabled());
    EXPECT_FALSE(mc->cancelButton()->isEnabled());
    // Five lines over the couple's ages 60..95: the outer and inner bands and the median.
    const charts::ChartDescription& fan = mc->fanChart()->chart();
    ASSERT_EQ(fan.series.size(), 5u);
    EXPECT_EQ(fan.xLabels.front(), "60");
    EXPECT_EQ(fan.series[4].values, first.netWorth.p[3]);
    EXPECT_EQ(mc->histogram()->chart().xLabels.size(), first.ages.size());

    // A long run cancelled at once leaves the first results as they were.
    mc->trialsField()->setText(QStringLiteral("1000000"));
    ASSERT_TRUE(RunAndWait(mc, true));
    ASSERT_TRUE(mc->result().has_value());
    EXPECT_EQ(mc->result()->trials, 400);
    EXPECT_EQ(mc->result()->netWorth.p[3], first.netWorth.p[3]);
    EXPECT_TRUE(mc->statusLabel()->text().startsWith(QStringLiteral("Cancelled after")));
    EXPECT_TRUE(messages.empty());

    // The same seed again gives the same figures; an edit marks them out of date.
    mc->trialsField()->setText(QStringLiteral("400"));
    ASSERT_TRUE(RunAndWait(mc));
    EXPECT_EQ(mc->result()->netWorth.p[3], first.netWorth.p[3]);
    EXPECT_FALSE(mc->stale());
    state->MarkEdited();
    EXPECT_TRUE(mc->stale());
    EXPECT_TRUE(mc->probabilityLabel()->text().endsWith(QStringLiteral("(out of date)")));

    // The command brings the one window back.
    window->DispatchCommand(app::cmd::MonteCarlo);
    EXPECT_EQ(window->findChildren<app::MonteCarloWindow*>().size(), 1);
}

// The trials and the seed are read whole when Run is pressed: a typing mistake is refused with the
// field's rule, the text kept and the field focused, and nothing runs.
TEST_F(MonteCarloWindowTest, TrialsAndSeedAreReadWholeOrRefused)
{
    app::MonteCarloWindow* mc = Open();
    ASSERT_NE(mc, nullptr);
    const std::string trialsRule = "The number of trials must be between 1 and 1000000.";
    const std::string seedRule = "The seed must be between 0 and 9007199254740991.";
    struct Case {
        const char* field;
        const char* text;
        const std::string& message;
    };
    const Case cases[] = {
        {"trials", "12abc", trialsRule}, {"trials", "1e400", trialsRule},     {"trials", "", trialsRule},
        {"trials", "0", trialsRule},     {"trials", "1,000,001", trialsRule}, {"trials", "2.5", trialsRule},
        {"trials", "4,00", trialsRule},  {"seed", "12abc", seedRule},         {"seed", "1e400", seedRule},
        {"seed", "", seedRule},          {"seed", "-1", seedRule},            {"seed", "9007199254740992", seedRule},
        {"seed", "0x10", seedRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        Type(*mc, "trials", QStringLiteral("40"));
        Type(*mc, "seed", QStringLiteral("11"));
        Type(*mc, c.field, QString::fromLatin1(c.text));
        messages.clear();
        mc->runButton()->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Monte Carlo");
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_FALSE(mc->result().has_value());
        EXPECT_TRUE(mc->runButton()->isEnabled()); // nothing started
        auto* field = mc->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(mc->focusWidget(), field);
    }

    // Whole numbers in the user's form run as typed, the largest seed exactly.
    messages.clear();
    Type(*mc, "trials", QStringLiteral("1,000"));
    Type(*mc, "seed", QStringLiteral("9,007,199,254,740,991"));
    ASSERT_TRUE(RunAndWait(mc));
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(mc->result().has_value());
    EXPECT_EQ(mc->result()->trials, 1000);
    EXPECT_EQ(mc->result()->seed, 9007199254740991u);
}

TEST_F(MonteCarloWindowTest, ReadsOutTabulatesAndExportsThePercentiles)
{
    app::MonteCarloWindow* mc = Open();
    ASSERT_NE(mc, nullptr);
    mc->resize(1000, 760);
    mc->trialsField()->setText(QStringLiteral("300"));
    mc->seedField()->setText(QStringLiteral("5"));
    ASSERT_TRUE(RunAndWait(mc));
    ASSERT_TRUE(mc->result().has_value());
    const MonteCarloResult r = *mc->result();
    ASSERT_GT(r.ages.size(), 11u);
    QCoreApplication::processEvents();

    // Pointing at the fan chart near age 70 reads out its five lines there, the highest first.
    app::MonteCarloChartView* fan = mc->fanChart();
    fan->repaint();
    const charts::ChartGeometry g = fan->geometry();
    ASSERT_TRUE(g.valid);
    QMouseEvent move(QEvent::MouseMove, QPointF(g.plotLeft + 10 * g.slotWidth + 1, g.plotBottom - g.plotHeight / 2),
                     fan->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fan, &move);
    const charts::ChartReadout& read = fan->readout();
    ASSERT_EQ(read.slot, 10);
    EXPECT_EQ(read.title, "Age 70");
    const auto money = [](float v) { return QString::fromStdString(Money13(v)).toStdString(); };
    ASSERT_EQ(read.lines.size(), 5u);
    EXPECT_EQ(read.lines[0].text, "95th percentile: " + money(r.netWorth.p[6][10]));
    EXPECT_EQ(read.lines[2].text, "Median: " + money(r.netWorth.p[3][10]));
    EXPECT_EQ(read.lines[4].text, "5th percentile: " + money(r.netWorth.p[0][10]));

    // The liquid savings' bands have a chart of their own.
    const charts::ChartDescription& liquid = mc->liquidChart()->chart();
    ASSERT_EQ(liquid.series.size(), 5u);
    EXPECT_EQ(liquid.series[4].values, r.liquid.p[3]);
    EXPECT_EQ(liquid.series[0].values, r.liquid.p[0]);

    // The table: one row per age, the seven net-worth then the seven liquid percentiles.
    QTableWidget* table = mc->percentileTable();
    ASSERT_EQ(table->rowCount(), static_cast<int>(r.ages.size()));
    ASSERT_EQ(table->columnCount(), 15);
    EXPECT_EQ(table->item(10, 0)->text(), "70");
    EXPECT_EQ(table->item(10, 4)->text().toStdString(), money(r.netWorth.p[3][10]));
    EXPECT_EQ(table->item(10, 11)->text().toStdString(), money(r.liquid.p[3][10]));

    // Export... writes the table as the command line's CSV.
    const std::filesystem::path csv = dir / "percentiles.csv";
    files.push_back(csv);
    mc->exportButton()->click();
    ASSERT_TRUE(std::filesystem::exists(csv));
    std::ifstream in(csv);
    std::string heading, line;
    std::getline(in, heading);
    EXPECT_EQ(heading.rfind("Age,Net worth p5,Net worth p10,Net worth p25,Net worth p50", 0), 0u) << heading;
    EXPECT_NE(heading.find(",Liquid p95"), std::string::npos);
    int rows = 0;
    while (std::getline(in, line)) {
        if (rows == 10) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "70.00,%.2f,", static_cast<double>(r.netWorth.p[0][10]));
            EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 14);
        }
        ++rows;
    }
    EXPECT_EQ(rows, static_cast<int>(r.ages.size()));
    EXPECT_TRUE(messages.empty());

    // Help opens the window's manual page.
    mc->helpButton()->click();
    EXPECT_EQ(platform::CurrentHelpView().page, "monte-carlo.md");
    platform::CloseHelpWindow();
}

} // namespace
} // namespace tv::test
