// The results view at narrow widths and large text: no amount cut, no button squeezed.
#include "app/FolderTestSupport.h"

#include "app/results/ResultsPage.h"
#include "app/results/ScheduleLines.h"
#include "app/results/ScheduleModel.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

using testing::FolderState;

// Keeps three parallel records per line: its offset in starts, its text plus a newline in text,
// and its code in codes. For example, adding "ab" and then "c" gives starts 0 and 3.
void AddLine(ResultsList& list, const std::string& text, int code = LineOrdinary)
{
    list.starts.push_back(static_cast<std::uint32_t>(list.text.size()));
    list.text += text + "\n";
    list.codes.push_back(code);
}

// Builds eleven ages, 60 to 70, with five lines each, 55 lines in all. Each age opens with a
// tab-separated year line, and ageLineIndex maps that age to the line.
std::shared_ptr<RunResults> WideSchedule()
{
    auto run = std::make_shared<RunResults>();
    for (int age = 60; age <= 70; ++age) {
        // Read before AddLine, so the index refers to the year line about to be added.
        run->list.ageLineIndex[static_cast<std::size_t>(age)] = run->list.size();
        AddLine(run->list, std::to_string(age) +
                               ".0 \t$99,199,503.95\t $97,520.00\t$584,617.50\t$144,787.14\t$453,132.88\t$-123,667.14\t"
                               "$11,355,894.38");
        AddLine(run->list, "Financial Events:");
        // Lines whose letters kern, join or need shaping: the list is as wide as the widest drawn.
        AddLine(run->list, "  AVAWAVAWAVATAVAWAVAWAVATAVAWAVAW office affluent fjord \xC6r\xF8 Zo\xEB " + std::string(2 * age, 'W'), 0);
        // Leading tabs and a run of M's, 143 of them at age 70, test that tabbed text is measured
        // in full.
        AddLine(run->list, "  \tTabbed\tline\t" + std::string(2 * age + 3, 'M'), 0);
        AddLine(run->list, "  Family home - Withdraw $11,735.45 for monthly payments - principal=$6,332.86 "
                           "interest=$5,402.59 from Checking and Brokerage",
                0);
    }
    return run;
}

TEST(ResultsLayout, MoneyIsNeverClippedAndButtonsKeepTheirText)
{
    // Scale 2 doubles the font size, to check that layout follows large text.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        FolderState f;
        f.state->LastRun = WideSchedule();
        ResultsPage page(*f.state);
        QFont font = page.font();
        font.setPointSizeF(font.pointSizeF() * scale);
        page.setFont(font);
        // 600 by 400 is narrower than the schedule, which forces sideways scrolling.
        page.resize(600, 400);
        page.show();
        QApplication::processEvents();
        // The schedule is loaded only after the page is shown at its size and font. The second
        // processEvents applies the resulting column widths before they are read.
        page.showLastRun();
        QApplication::processEvents();

        QTableView* list = page.list();
        const ScheduleModel* model = page.model();
        // The list's font is the one its cells are drawn with, so measuring with it matches what
        // is shown.
        const QFontMetrics metrics(list->font());
        int columns = 0;
        // columns is the sum of every schedule column's width.
        for (int c = 0; c < ScheduleColumnCount; ++c) columns += list->columnWidth(c);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString line = model->index(row, 0).data(ScheduleModel::LineTextRole).toString();
            if (!model->index(row, 0).data(ScheduleModel::YearLineRole).toBool()) {
                // A text line starts in the second column and fits in what follows it.
                const int room = columns + list->columnWidth(ScheduleFillerColumn) - list->columnWidth(0);
                // Trimming drops the leading spaces and tabs, so only the visible text must fit.
                // The check is strict, so text that exactly fills the room fails.
                EXPECT_GT(room, metrics.horizontalAdvance(line.trimmed())) << line.toStdString();
                continue;
            }
            for (int c = 0; c < ScheduleColumnCount; ++c) {
                const QString cell = model->index(row, c).data(Qt::DisplayRole).toString();
                // Each cell of a year line must be strictly wider than the money text it shows.
                EXPECT_GT(list->columnWidth(c), metrics.horizontalAdvance(cell)) << cell.toStdString();
            }
        }
        // Too wide for the window: the list scrolls sideways.
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);

        // Each button must be at least as wide as its size hint, so its label is not squeezed. It
        // must end within the page's width and sit above the list.
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_LE(button->geometry().right(), page.width());
            EXPECT_LT(button->geometry().bottom(), list->geometry().top());
        }
    }
}

} // namespace
} // namespace tv::app
