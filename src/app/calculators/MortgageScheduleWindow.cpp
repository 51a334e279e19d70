#include "app/calculators/MortgageScheduleWindow.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "app/printing/ReportPrinting.h"
#include "platform/HelpContexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::app {

MortgageScheduleWindow::MortgageScheduleWindow(AppState& state, const std::vector<MortgageScheduleRow>& rows,
                                               QWidget* parent)
    : QDialog(parent), state_(state), rows_(rows)
{
    setObjectName(QStringLiteral("moschedule"));
    setWindowTitle(QStringLiteral("Mortgage Schedule"));
    setProperty("helpContext", platform::help::MortgageSchedule);
    model_ = new QStandardItemModel(static_cast<int>(rows.size()), MortgageScheduleColumns, this);
    for (int c = 0; c < MortgageScheduleColumns; ++c)
        model_->setHeaderData(c, Qt::Horizontal,
                              QString::fromLatin1(MortgageScheduleCaptions[static_cast<std::size_t>(c)]));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto texts = rows[i].texts();
        for (int c = 0; c < MortgageScheduleColumns; ++c) {
            auto* item = new QStandardItem(QString::fromStdString(texts[static_cast<std::size_t>(c)]).trimmed());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setEditable(false);
            model_->setItem(static_cast<int>(i), c, item);
        }
    }
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("schedule"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* ok = Button(QStringLiteral("OK"), "ok");
    auto* printButton = Button(QStringLiteral("&Print"), "print");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &MortgageScheduleWindow::accept);
    connect(printButton, &QPushButton::clicked, this, &MortgageScheduleWindow::print);
    auto* buttons = ButtonRow({ok, printButton}, ButtonSide::Right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(1020, 520);
}

void MortgageScheduleWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The columns share the list's width in fixed proportions (out of 625; together they are
    // wider, and the list scrolls sideways), never narrower than their captions.
    const int width = table_->viewport()->width() - 20;
    for (int c = 0; c < MortgageScheduleColumns; ++c) {
        const int share = width * MortgageScheduleColumnShares[static_cast<std::size_t>(c)] / 625;
        table_->setColumnWidth(c, std::max(share, table_->horizontalHeader()->sectionSizeHint(c)));
    }
}

void MortgageScheduleWindow::print()
{
    PrintMortgageSchedule(this, state_, rows_);
}

} // namespace tv::app
