/*
 * A modal window listing a mortgage's schedule in yearly rows, with a check box that switches the
 * same table to monthly rows. Both row sets are handed over at construction; fill rebuilds the
 * whole model from whichever set the check box selects, and print sends that same set to the
 * matching print routine. Column widths are recomputed by fitColumns after every fill and, through
 * an event filter on the table's viewport, on every resize of it.
 */
#include "app/calculators/MortgageScheduleWindow.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "app/printing/ReportPrinting.h"
#include "engine/MoneyText.h"
#include "platform/HelpContexts.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::app {

MortgageScheduleWindow::MortgageScheduleWindow(AppState& state, const std::vector<MortgageScheduleRow>& rows,
                                               const std::vector<MortgageMonthRow>& months, QWidget* parent)
    : QDialog(parent), state_(state), rows_(rows), months_(months)
{
    setObjectName(QStringLiteral("moschedule"));
    setWindowTitle(QStringLiteral("Mortgage Schedule"));
    // The help page is stored as a property on the window; it has no Help button.
    setProperty("helpContext", platform::help::MortgageSchedule);
    model_ = new QStandardItemModel(this);
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("schedule"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The viewport, not the table, is watched because its width is what the columns share.
    table_->viewport()->installEventFilter(this);

    monthly_ = new QCheckBox(QStringLiteral("Show &monthly payments"));
    monthly_->setObjectName(QStringLiteral("monthly"));
    // With no monthly rows the box stays disabled, so the monthly view can't be switched on.
    monthly_->setEnabled(!months_.empty());
    // toggled carries a bool that fill doesn't take; Qt drops the extra argument.
    connect(monthly_, &QCheckBox::toggled, this, &MortgageScheduleWindow::fill);
    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* printButton = Button(QStringLiteral("&Print"), "print");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &MortgageScheduleWindow::accept);
    connect(printButton, &QPushButton::clicked, this, &MortgageScheduleWindow::print);
    auto* buttons = ButtonRow({ok, printButton}, ButtonSide::Right);
    // The check box is inserted at index 0, ahead of everything ButtonRow placed in the row.
    buttons->insertWidget(0, monthly_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    fill();
    // 1020 x 520 where the screen has room; at 200 % on a small screen, what the screen holds.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1020, 520);
    // An available 1280 x 680 gives min(1020, 1152) by min(520, 612), so 1020 x 520; an available
    // 800 x 450 gives 720 x 405.
    resize(std::min(1020, room.width() * 9 / 10), std::min(520, room.height() * 9 / 10));
}

void MortgageScheduleWindow::fill()
{
    const bool monthly = monthly_->isChecked();
    const int columns = monthly ? MortgageMonthColumns : MortgageScheduleColumns;
    const int count = static_cast<int>(monthly ? months_.size() : rows_.size());
    // clear also drops the header captions, so they are set again after the new column count.
    model_->clear();
    model_->setColumnCount(columns);
    model_->setRowCount(count);
    for (int c = 0; c < columns; ++c)
        model_->setHeaderData(c, Qt::Horizontal,
                              QString::fromLatin1(monthly ? MortgageMonthCaptions[static_cast<std::size_t>(c)]
                                                          : MortgageScheduleCaptions[static_cast<std::size_t>(c)]));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        std::vector<std::string> texts;
        if (monthly) {
            // Both row kinds yield their cell texts; copying them into one vector lets a single
            // loop fill either view.
            const auto t = months_[at].texts();
            texts.assign(t.begin(), t.end());
        } else {
            const auto t = rows_[at].texts();
            texts.assign(t.begin(), t.end());
        }
        for (int c = 0; c < columns; ++c) {
            // Amounts in the money form of the results; "psched.tmp" keeps its plain figures.
            auto* item = new QStandardItem(QString::fromStdString(ShownFigure(texts[static_cast<std::size_t>(c)])));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setEditable(false);
            model_->setItem(i, c, item);
        }
    }
    // Widths depend on the new contents and column count, so they are fitted after every refill.
    fitColumns();
}

bool MortgageScheduleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Refits on each viewport resize, then passes the event on as usual.
    if (watched == table_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QDialog::eventFilter(watched, event);
}

void MortgageScheduleWindow::fitColumns()
{
    // The yearly columns share the list's width in fixed proportions (out of 625; together they
    // are wider, and the list scrolls sideways); every column is at least as wide as its caption
    // and its widest figure.
    const int width = table_->viewport()->width() - 20;
    // 20 pixels are held back from the viewport width: a 645-pixel viewport leaves 625, so a
    // column with share 100 gets 100 pixels unless its caption or figures need more.
    const QAbstractItemView* view = table_;
    const bool monthly = model_->columnCount() == MortgageMonthColumns;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Monthly columns have no share: only the caption and the widest figure decide their
        // width.
        const int share = monthly ? 0 : width * MortgageScheduleColumnShares[static_cast<std::size_t>(c)] / 625;
        table_->setColumnWidth(c, std::max({share, table_->horizontalHeader()->sectionSizeHint(c), view->sizeHintForColumn(c)}));
    }
}

void MortgageScheduleWindow::print()
{
    // What the window shows: the payments when the monthly view is on.
    if (monthly_->isChecked()) PrintMortgageMonths(this, state_, months_);
    else PrintMortgageSchedule(this, state_, rows_);
}

} // namespace tv::app
