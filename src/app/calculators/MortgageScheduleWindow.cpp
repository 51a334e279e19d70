#include "app/calculators/MortgageScheduleWindow.h"

#include "app/AppState.h"
#include "app/calculators/CalcForm.h"
#include "platform/Printing.h"
#include "reports/PrintedTables.h"
#include "render/QtText8.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <fstream>

namespace tv::app {

MortgageScheduleWindow::MortgageScheduleWindow(AppState& state, const std::vector<MortgageScheduleRow>& rows,
                                               QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("moschedule"));
    setWindowTitle(QStringLiteral("Mortgage Schedule"));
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(printButton);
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

std::vector<std::string> ReadPageLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line) && lines.size() < 1000) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Dooone", 0) == 0 || line.rfind("Dooooone", 0) == 0) break;
        lines.push_back(line);
    }
    return lines;
}

void DrawTabbedPage(QPainter& painter, const std::vector<std::string>& lines, int marginLeft,
                    int marginTop, int marginRight, int marginBottom, int lineCount)
{
    const QPaintDevice* device = painter.device();
    const double dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    const QRectF area(marginLeft * dpiX / 1000, marginTop * dpiY / 1000,
                      device->width() - (marginLeft + marginRight) * dpiX / 1000,
                      device->height() - (marginTop + marginBottom) * dpiY / 1000);
    // Columns of 16 characters; the font is as large as the width of ten of them and the page's
    // line count allow.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const double lineHeight = area.height() / std::max(lineCount, 1);
    font.setPixelSize(std::max(4, static_cast<int>(std::min(lineHeight * 0.8, area.width() / 160 / 0.62))));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double column = area.width() / 10;
    double y = area.top();
    for (const std::string& line : lines) {
        std::size_t start = 0;
        int index = 0;
        while (start <= line.size()) {
            std::size_t tab = line.find('\t', start);
            const std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            const QRectF box(area.left() + index * column, y, column - 4, lineHeight);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, render::QtFromText8(cell).trimmed());
            if (tab == std::string::npos) break;
            start = tab + 1;
            ++index;
        }
        y += lineHeight;
    }
}

void MortgageScheduleWindow::print()
{
    const PageBuild build = BuildMortgageSchedulePages(state_.DataDirectory);
    if (build.failure) {
        Tell(this, *build.failure);
        return;
    }
    if (build.pages == 0) return;
    platform::PrintJob job;
    job.documentName = "Printing Mortgage Schedule";
    job.pageCount = build.pages;
    job.setup = render::PageSetupOf(state_.Preferences);
    const std::filesystem::path dir = state_.DataDirectory;
    const render::PageSetup setup = job.setup;
    job.drawPage = [dir, setup](QPainter& painter, int page) {
        const auto lines = ReadPageLines(dir / ("rpage" + std::to_string(page + 1)));
        if (lines.empty()) return false;
        DrawTabbedPage(painter, lines, setup.marginLeft, setup.marginTop, setup.marginRight,
                       setup.marginBottom, PrintPageLines + 4);
        return true;
    };
    platform::PrintPages(this, job);
}

} // namespace tv::app
