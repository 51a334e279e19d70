/*
 * Builds the Accounts folder's widgets and keeps its table in step with the scenario held by
 * AppState. refresh rebuilds every row in the order the view settings choose, records each row's
 * account id in rowIds_ and reselects the remembered account. The command methods map a row back
 * to an account through that id and change the scenario. Edit and delete then call edited, which
 * marks the change and refreshes. Sorting only changes view settings and redraws. The highlighted
 * account is remembered by id in AccountsView, so it survives resorting.
 */
#include "app/accounts/AccountsPage.h"

#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/ListKeys.h"
#include "app/accounts/AccountCommands.h"
#include "app/accounts/AccountDialog.h"
#include "app/accounts/AccountTable.h"
#include "app/accounts/AccountText.h"
#include "app/accounts/FolderNotice.h"
#include "app/accounts/RowColours.h"
#include "engine/MoneyText.h"
#include "engine/NetWorthCents.h"
#include "model/AccountRules.h"
#include "model/Text.h"
#include "model/Text8.h"
#include "platform/Help.h"
#include "platform/HelpContexts.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv::app {

namespace {


// One heading per AccountListColumn, in the enum's order; the array's size ties its length to
// AccountColumnCount.
const char* const Headings[AccountColumnCount] = {
    "Account Name", "Group", "Penalty", "RMD", "AA", "Type", "Rate %", "Amount",
    "Order", "Penalty Age", "Penalty Rate %", "Random Min %", "Random Max %", "ID"};

// Record text is 8-bit, so every cell goes through this conversion to QString.
QString Printed(const std::string& text) { return render::QtFromText8(text); }

} // namespace

AccountsPage::AccountsPage(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("editaccounts"));
    // The table starts with no rows; refresh sets the row count.
    list_ = new QTableWidget(0, AccountColumnCount);
    list_->setObjectName(QStringLiteral("accountList"));
    QStringList headings;
    for (const char* h : Headings) headings << QString::fromLatin1(h);
    list_->setHorizontalHeaderLabels(headings);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; changes go through the account dialog.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    // Row height follows the font, plus 6 pixels of padding.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->setWordWrap(false);
    list_->setShowGrid(false);
    // The id column is a developer's aid, shown only with the "IDON" word.
    list_->setColumnHidden(ColId, !state_.Display.idon);
    // A header click passes the clicked column's index, which equals its AccountListColumn value,
    // to sortByColumn.
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &AccountsPage::sortByColumn);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { editAccount(row); });
    // The list's key handling is given callbacks that edit or delete the row it passes, the same
    // paths the buttons take.
    InstallListKeys(list_, [this](int row) { editAccount(row); }, [this](int row) { deleteAccount(row); });

    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("accountCount"));
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("accountTotal"));
    withdrawalOrder_ = new QCheckBox(QStringLiteral("Sort by withdrawal order"));
    withdrawalOrder_->setObjectName(QStringLiteral("sortByWithdrawalOrder"));
    // setChecked runs before the toggled connection below, so restoring the saved state here does
    // not trigger a resort.
    withdrawalOrder_->setChecked(state_.AccountsView.byWithdrawalOrder);
    connect(withdrawalOrder_, &QCheckBox::toggled, this, &AccountsPage::sortByWithdrawalOrder);
    // Every selection change is recorded by id; during refresh, filling_ suppresses this.
    connect(list_, &QTableWidget::itemSelectionChanged, this, &AccountsPage::noteSelection);

    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* add = button("Add", "add");
    QPushButton* edit = button("Edit", "edit");
    QPushButton* import = button("Import", "import");
    QPushButton* remove = button("Delete", "delete");
    QPushButton* help = button("Help", "help");
    connect(add, &QPushButton::clicked, this, &AccountsPage::addAccount);
    connect(edit, &QPushButton::clicked, this, [this] { editAccount(selectedRow()); });
    // Import is not handled on this page; it is sent as an application command.
    connect(import, &QPushButton::clicked, this, [this] { state_.SendCommand(cmd::ImportAccounts); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteAccount(selectedRow()); });
    connect(help, &QPushButton::clicked, this, [this] { platform::ShowHelpContext(this, platform::help::TipAccountsFolder); });

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Number of Accounts")));
    totals->addWidget(count_);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Total")));
    totals->addWidget(total_);
    totals->addStretch(1);
    totals->addWidget(withdrawalOrder_);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, import, remove, help}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Double click an account to edit.")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    // The first fill happens in the constructor, so the page shows the accounts before any command
    // runs.
    refresh();
}

void AccountsPage::refresh()
{
    const Scenario& s = state_.scenario;
    const SlotRmdBlock& side = SideTables(s);
    const int count = s.accountCount();
    const bool banding = BandingOn(state_);
    const QColor band = BandColour(state_);
    // With no allocation method chosen, an account marked for allocation has its x drawn in the
    // warning colour.
    const bool methodChosen = s.accounts.tail.assetAllocMethod != 0;
    const AccountListView& view = state_.AccountsView;
    std::vector<int> order;
    // A saved sort column outside the list's columns falls back to the plan's own order, positions
    // 0..count-1.
    if (view.sortColumn >= 0 && view.sortColumn < AccountColumnCount) {
        order = SortedAccountPositions(s, static_cast<tv::AccountColumn>(view.sortColumn), view.ascending);
    } else {
        for (int i = 0; i < count; ++i) order.push_back(i);
    }
    const int selectedId = view.selectedId;
    // filling_ stays true while the rows are rebuilt, so the selection signals from clearSelection
    // and selectRow do not overwrite the remembered id.
    filling_ = true;
    list_->clearSelection();
    list_->setRowCount(count);
    // rowIds_ is sized with the rows; -1 marks a row not yet filled.
    rowIds_.assign(static_cast<std::size_t>(count), -1);
    int selectedRow = -1;
    std::int64_t totalCents = 0; // the amounts as shown, added up to the cent
    for (int row = 0; row < count; ++row) {
        const Account& a = s.account(order[static_cast<std::size_t>(row)]);
        rowIds_[static_cast<std::size_t>(row)] = a.id;
        // The remembered id finds its row in the new order; an id no longer present leaves no row
        // selected.
        if (a.id == selectedId) selectedRow = row;
        // An out-of-range slot reads slot 0's side data for display rather than indexing past the
        // tables.
        const int slot = a.slot < MaxAccounts ? a.slot : 0;
        const bool penalty = PenaltyShown(a);
        const int rmd = RmdTableOf(s, a);
        const bool inAllocation = side.assetAllocation[slot] == 1;
        // The cells are listed in column order, so they must stay in step with AccountListColumn
        // and Headings. Penalty age and rate are blank unless PenaltyShown; an empty mark is a
        // single blank.
        const QString cells[AccountColumnCount] = {
            Printed(GetText(a.name)),
            Printed(GroupNameOf(s, a)),
            penalty ? QStringLiteral("x") : QStringLiteral(" "),
            rmd ? QString::number(rmd) : QStringLiteral(" "),
            inAllocation ? QStringLiteral("x") : QStringLiteral(" "),
            Printed(AccountKindText(a.kind)),
            Printed(Format("%8.3f", a.initialRate)),
            Printed(Money13(a.initialAmount)),
            Printed(GetText(a.accessOrderText)),
            penalty ? Printed(Format("%6.2f", side.penaltyAge[slot])) : QString(),
            penalty ? Printed(Format("%8.3f", side.penaltyRate[slot])) : QString(),
            Printed(Format("%8.3f", a.randomMinRate)),
            Printed(Format("%8.3f", a.randomMaxRate)),
            Printed(Format("%5d", a.id)),
        };
        for (int c = 0; c < AccountColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Rate, amount and every column from penalty age on (penalty age, penalty rate, both
            // random rates, id) are right aligned; marks are centred; text is left aligned.
            const bool number = c == ColRate || c == ColAmount || c >= ColPenaltyAge;
            const bool mark = c == ColPenalty || c == ColRmdTable || c == ColAssetAllocation;
            item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : mark ? Qt::AlignHCenter : Qt::AlignLeft));
            // Odd rows get the band colour when banding is on; all other rows are white.
            item->setBackground(banding && row % 2 == 1 ? band : QColor(Qt::white));
            if (c == ColAssetAllocation && inAllocation && !methodChosen) item->setForeground(WarningColour());
            list_->setItem(row, c, item);
        }
        totalCents += ToCents(a.initialAmount);
    }
    // Columns are sized after all rows exist, so the widest cell in each column decides its width.
    list_->resizeColumnsToContents();
    if (selectedRow >= 0) list_->selectRow(selectedRow);
    filling_ = false;
    count_->setText(Printed(Format("%2d", count)));
    total_->setText(Printed(MoneyOfCents(totalCents)));
}

std::function<void()> AccountsPage::helpAction()
{
    // The account dialog's Help opens the dialog's own page, not the folder tip that the page's
    // Help button shows.
    return [this] { platform::ShowHelpContext(this, platform::help::AccountDialog); };
}

// With single selection, the first range's top row is the highlighted row; the result is -1 when
// nothing is selected.
int AccountsPage::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

int AccountsPage::accountOfRow(int row) const
{
    // Rows may be sorted differently from the plan, so the row's stored id is looked up to get the
    // plan position. A row outside rowIds_, or one holding -1, gives -1 at once.
    if (row < 0 || row >= static_cast<int>(rowIds_.size())) return -1;
    const int id = rowIds_[static_cast<std::size_t>(row)];
    return id < 0 ? -1 : AccountIndexById(state_.scenario, static_cast<unsigned>(id));
}

void AccountsPage::noteSelection()
{
    // While refresh rebuilds the rows, their temporary empty selection would otherwise clear the
    // remembered id.
    if (filling_) return;
    const int row = selectedRow();
    // With no selection, or a row outside rowIds_, -1 is stored.
    state_.AccountsView.selectedId = row >= 0 && row < static_cast<int>(rowIds_.size()) ? rowIds_[static_cast<std::size_t>(row)] : -1;
}

void AccountsPage::edited(const char* change)
{
    // The list is rebuilt after the change is marked under the caller's name for it, such as "Edit
    // Account".
    state_.MarkEdited(change);
    refresh();
}

void AccountsPage::addAccount()
{
    // Unlike edit and delete, this path does not call edited; the list is refreshed only when
    // AddAccountCommand returns true.
    if (AddAccountCommand(this, state_)) refresh();
}

void AccountsPage::editAccount(int row)
{
    const int index = accountOfRow(row);
    if (index < 0) return;
    // The id is remembered before the dialog opens, so the refresh after editing highlights the
    // same account even if the edit moves it in the sort order.
    state_.AccountsView.selectedId = rowIds_[static_cast<std::size_t>(row)];
    // Cancelling the dialog leaves the scenario, the edited mark and the rows unchanged.
    if (RunAccountDialog(this, state_.scenario, AccountDialogMode::Edit, index, helpAction())) edited("Edit Account");
}

void AccountsPage::deleteAccount(int row)
{
    Scenario& s = state_.scenario;
    const int index = accountOfRow(row);
    if (index < 0) return;
    // Uses are collected before deleting, while the id still finds them.
    const std::vector<std::string> uses = AccountUses(s, s.account(index).id);
    if (!uses.empty()) {
        // One message names every use; deleting anyway leaves them naming no account.
        std::string text = "The account " + Utf8FromText8(GetText(s.account(index).name)) + " is used by:\n";
        for (const std::string& use : uses) text += "    " + use + "\n";
        text += "\nThey will name no account. Delete it anyway?";
        // Names and descriptions are the records' 8-bit text; messages are UTF-8.
        // Deleting is the risky answer: Enter keeps the account.
        platform::MessageRequest question{"Account Deletion Problem!", Utf8FromText8(text), platform::Buttons::YesNo,
                                          platform::Icon::Exclamation, platform::Answer::No};
        // Any answer other than Yes, including closing the box, keeps the account.
        if (platform::ShowMessage(this, question) != platform::Answer::Yes) return;
    }
    DeleteAccountAt(s, index);
    edited("Delete Account");
    // Besides this page's own refresh through edited, the accounts folder is told through AppState
    // to refresh.
    state_.FolderRefresh(AccountsFolder);
}

void AccountsPage::sortByColumn(int column)
{
    if (column < 0 || column >= AccountColumnCount) return;
    // The rows are sorted, never the plan: the plan's order stays the one it was saved in.
    AccountListView& view = state_.AccountsView;
    // Each column keeps its own flag for the direction of its next click. The sort uses the flag's
    // current value and then flips it: with the flag false, a click sorts ascending and sets the
    // flag, so the next click on that column sorts descending.
    bool& descending = view.descendingNext[static_cast<std::size_t>(column)];
    view.sortColumn = column;
    view.ascending = !descending;
    descending = !descending;
    refresh();
}

void AccountsPage::sortByWithdrawalOrder(bool on)
{
    AccountListView& view = state_.AccountsView;
    // Turning the option off sorts by name, not by the plan's order.
    view.sortColumn = static_cast<int>(on ? tv::AccountColumn::AccessOrder : tv::AccountColumn::Name);
    view.ascending = true;
    view.byWithdrawalOrder = on;
    // This keeps the checkbox in step when the method is called as a command rather than by the
    // box. When the state is unchanged, setChecked sends no second toggled signal.
    withdrawalOrder_->setChecked(on);
    refresh();
}

} // namespace tv::app
