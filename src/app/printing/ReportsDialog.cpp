/*
 * Shows one report of the last projection in a list and prints it. Each report is rebuilt from the
 * shared run results: the screen build writes "spage1" in the run directory for the list, and a
 * print build writes the pages that PrintReport sends. ReportTableModel holds that page file's
 * cells. The dialog reads the selected row back from the model, both for the age field and, on the
 * account money report, for the selected-age printout. ShowReportCommand runs a projection first
 * when the results are stale or absent, and only shows the dialog once rebuild succeeds.
 */
#include "app/printing/ReportsDialog.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/printing/ReportPrinting.h"
#include "engine/MoneyText.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"
#include "reports/AccountMoneyReport.h"
#include "reports/PageFiles.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

namespace tv::app {
namespace {

constexpr int ReportsHelpContext = 1575; // printing and reports

// True only when the text has at least one digit and every other character is a space, '.', '-',
// ',', '$', 'I' or 'O'. For example, "$1,234.50" passes, while "-" (no digit) and "Age 65" (the
// 'A') fail.
bool LooksNumeric(const std::string& s)
{
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != ' ' && c != '.' && c != '-' && c != ',' && c != '$' && c != 'I' && c != 'O') return false;
    }
    return digit;
}

} // namespace

bool ReportTableModel::load(const std::filesystem::path& pageFile)
{
    // The reset brackets the whole reload, so views drop their old rows even when the file cannot
    // be opened; the model is then left empty.
    beginResetModel();
    headings_.clear();
    rows_.clear();
    columns_ = 0;
    // Readability is checked with a plain open before ReadPageTable is called, which gives the
    // false result for a missing file.
    bool ok = static_cast<bool>(std::ifstream(pageFile));
    if (ok) {
        auto table = ReadPageTable(pageFile);
        if (!table.empty()) {
            // The first line of the table becomes the headings and is removed from the rows.
            for (const std::string& h : table.front()) headings_.push_back(render::QtFromText8(h).trimmed());
            table.erase(table.begin());
        }
        rows_ = std::move(table);
        // The column count is the larger of the heading count and the longest row, so extra fields
        // still get a column. With 3 headings and one 5-field row, there are 5 columns.
        columns_ = static_cast<int>(headings_.size());
        for (const auto& r : rows_) columns_ = std::max(columns_, static_cast<int>(r.size()));
    }
    endResetModel();
    return ok;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    const std::size_t c = static_cast<std::size_t>(index.column());
    // Rows shorter than columns_ show empty cells past their last field.
    if (c >= row.size()) return {};
    // Amounts in the money form the results show (the first column is the age or a name); the
    // page files keep their plain figures.
    if (role == Qt::DisplayRole)
        return c == 0 ? render::QtFromText8(row[c]).trimmed() : render::QtFromText8(ShownFigure(row[c]));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (c > 0 && LooksNumeric(row[c]) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row numbers in the vertical header are 1-based.
    if (orientation == Qt::Vertical) return section + 1;
    if (section >= 0 && section < static_cast<int>(headings_.size())) return headings_[static_cast<std::size_t>(section)];
    return QString();
}

std::string ReportTableModel::line(int row) const
{
    std::string text;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return text;
    // Each field is followed by a tab, including the last one: {"65","1,000"} gives "65\t1,000\t".
    // A row out of range gives an empty string.
    for (const std::string& field : rows_[static_cast<std::size_t>(row)]) text += field + "\t";
    return text;
}

ReportsDialog::ReportsDialog(AppState& state, ReportKind kind, QWidget* parent)
    : QDialog(parent), state_(state), kind_(kind)
{
    setObjectName(QStringLiteral("REPORTS"));
    // The table is indexed by kind minus one, so every kind shown here must have a value of 1 or
    // more within the size of ReportTable.
    const ReportInfo& info = ReportTable()[static_cast<std::size_t>(static_cast<int>(kind) - 1)];
    setWindowTitle(QString::fromLatin1(info.title));
    // The dialog deletes itself when closed, so ShowReportCommand keeps no owner for it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(QString::fromLatin1(info.title), this);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    title_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);

    model_ = new ReportTableModel(this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Columns start wide enough for a sample amount; rebuild later sizes them to their contents.
    table_->horizontalHeader()->setDefaultSectionSize(table_->fontMetrics().horizontalAdvance(QStringLiteral("$9,999,999.99__")));
    layout->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout;
    auto* ageLabel = new QLabel(QStringLiteral("Selected Age:"), this);
    ageField_ = new QLineEdit(this);
    ageField_->setReadOnly(true);
    ageField_->setMaximumWidth(ageField_->fontMetrics().horizontalAdvance(QStringLiteral("000.0-I")) * 2);
    ageLabel->setBuddy(ageField_);
    bottom->addWidget(ageLabel);
    bottom->addWidget(ageField_);
    bottom->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    print_ = buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::ActionRole);
    printAge_ = buttons->addButton(QStringLiteral("Print &Selected Age"), QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    // Print Selected Age exists only on the account money report, and it stays disabled until a
    // row is selected.
    printAge_->setVisible(kind == ReportKind::AccountMoney);
    printAge_->setEnabled(false);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(print_, &QPushButton::clicked, this, &ReportsDialog::printReport);
    connect(printAge_, &QPushButton::clicked, this, &ReportsDialog::printSelectedAge);
    connect(help, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(this, ReportsHelpContext); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportsDialog::selectionChanged);
    connect(table_, &QTableView::doubleClicked, this, [this] {
        if (kind_ == ReportKind::AccountMoney) printSelectedAge();
    });
    // 900 x 560 where the screen has room; at 200 % on a small screen, what the screen holds.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 900, 560);
    // Each side is the lesser of the preferred size and nine tenths of the available screen. A
    // 800x600 screen gives 720x540. Without a screen, the fallback 900x560 gives 810x504.
    resize(std::min(900, room.width() * 9 / 10), std::min(560, room.height() * 9 / 10));
}

bool ReportsDialog::rebuild()
{
    // The shared pointer keeps the run alive while the report is built, even if LastRun is
    // replaced meanwhile.
    const std::shared_ptr<const RunResults> run = state_.LastRun;
    if (!run) return false;
    const PageBuild b = BuildReport(kind_, run->scenario, *run, PageVariant::Screen, state_.RunDirectory);
    if (b.failure) {
        platform::ShowMessage(this, *b.failure, platform::Buttons::Ok, platform::Icon::Stop);
        return false;
    }
    // The list always shows the first screen page.
    if (!model_->load(state_.RunDirectory / "spage1")) {
        platform::ShowMessage(this, "FILE OPEN ERROR", "Cannot open spage1", platform::Buttons::Ok, platform::Icon::Stop);
        return false;
    }
    // Every column as wide as its heading and its widest figure: nothing clipped or cut short.
    table_->resizeColumnsToContents();
    // A reload drops any selection, so the age field and Print Selected Age are reset to match.
    ageField_->clear();
    printAge_->setEnabled(false);
    title_->setText(QString::fromLatin1(ReportTitle(kind_, *run).c_str()));
    return true;
}

void ReportsDialog::selectionChanged()
{
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ageField_->clear();
        printAge_->setEnabled(false);
        return;
    }
    // The age is the display text of column 0 of the first selected row.
    ageField_->setText(model_->index(rows.front().row(), 0).data().toString());
    printAge_->setEnabled(kind_ == ReportKind::AccountMoney);
}

void ReportsDialog::printReport()
{
    const std::shared_ptr<const RunResults> run = state_.LastRun;
    // Nothing happens while another print is in progress or when there is no run.
    if (!run || state_.Printing) return;
    const PageBuild b = BuildReport(kind_, run->scenario, *run, PageVariant::Print, state_.RunDirectory);
    if (b.failure) {
        platform::ShowMessage(this, *b.failure, platform::Buttons::Ok, platform::Icon::Stop);
        return;
    }
    // A build that reports no failure but no pages gets its own message.
    if (b.pages < 1) {
        platform::ShowMessage(this, "Print Results", "Cannot print file!");
        return;
    }
    PrintReport(this, state_, b.pages, ReportTitle(kind_, *run));
}

void ReportsDialog::printSelectedAge()
{
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    const std::shared_ptr<const RunResults> run = state_.LastRun;
    if (kind_ != ReportKind::AccountMoney || rows.isEmpty() || state_.Printing || !run) return;
    // The tab-joined line of the row is what ParseSelectedLine reads to find the age.
    const SelectedAge selected = ParseSelectedLine(model_->line(rows.front().row()));
    const PageBuild b = BuildSelectedAgeReport(run->scenario, *run, selected, PageVariant::Print, state_.RunDirectory);
    if (b.failure) {
        platform::ShowMessage(this, *b.failure, platform::Buttons::Ok, platform::Icon::Stop);
        return;
    }
    if (b.pages < 1) {
        platform::ShowMessage(this, "Print Results", "Cannot print file!");
        return;
    }
    PrintReport(this, state_, b.pages, SelectedAgeTitle(selected));
}

void ShowReportCommand(MainWindow& window, ReportKind kind)
{
    AppState& state = window.state();
    if (state.BusyCheck()) return;
    // Both a stale run and a missing run are replaced by a fresh list projection before the dialog
    // is built.
    if (state.ResultsStale() || !state.LastRun) state.RunProjection(RunMode::List);
    auto* dialog = new ReportsDialog(state, kind, &window);
    if (!dialog->rebuild()) {
        // A dialog that failed to rebuild was never shown or registered, so it is deleted
        // directly.
        delete dialog;
        return;
    }
    state.AddToolWindow(dialog);
    dialog->show();
}

} // namespace tv::app
