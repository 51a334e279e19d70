// The plan in the desktop program stays the user's: runs, views and sorts leave it as it was,
// lists and windows find accounts and events by identity, every output comes from a run of the
// plan as it is now, and each session keeps its run files to itself.
#include "app_calculators/CalculatorSupport.h"

#include "app/CommandIds.h"
#include "app/Recovery.h"
#include "app/accounts/AccountTable.h"
#include "app/accounts/AccountsPage.h"
#include "app/events/EventListPage.h"
#include "app/results/ResultsPage.h"
#include "app/results/ScheduleModel.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioLoad.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fifth line of a plot file: how many years it plots.
std::string PlotYears(const std::string& plot)
{
    std::istringstream in(plot);
    std::string line;
    for (int i = 0; i < 5 && std::getline(in, line);) ++i;
    return line;
}

std::string YearsOf(const Scenario& s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s.initial.endAge - s.initial.startAge + 1.0f));
    return text;
}

class PlanState : public ShellFixture {
protected:
    void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ShowFolder(int folder)
    {
        window->folderControl()->setCurrentIndex(folder);
        Settle();
    }
    // The page of its kind on screen (pages of folders left behind are hidden).
    template <typename Page>
    Page* Current()
    {
        for (Page* page : window->findChildren<Page*>())
            if (!page->isHidden()) return page;
        return nullptr;
    }
    void Trigger(int command)
    {
        std::vector<QAction*> actions = window->actionsFor(command);
        ASSERT_FALSE(actions.empty()) << command;
        actions.front()->trigger();
        Settle();
    }
    void TriggerNamed(const char* name)
    {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        Settle();
    }
};

TEST_F(PlanState, RunsAndViewsLeaveABirthdayPlanAsItWas)
{
    // The maximal example starts on a birthday: every run works out a fractional start age, and
    // none may write it (or anything else) back into the plan.
    Start({QString::fromStdString(Example("maximal").string())});
    ASSERT_EQ(state->scenario.initial.useBirthday, 1);
    ASSERT_TRUE(state->LastRun);
    const std::vector<unsigned char> opened = ScenarioFileImage(state->scenario);
    const auto ids = state->scenario.eventIds;
    for (int folder : {app::AccountsFolder, app::ScenarioFolder, app::ResultsFolder, app::NetWorthFolder,
                       app::SummaryFolder, app::ScenarioFolder})
        ShowFolder(folder);
    state->RunProjection(RunMode::List);
    EXPECT_TRUE(ScenarioFileImage(state->scenario) == opened);
    EXPECT_EQ(state->scenario.eventIds, ids);
    EXPECT_FALSE(state->ScenarioModified());
    // Looking at the plan's events does not make the results stale (nothing was edited).
    EXPECT_FALSE(state->ResultsStale());
    // The second, third ... run counts the plot's years from the plan's start age.
    EXPECT_EQ(PlotYears(ReadAll(state->RunFile(state->PlotInfoFile))), YearsOf(state->scenario));
}

TEST_F(PlanState, GraphWindowAndSaveGraphsRightAfterAnEditShowTheEditedPlan)
{
    Start({QString::fromStdString(Example("couple").string())});
    ShowFolder(app::NetWorthFolder);
    state->scenario.initial.endAge -= 5.0f;
    state->MarkEdited("Initial Values");
    const std::string edited = YearsOf(state->scenario);

    Trigger(app::cmd::GraphWindow);
    ASSERT_EQ(programs.size(), 1u);
    ASSERT_EQ(programs[0].arguments.size(), 1u);
    EXPECT_EQ(PlotYears(ReadAll(programs[0].arguments[0])), edited);

    state->scenario.initial.endAge -= 5.0f;
    state->MarkEdited("Initial Values");
    const fs::path saved = dir / "graphs.bwp";
    files = {saved};
    Trigger(app::cmd::SaveGraphs);
    EXPECT_EQ(PlotYears(ReadAll(saved)), YearsOf(state->scenario));
}

TEST_F(PlanState, TwoSessionsOnOneDataFolderKeepTheirRunFilesApart)
{
    Start({QString::fromStdString(Example("couple").string())});
    const fs::path mine = state->RunFile(state->PlotInfoFile);
    const std::string myPlot = ReadAll(mine);
    ASSERT_FALSE(myPlot.empty());
    {
        app::AppState other(dir);
        ASSERT_NE(other.RunDirectory, state->RunDirectory);
        Scenario young;
        NewScenario(young);
        ASSERT_FALSE(LoadScenarioAnyFormat(young, std::string(TV_EXAMPLES_JSON) + "/young-saver.json"));
        other.ReplaceScenario(std::move(young), app::ScenarioSource::Opened);
        other.RunProjection(RunMode::List);
        EXPECT_NE(ReadAll(other.RunFile(other.PlotInfoFile)), myPlot);
    }
    // The other session came and went: this one's plot file is its own still.
    EXPECT_EQ(ReadAll(mine), myPlot);
    const fs::path folder = state->RunDirectory;
    window.reset();
    state.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PlanState, SortedAccountsKeepTheHighlightedAccountThroughUndoAndRedo)
{
    Start({QString::fromStdString(Example("couple").string())});
    ShowFolder(app::AccountsFolder);
    auto page = [&] { return Current<app::AccountsPage>(); };
    ASSERT_NE(page(), nullptr);
    const Scenario& s = state->scenario;
    ASSERT_GE(s.accountCount(), 3);
    Q_EMIT page()->list()->horizontalHeader()->sectionClicked(app::ColName);
    // The second account in name order, elsewhere in the plan.
    int row = 1;
    const int chosen = page()->accountOfRow(row);
    ASSERT_NE(chosen, row);
    const std::string name = GetText(s.account(chosen).name);
    const unsigned id = s.account(chosen).id;
    auto planOrder = [&] {
        std::vector<unsigned> ids;
        for (int i = 0; i < state->scenario.accountCount(); ++i) ids.push_back(state->scenario.account(i).id);
        return ids;
    };
    const std::vector<unsigned> unsorted = planOrder();
    page()->list()->selectRow(row);

    // An edit of another account, taken back and done again.
    const int other = page()->accountOfRow(0);
    state->scenario.account(other).initialRate += 1.0f;
    state->MarkEdited("Edit Account");
    TriggerNamed("undo");
    TriggerNamed("redo");
    ShowFolder(app::AccountsFolder);

    // Sorting was the list's: the plan's order is the one it had.
    EXPECT_EQ(planOrder(), unsorted);

    const QList<QTableWidgetSelectionRange> selected = page()->list()->selectedRanges();
    ASSERT_EQ(selected.size(), 1);
    row = selected.first().topRow();
    EXPECT_EQ(page()->list()->item(row, app::ColName)->text().toStdString(), name);

    QString opened;
    OnNextModal([&](QDialog* dialog) { opened = Shown(dialog, "name"); });
    Q_EMIT page()->list()->cellDoubleClicked(row, app::ColName);
    EXPECT_EQ(opened.toStdString(), name);

    answers = {platform::Answer::Yes};
    const int before = s.accountCount();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(page()->list(), &del);
    ASSERT_EQ(state->scenario.accountCount(), before - 1);
    EXPECT_EQ(AccountIndexById(state->scenario, id), -1);
}

TEST_F(PlanState, UndoAfterTakingBackRecoveredChangesKeepsThem)
{
    // A session ends with changes unsaved; the next one takes them back and edits once more.
    const fs::path plan = Example("couple");
    const fs::path recovery = dir / "recovery";
    Start({QString::fromStdString(plan.string())});
    state->scenario.initial.endAge = 97.0f;
    state->MarkEdited();
    {
        app::RecoveryKeeper crashed(*state, *window, {recovery, 99999999});
        ASSERT_TRUE(crashed.KeepNow());
    }
    window.reset();
    state.reset();

    Start();
    app::RecoveryKeeper keeper(*state, *window, {recovery, ::getpid()});
    answers = {platform::Answer::Yes};
    ASSERT_TRUE(keeper.OfferRecovered());
    ASSERT_EQ(state->scenario.initial.endAge, 97.0f);
    state->scenario.initial.taxRate = 31.0f;
    state->MarkEdited("Initial Values");
    TriggerNamed("undo");
    EXPECT_EQ(state->scenario.initial.taxRate, 22.0f);
    EXPECT_EQ(state->scenario.initial.endAge, 97.0f);
    EXPECT_TRUE(state->ScenarioModified());
    // Nothing to undo beyond the recovered plan, and the next tick keeps its file.
    EXPECT_FALSE(state->UndoStack()->canUndo());
    EXPECT_TRUE(keeper.KeepNow());
    EXPECT_TRUE(fs::exists(keeper.ScenarioFile()));
}

TEST_F(PlanState, OnlyTheResultsPageOnScreenTakesANewRun)
{
    Start({QString::fromStdString(Example("couple").string())});
    ShowFolder(app::ResultsFolder);
    app::ResultsPage* results = Current<app::ResultsPage>();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->model()->results(), state->LastRun.get());
    ShowFolder(app::NetWorthFolder);
    state->RunProjection(RunMode::List);
    // Out of sight, the page leaves the new list alone (measuring thousands of lines is work for
    // a page on screen) ...
    EXPECT_NE(results->model()->results(), state->LastRun.get());
    // ... and takes it when it is shown again.
    ShowFolder(app::ResultsFolder);
    ASSERT_EQ(Current<app::ResultsPage>(), results);
    EXPECT_EQ(results->model()->results(), state->LastRun.get());
}

TEST_F(PlanState, TheEventsListShowsTheLoanPaymentTheSameBeforeAndAfterARun)
{
    Start({QString::fromStdString(Example("couple").string())});
    Scenario& s = state->scenario;
    ScenarioEvent loan{};
    loan.kind = EventLoan;
    loan.startAge = std::trunc(s.initial.startAge) + 2;
    loan.endAge = loan.startAge + 4;
    loan.amount = 20000;
    loan.rate = 7;
    loan.years = 4;
    loan.payment = 494.13f; // as the loan dialog stored it
    loan.account = s.account(0).id;
    loan.paymentAccount = NoAccount;
    SetText(loan.description, "Car");
    s.events[static_cast<std::size_t>(s.eventCount)] = loan;
    ++s.eventCount;
    state->MarkEdited("Add Loan");
    auto carRow = [&] {
        ShowFolder(app::ScenarioFolder);
        const app::EventListPage* page = Current<app::EventListPage>();
        for (const DescriptionRow& row : page->rows())
            if (row.text.find("Car") != std::string::npos) return row.text;
        return std::string();
    };
    const std::string before = carRow();
    EXPECT_NE(before.find("$494.13"), std::string::npos) << before;
    ShowFolder(app::ResultsFolder);
    ASSERT_FALSE(state->ResultsStale());
    EXPECT_EQ(carRow(), before);
}

} // namespace
} // namespace tv::test
