// A market mix set in the account dialog as a user does, then the Monte Carlo window's return
// model picker, its worst start years and the solver on the couple example.
#include "app/ShellFixture.h"

#include "app/CommandIds.h"
#include "app/accounts/AccountsPage.h"
#include "app/montecarlo/LiveProbability.h"
#include "app/montecarlo/MonteCarloWindow.h"
#include "CliRun.h"
#include "model/MarketMix.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioLoad.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

namespace tv::test {
namespace {

class MarketModelsWindowTest : public ShellFixture {
protected:
    // Double-clicks the account's row and answers its dialog with a mix; OK as a user presses it.
    void SetMix(int row, const char* stocks, const char* bonds)
    {
        window->FolderRefresh(app::AccountsFolder);
        auto* page = qobject_cast<app::AccountsPage*>(window->currentPage());
        ASSERT_NE(page, nullptr);
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("stocks")->setText(QString::fromLatin1(stocks));
            dialog->findChild<QLineEdit*>("bonds")->setText(QString::fromLatin1(bonds));
            dialog->accept();
            // A refused mix keeps the dialog open: close it.
            if (dialog->isVisible()) dialog->reject();
        });
        Q_EMIT page->list()->cellDoubleClicked(row, 0);
        QCoreApplication::processEvents();
    }

    // Lets events run until `done` holds (or a minute passed).
    template <class F>
    bool WaitFor(F done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    bool Wait(app::MonteCarloWindow* mc, QPushButton* button)
    {
        QEventLoop loop;
        bool ended = false;
        QObject::connect(mc, &app::MonteCarloWindow::runEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        button->click();
        if (!ended) loop.exec();
        return ended;
    }
};

TEST_F(MarketModelsWindowTest, MixHistoricalWorstYearsAndSolver)
{
    Start({QString::fromStdString(Example("couple").string())});
    Scenario& s = state->scenario;
    const Account first = s.account(0);

    SetMix(0, "80", "30");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "MARKET MIX ERROR");
    EXPECT_EQ(messages.back().text, "The stocks and bonds shares together must not exceed 100.");
    EXPECT_FALSE(HasMarketMix(s));

    SetMix(0, "60", "30");
    SetMix(2, "70", "30");
    const int at = AccountIndexById(s, first.id);
    ASSERT_GE(at, 0);
    EXPECT_EQ(AccountMarketMix(s, s.account(at)).stocks, 60.0f);
    EXPECT_EQ(AccountMarketMix(s, s.account(at)).bonds, 30.0f);
    EXPECT_TRUE(state->ScenarioModified());

    window->DispatchCommand(app::cmd::MonteCarlo);
    auto* mc = window->findChild<app::MonteCarloWindow*>();
    ASSERT_NE(mc, nullptr);
    // With a mix the window starts on the historical model, which takes no trial count.
    EXPECT_EQ(mc->modelField()->currentIndex(), 1);
    EXPECT_FALSE(mc->trialsField()->isEnabled());
    EXPECT_EQ(mc->statusLabel()->text().toStdString(),
              "Press Run to project the scenario from every start year of the market history.");
    ASSERT_TRUE(Wait(mc, mc->runButton()));
    ASSERT_TRUE(mc->result().has_value());
    const MonteCarloResult& r = *mc->result();
    EXPECT_EQ(r.model, ReturnModel::Historical);
    EXPECT_EQ(r.startYears.front().year, 1871);
    EXPECT_TRUE(mc->worstYearsList()->isVisible());
    ASSERT_EQ(mc->worstYearsList()->count(), 10);
    EXPECT_TRUE(mc->worstYearsList()->item(0)->text().startsWith(QString::number(WorstStartYears(r, 1)[0].year) + ":"));
    EXPECT_TRUE(mc->statusLabel()->text().startsWith(QStringLiteral("Every start year from 1871 to")));

    // The solver lists the plain withdrawals (not the budget) and finds the highest spending.
    QComboBox* events = mc->solveEventField();
    ASSERT_GT(events->count(), 0);
    for (int i = 0; i < events->count(); ++i) EXPECT_EQ(events->itemText(i).contains(QStringLiteral("Retirement Living")), false);
    const int living = events->findText(QStringLiteral("Living expenses"), Qt::MatchContains);
    ASSERT_GE(living, 0);
    events->setCurrentIndex(living);
    mc->targetField()->setValue(90);
    ASSERT_TRUE(Wait(mc, mc->solveAmountButton()));
    ASSERT_TRUE(mc->solveResult().has_value());
    const SolveResult& solved = *mc->solveResult();
    ASSERT_TRUE(solved.found);
    EXPECT_GE(solved.probability, 0.9);
    EXPECT_TRUE(mc->solvedLabel()->text().startsWith(QStringLiteral("Highest spending that holds in 90 % of runs: ")))
        << mc->solvedLabel()->text().toStdString();
    // The same search by hand: a dollar more falls short of 90 %.
    MonteCarloOptions options;
    options.model = ReturnModel::Historical;
    auto more = std::make_unique<Scenario>(s);
    more->events[static_cast<std::size_t>(events->currentData().toInt())].amount = solved.amount + 1;
    EXPECT_LT(RunMonteCarlo(*more, options).successProbability, 0.9);

    ASSERT_TRUE(Wait(mc, mc->solveAgeButton()));
    EXPECT_TRUE(mc->solvedLabel()->text().contains(QStringLiteral("of runs")));
}

TEST_F(MarketModelsWindowTest, StatusBarProbabilityFollowsEdits)
{
    Start({QString::fromStdString(Example("couple").string())});
    auto* live = window->findChild<app::LiveProbability*>();
    ASSERT_NE(live, nullptr);
    // The couple has no mix: 1,000 runs of its random ranges.
    ASSERT_TRUE(WaitFor([&] { return live->text().endsWith(QStringLiteral("of 1,000 uniform runs")) && live->isEnabled(); }))
        << live->text().toStdString();

    // A mix set in the account dialog: the figure becomes that of every historical start year.
    SetMix(0, "100", "0");
    ASSERT_TRUE(WaitFor([&] { return live->text().contains(QStringLiteral("historical start years")) && live->isEnabled(); }))
        << live->text().toStdString();
    MonteCarloOptions options;
    options.model = ReturnModel::Historical;
    const MonteCarloResult r = RunMonteCarlo(*std::make_unique<Scenario>(state->scenario), options);
    EXPECT_EQ(live->text(), QStringLiteral("Plan holds in %1 % of %2 historical start years")
                                .arg(r.successProbability * 100.0, 0, 'f', 1)
                                .arg(r.trials));
}

// The program started on a plan whose accounts have market mixes: the first figure the status bar
// shows is that of every historical start year, the one tallyvale-cli gives for the file, and no
// figure of the empty plan the window held before the file was read ever shows as current.
TEST_F(MarketModelsWindowTest, StatusBarFirstFigureOfAPlanWithMixes)
{
    auto plan = std::make_unique<Scenario>();
    ASSERT_FALSE(LoadScenarioAnyFormat(*plan, Example("couple")));
    AccountMarketMix(*plan, plan->account(0)) = {60, 30};
    AccountMarketMix(*plan, plan->account(2)) = {70, 30};
    const std::filesystem::path file = dir / "mixed.RET";
    ASSERT_FALSE(WriteScenario(*plan, file));

    const CliRun cli = RunCli("montecarlo " + Quoted(file.string()) + " --json");
    ASSERT_EQ(cli.code, 0) << cli.err;
    const auto j = nlohmann::json::parse(cli.out);
    ASSERT_EQ(j["model"], "historical");
    const QString expected = QStringLiteral("Plan holds in %1 % of %2 historical start years")
                                 .arg(j["successProbability"].get<double>() * 100.0, 0, 'f', 1)
                                 .arg(j["trials"].get<int>());

    // Every figure the bar shows as current, from the first on.
    std::vector<QString> shown;
    QMetaObject::Connection watch;
    auto record = [&](app::LiveProbability* live) {
        watch = QObject::connect(live, &app::LiveProbability::updated, [&shown, live] { shown.push_back(live->text()); });
    };
    // The bar is built with the window, before Start returns: watch it from the first event on.
    QTimer::singleShot(0, [&] {
        if (auto* live = window ? window->findChild<app::LiveProbability*>() : nullptr) record(live);
    });
    Start({QString::fromStdString(file.string())});
    auto* live = window->findChild<app::LiveProbability*>();
    ASSERT_NE(live, nullptr);
    if (!watch) record(live);
    ASSERT_TRUE(WaitFor([&] { return live->isEnabled() && !shown.empty(); })) << live->text().toStdString();
    EXPECT_EQ(shown.front().toStdString(), expected.toStdString());
    EXPECT_EQ(live->text().toStdString(), expected.toStdString());
    QObject::disconnect(watch);
}

} // namespace
} // namespace tv::test
