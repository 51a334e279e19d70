/*
 * Tests the results schedule page. It checks which lines turn red, by IsRedLine, by the model's
 * RedLineRole and by the drawn pixels. It also checks that year lines split into columns, that Go
 * To handles ages in and out of range, and that Run Again keeps the top, bottom or age position.
 * Most schedules are built by hand with AddLine. Only the last test runs a real projection.
 * ShownPage installs a run as LastRun and shows a page of fixed size over it.
 */
#include "FolderTestSupport.h"

#include "app/results/ResultsPage.h"
#include "app/results/ScheduleLines.h"
#include "app/results/ScheduleModel.h"
#include "engine/Projection.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using testing::AddTestAccount;
using testing::AddTestEvent;
using testing::FolderState;
using testing::RecordedMessages;

void AddLine(ResultsList& list, const std::string& text, int code = LineOrdinary)
{
    // Records each line's offset into the shared text before appending it. "Initial Rates:" has
    // start 0 and the next line has start 15, which is 14 characters plus the newline. starts,
    // text and codes stay parallel.
    list.starts.push_back(static_cast<std::uint32_t>(list.text.size()));
    list.text += text + "\n";
    list.codes.push_back(code);
}

std::string YearLine(int age, const char* netWorth)
{
    // Eight tab-separated fields make up the line: age, six amounts and net worth, matching model
    // columns 0 to 7.
    return std::to_string(age) + ".0 \t    $1,000.00\t        $0.00\t        $0.00\t        $0.00\t        $0.00\t        $0.00\t" +
           netWorth;
}

// Three set-up lines, then a header and five event lines for every age from 30 to 84.
std::shared_ptr<RunResults> LongSchedule()
{
    auto run = std::make_shared<RunResults>();
    AddLine(run->list, "Initial Rates:", LineHeading);
    AddLine(run->list, " Tax = 15.00%", LineInitialRate);
    AddLine(run->list, " Inflation = 4.00%", LineInitialRate);
    for (int age = 30; age <= 84; ++age) {
        // Set before AddLine, so it holds the index of the year line about to be added. Age 30
        // gets 3 after the three set-up lines, and each age adds six lines.
        run->list.ageLineIndex[static_cast<std::size_t>(age)] = run->list.size();
        AddLine(run->list, YearLine(age, "    $1,000.00"));
        AddLine(run->list, "Financial Events:");
        for (int i = 0; i < 4; ++i) AddLine(run->list, "  Deposit of $10.00 to Checking", 0);
    }
    return run;
}

struct ShownPage {
    FolderState f;
    std::unique_ptr<ResultsPage> page;
    explicit ShownPage(std::shared_ptr<const RunResults> run)
    {
        f.state->LastRun = std::move(run);
        page = std::make_unique<ResultsPage>(*f.state);
        // The fixed height shows only part of the roughly 333 rows, so scrolling positions can be
        // checked.
        page->resize(1000, 500);
        page->show();
        QApplication::processEvents();
    }
    void goTo(const char* age)
    {
        page->ageField()->setText(QString::fromLatin1(age));
        page->goTo();
        QApplication::processEvents();
    }
};

TEST(ResultsView, RedLines)
{
    struct Case {
        const char* line;
        bool red;
    };
    // Year lines are red only when they carry a negative "$-" figure. The same line with positive
    // figures, a "depleted --" line and a bare "-$-" are not red.
    const Case cases[] = {
        {"Red flags at age(s):", true},
        {" 65.0  There were 2 transfer(s) not completed due to insufficient funds starting at this age.", true},
        {"      Withdrawal account Cash depleted $5.00 withdrawn from other accounts!", true},
        {"      The withdrawal account Cash was depleted", true},
        {"  Penalties Paid = $100.00", true},
        {" 70.0  Your net worth went negative.", true},
        {"70.0 \t$-1,234.50\t$0.00\t$0.00\t$0.00\t$0.00\t$0.00\t$-1,234.50", true},
        {"70.0 \t$1,234.50\t$0.00\t$0.00\t$0.00\t$0.00\t$0.00\t$1,234.50", false},
        {"      Savings depleted -- $-5.00", false},
        {"Financial Events:", false},
        {"-$-", false},
    };
    auto run = std::make_shared<RunResults>();
    for (const Case& c : cases) AddLine(run->list, c.line);
    ShownPage shown(run);
    ScheduleModel* model = shown.page->model();
    ASSERT_EQ(model->rowCount(), static_cast<int>(std::size(cases)));
    // Clears the selection so its highlight cannot hide or fake red pixels.
    shown.page->list()->clearSelection();
    QApplication::processEvents();
    const QImage image = shown.page->list()->viewport()->grab().toImage();
    for (int row = 0; row < model->rowCount(); ++row) {
        SCOPED_TRACE(cases[row].line);
        EXPECT_EQ(IsRedLine(cases[row].line), cases[row].red);
        EXPECT_EQ(model->index(row, 1).data(ScheduleModel::RedLineRole).toBool(), cases[row].red);
        // What is drawn: some pure red pixels on the row, or none.
        const QRect rect = shown.page->list()->visualRect(model->index(row, 0)).united(
            shown.page->list()->visualRect(model->index(row, ScheduleColumnCount - 1)));
        int redPixels = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // Scales viewport coordinates to image pixels, because the grabbed image can be
                // larger than the viewport on high-density screens.
                const QColor p = image.pixelColor(x * image.width() / shown.page->list()->viewport()->width(),
                                                  y * image.height() / shown.page->list()->viewport()->height());
                if (p.red() > 200 && p.green() < 80 && p.blue() < 80) ++redPixels;
            }
        EXPECT_EQ(redPixels > 0, cases[row].red);
    }
}

TEST(ResultsView, YearLinesSplitIntoCells)
{
    auto run = std::make_shared<RunResults>();
    AddLine(run->list, "65.0 \t  $12,000.00\t$0.00\t$0.00\t$0.00\t$0.00\t$0.00\t  $12,000.00");
    AddLine(run->list, "Financial Events:");
    ScheduleModel model;
    model.setResults(run);
    // Cells are trimmed of padding. A line without an age puts its whole text in column 1 and
    // leaves column 0 empty.
    EXPECT_EQ(model.index(0, 0).data().toString(), "65.0");
    EXPECT_EQ(model.index(0, 1).data().toString(), "$12,000.00");
    EXPECT_EQ(model.index(0, 7).data().toString(), "$12,000.00");
    EXPECT_EQ(model.index(1, 0).data().toString(), "");
    EXPECT_EQ(model.index(1, 1).data().toString(), "Financial Events:");
    EXPECT_EQ(model.headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "Net Worth");
}

TEST(ResultsView, GoToAges)
{
    ShownPage shown(LongSchedule());
    ResultsPage& page = *shown.page;
    const RunResults& run = *shown.f.state->LastRun;
    const int last = page.model()->rowCount() - 1;

    shown.goTo("30");
    EXPECT_EQ(page.topVisibleRow(), run.list.ageLineIndex[30]);
    EXPECT_EQ(page.topVisibleRow(), 3);

    shown.goTo("50");
    EXPECT_EQ(page.topVisibleRow(), run.list.ageLineIndex[50]);
    EXPECT_EQ(shown.f.state->ViewOptions.listPosition, ListPosition::GoToAge);

    // 100 is past the last age, 84, so the view scrolls to the end and remembers LastLine.
    shown.goTo("100");
    EXPECT_EQ(page.bottomVisibleRow(), last);
    EXPECT_EQ(shown.f.state->ViewOptions.listPosition, ListPosition::LastLine);

    // 12 is before the first age, 30, so the view goes to the top.
    shown.goTo("12");
    EXPECT_EQ(page.topVisibleRow(), 0);

    RecordedMessages messages;
    // 121 is outside 1 to 120, so an error box appears and the view stays where it was.
    shown.goTo("121");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (Message{"AGE ERROR", "This age must be between 1 and 120."}));
    EXPECT_EQ(page.topVisibleRow(), 0);

    // A double click on a year line jumps to its age.
    page.activateRow(run.list.ageLineIndex[60]);
    QApplication::processEvents();
    EXPECT_EQ(page.topVisibleRow(), run.list.ageLineIndex[60]);
    // The age field is filled in with a leading space.
    EXPECT_EQ(page.ageField()->text(), " 60");
}

TEST(ResultsView, RunAgainKeepsTheView)
{
    FolderState f;
    Scenario& s = f.scenario();
    s.initial.endAge = 90;
    const unsigned checking = AddTestAccount(s, "Checking", KindInvestment, 50000).id;
    SetText(s.account(0).accessOrderText, "1");
    ScenarioEvent& pay = AddTestEvent(s, EventDeposit, 31, "Salary");
    pay.endAge = 64;
    pay.amount = 20000;
    pay.account = static_cast<std::uint16_t>(checking);
    f.state->ViewOptions.showAccounts = true;
    f.state->RunProjection(RunMode::List);
    ASSERT_TRUE(f.state->LastRun);
    // The run must be long enough to scroll in a 400-pixel page, or the top and bottom checks
    // below would pass trivially.
    ASSERT_GT(f.state->LastRun->list.size(), 100) << "the projection fills the results list";

    ResultsPage page(*f.state);
    page.resize(1000, 400);
    page.show();
    QApplication::processEvents();

    page.top();
    page.runAgain();
    QApplication::processEvents();
    EXPECT_EQ(page.topVisibleRow(), 0);

    page.bottom();
    page.runAgain();
    QApplication::processEvents();
    EXPECT_EQ(page.bottomVisibleRow(), page.model()->rowCount() - 1);
    EXPECT_GT(page.topVisibleRow(), 0);

    page.ageField()->setText("45");
    page.goTo();
    // Toggling the option runs again. The view stays on the age 45 line at its new index in the
    // new results.
    page.toggleShowAccounts();
    QApplication::processEvents();
    EXPECT_FALSE(f.state->ViewOptions.showAccounts);
    EXPECT_EQ(page.topVisibleRow(), f.state->LastRun->list.ageLineIndex[45]);
}

} // namespace
} // namespace tv::app
