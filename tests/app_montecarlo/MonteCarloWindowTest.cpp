// The Monte Carlo window on the couple example: a run off the GUI thread with its probability,
// fan chart and histogram; cancel keeping the last results; edits marking them out of date.
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "app/montecarlo/MonteCarloWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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

TEST_F(MonteCarloWindowTest, RunsCancelsAndMarksStale)
{
    app::MonteCarloWindow* mc = Open();
    ASSERT_NE(mc, nullptr);
    EXPECT_TRUE(mc->isVisible());
    EXPECT_EQ(mc->trialsField()->value(), 10000);
    EXPECT_EQ(mc->ratesField()->currentIndex(), 0); // the couple's groups have ranges

    mc->trialsField()->setValue(400);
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
    mc->trialsField()->setValue(1000000);
    ASSERT_TRUE(RunAndWait(mc, true));
    ASSERT_TRUE(mc->result().has_value());
    EXPECT_EQ(mc->result()->trials, 400);
    EXPECT_EQ(mc->result()->netWorth.p[3], first.netWorth.p[3]);
    EXPECT_TRUE(mc->statusLabel()->text().startsWith(QStringLiteral("Cancelled after")));
    EXPECT_TRUE(messages.empty());

    // The same seed again gives the same figures; an edit marks them out of date.
    mc->trialsField()->setValue(400);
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

} // namespace
} // namespace tv::test
