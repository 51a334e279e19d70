// The "Budget" dialog: a budget's items, its yearly total, and the withdrawal that pays it.
#include "app/editing/PlanDialogs.h"

#include "app/editing/DialogSupport.h"
#include "app/editing/EventDialogs.h"
#include "model/BudgetFile.h"
#include "model/BudgetRules.h"
#include "model/FieldRules.h"
#include "model/NumberText.h"
#include "model/PlanRules.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace tv::app {

namespace {

int ItemCount(const Budget& b)
{
    return b.itemCount < 0 ? 0 : b.itemCount > BudgetItemMax ? BudgetItemMax : b.itemCount;
}

class BudgetDialog : public EditDialog {
public:
    BudgetDialog(Scenario& s, int index, std::filesystem::path copyFile, const BudgetPrinting& printing,
                 QWidget* parent)
        : EditDialog("Budget", "budget", 1585, parent), s_(s), index_(index), copyFile_(std::move(copyFile)),
          printing_(printing)
    {
        // The dialog edits b_, a copy of the budget. Item edits, Clear All and Paste All change
        // only this copy, so Cancel leaves the scenario as it was; only accept writes back through
        // s_.
        b_ = s.budgets[index];
        name_ = addText("Budget Name", "name", 28);
        startAge_ = addNumber("Start Age", "startAge", 4);
        endAge_ = addNumber("End Age", "endAge", 4);
        account_ = addCombo("Withdraw from account:", "account");
        // Passing true puts "No Selection" first in the list, with data -1. The showBudget
        // fallback to index 0 relies on it being there.
        FillAccountCombo(account_, s_, true);
        active_ = addCheck("Activate this budget", "active");

        // The six columns must match the six cells that showItems builds for each row.
        items_ = new QTableWidget(0, 6);
        items_->setObjectName(QStringLiteral("items"));
        items_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Monthly"),
                                           QStringLiteral("Track"), QStringLiteral("Inf. Rate"),
                                           QStringLiteral("Yearly")});
        // Cells are never edited in place. Picking a row loads it into the item editor below
        // (itemChosen), and changes come back through Enter.
        items_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        items_->setSelectionBehavior(QAbstractItemView::SelectRows);
        items_->setSelectionMode(QAbstractItemView::SingleSelection);
        items_->verticalHeader()->hide();
        // Tab leaves the list for the item editor; the arrows move within it.
        items_->setTabKeyNavigation(false);
        // The name takes the room the figures and marks leave, so that no column needs scrolling.
        items_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        items_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        items_->setMinimumHeight(180);
        body()->addWidget(items_);

        auto* editor = new QGroupBox(QStringLiteral("  Add / Edit Budget Item"));
        auto* editorForm = new QFormLayout(editor);
        itemName_ = new QLineEdit;
        itemName_->setObjectName(QStringLiteral("itemName"));
        // The 19-character limit matches the 19 bytes that enterItem reads and that deleteItem
        // compares names on.
        itemName_->setMaxLength(19);
        itemAmount_ = new QLineEdit;
        itemAmount_->setObjectName(QStringLiteral("itemAmount"));
        itemAmount_->setMaxLength(19);
        itemMonthly_ = new QCheckBox(QStringLiteral("Mont&hly"));
        itemMonthly_->setObjectName(QStringLiteral("itemMonthly"));
        itemInflation_ = new QLineEdit;
        itemInflation_->setObjectName(QStringLiteral("itemInflation"));
        itemInflation_->setMaxLength(19);
        itemTrack_ = new QCheckBox(QStringLiteral("T&rack"));
        itemTrack_->setObjectName(QStringLiteral("itemTrack"));
        editorForm->addRow(QStringLiteral("Na&me"), itemName_);
        editorForm->addRow(QStringLiteral("Amou&nt"), itemAmount_);
        editorForm->addRow(itemMonthly_);
        editorForm->addRow(QStringLiteral("In&f. Rate / Year %"), itemInflation_);
        editorForm->addRow(itemTrack_);
        auto* itemButtons = new QHBoxLayout;
        enter_ = plainButton("En&ter", "enter");
        clear_ = plainButton("&Clear", "clear");
        delete_ = plainButton("&Delete", "delete");
        for (QPushButton* b : {enter_, clear_, delete_}) itemButtons->addWidget(b);
        editorForm->addRow(itemButtons);
        body()->addWidget(editor);

        auto* totalForm = new QFormLayout;
        total_ = new QLineEdit;
        total_->setObjectName(QStringLiteral("total"));
        total_->setReadOnly(true);
        total_->setFocusPolicy(Qt::NoFocus);
        totalForm->addRow(QStringLiteral("Yearly Total"), total_);
        body()->addLayout(totalForm);

        auto* allButtons = new QHBoxLayout;
        copyAll_ = plainButton("Cop&y All", "copyAll");
        pasteAll_ = plainButton("&Paste All", "pasteAll");
        clearAll_ = plainButton("Clear Al&l", "clearAll");
        print_ = plainButton("Pr&int", "print");
        printReport_ = plainButton("Print Rep&ort", "printReport");
        // Each print button is enabled only when its printing callback converts to true. The click
        // handlers call the callback without checking it again.
        print_->setEnabled(static_cast<bool>(printing_.items));
        printReport_->setEnabled(static_cast<bool>(printing_.report));
        for (QPushButton* b : {copyAll_, pasteAll_, clearAll_, print_, printReport_}) allButtons->addWidget(b);
        body()->addLayout(allButtons);

        // The fields are filled before the signals are connected. showItems also blocks the
        // table's signals, so filling it does not trigger itemChosen.
        showBudget();
        connect(items_, &QTableWidget::itemSelectionChanged, this, [this] { itemChosen(); });
        connect(enter_, &QPushButton::clicked, this, [this] { enterItem(); });
        connect(clear_, &QPushButton::clicked, this, [this] { clearEditor(); });
        connect(delete_, &QPushButton::clicked, this, [this] { deleteItem(); });
        connect(clearAll_, &QPushButton::clicked, this, [this] {
            // Only the count is reset; the item arrays keep their old values. Every reader goes
            // through ItemCount, so those values are no longer shown or totalled, and the total is
            // recomputed to match the empty list.
            b_.itemCount = 0;
            RecomputeBudgetTotal(b_);
            showItems();
        });
        connect(copyAll_, &QPushButton::clicked, this, [this] {
            // keepHeader runs first so the copied budget carries the name and ages as typed. It
            // does not apply the checks that OK makes.
            keepHeader();
            if (std::optional<Message> failure = WriteBudgetFile(b_, copyFile_)) refuse(*failure, nullptr);
        });
        // Printing shows the budget as it stands in the window, kept or not.
        connect(print_, &QPushButton::clicked, this, [this] {
            keepHeader();
            printing_.items(this, b_);
        });
        connect(printReport_, &QPushButton::clicked, this, [this] {
            keepHeader();
            printing_.report(this, b_);
        });
        // Enter in the item editor enters the item; it does not close the window.
        for (QWidget* w : std::initializer_list<QWidget*>{itemName_, itemAmount_, itemMonthly_, itemInflation_, itemTrack_})
            w->installEventFilter(this);
        connect(pasteAll_, &QPushButton::clicked, this, [this] {
            // On success, all of b_ comes from the file, including its account and active flag.
            // showBudget then redisplays every field, not just the item list.
            if (std::optional<Message> failure = ReadBudgetFile(b_, copyFile_)) {
                refuse(*failure, nullptr);
                return;
            }
            showBudget();
        });
    }

    // The account check comes first, then the header. Nothing is stored into b_ until readHeader
    // succeeds, and the scenario itself is changed only at the end.
    void accept() override
    {
        const plan::AccountRef account = ChosenAccount(account_);
        if (InAssetAllocation(s_, account)) {
            refuse(AssetAllocationWarning, account_);
            return;
        }
        if (!readHeader()) return;
        b_.active = active_->isChecked() ? 1 : 0;
        // When the account is "No Selection" or nothing is chosen, -1 is stored, which showBudget
        // later reads back as no account.
        b_.account = account ? static_cast<std::int32_t>(*account) : -1;
        RecomputeBudgetTotal(b_);

        // The withdrawal that pays the budget follows it: one while it is active, none otherwise.
        Scenario changed = s_;
        changed.budgets[index_] = b_;
        // The last argument is true for an inactive budget, which removes every withdrawal the
        // budget owns. For an active budget, the first one is kept and any further ones are
        // removed.
        RemoveBudgetWithdrawals(changed, index_, b_.active != 1);
        if (!UpdateBudgetEvent(changed, index_)) {
            refuse(TooManyEvents, active_);
            return;
        }
        s_ = changed;
        QDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // This filter is installed only on the item editor's widgets. Return or Enter there clicks
        // Enter and is consumed, so the key never reaches the dialog's default OK button.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
                enter_->click();
                return true;
            }
        }
        return EditDialog::eventFilter(watched, event);
    }

private:
    QPushButton* plainButton(const char* text, const char* name)
    {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, a focused button does not take over Enter from OK.
        b->setAutoDefault(false);
        return b;
    }

    // Removes the budget's withdrawal events; while it stays active the first one is kept.
    static void RemoveBudgetWithdrawals(Scenario& s, int index, bool all)
    {
        // Events match when they are withdrawals with option 1 and budgetNumber index + 1
        // (one-based). Example with all false: ours, other, ours. At i=0 the event is kept; at i=1
        // it is skipped; at i=2 it is removed and count drops to 2. After a removal i is not
        // advanced, so the entry now at i is examined next.
        int count = std::clamp(s.eventCount, 0, EventTableSize);
        bool kept = all;
        for (int i = 0; i < count;) {
            const ScenarioEvent& e = s.events[static_cast<std::size_t>(i)];
            const bool ours = e.kind == EventWithdrawal && e.option == 1 && e.budgetNumber == index + 1;
            if (ours && !kept) {
                kept = true;
                ++i;
                continue;
            }
            if (!ours) {
                ++i;
                continue;
            }
            // RemoveEvent is handed the scenario with eventCount equal to the clamped count the
            // loop is using.
            s.eventCount = count;
            RemoveEvent(s, i);
            --count;
        }
        s.eventCount = count;
    }

    // Name and ages as typed (the ages are whole numbers of up to three characters).
    void keepHeader()
    {
        // Nothing here is validated: the name is cut to 28 bytes, and each age goes through
        // wholeOf.
        SetText(b_.name, text8(name_, 28));
        b_.startAge = static_cast<std::int16_t>(wholeOf(startAge_));
        b_.endAge = static_cast<std::int16_t>(wholeOf(endAge_));
    }

    // For copying and printing: an age that is not a whole number in range reads as 0.
    static int wholeOf(const QLineEdit* e)
    {
        // Both ages are read with the start-age rule. Any text the rule rejects gives 0 rather
        // than a message.
        FieldRead v = ReadField(Field::BudgetStartAge, text8(e, 16));
        return v.value ? static_cast<int>(*v.value) : 0;
    }

    // The name and ages on OK. An active budget needs both ages, the end not before the start;
    // an inactive one may leave them blank.
    bool readHeader()
    {
        const bool active = active_->isChecked();
        // An inactive budget may leave an age unset: blank or 0.
        auto unset = [&](const QLineEdit* e) {
            const std::string t = text8(e, 16);
            // An age counts as unset only for an inactive budget whose field is blank or reads as
            // 0. Such an age is stored as 0 without a message. For an active budget, read reports
            // a bad age and focuses its field.
            return !active && (BlankText(t) || ReadNumberText(t, NumberForm::Whole) == 0.0);
        };
        std::optional<float> start = 0.0f, end = 0.0f;
        if (!unset(startAge_)) start = read(startAge_, Field::BudgetStartAge);
        if (!start) return false;
        if (!unset(endAge_)) end = read(endAge_, Field::BudgetEndAge);
        if (!end) return false;
        if (active) {
            // This check applies only to an active budget. For example, start 70 with end 65 is
            // refused and focus goes to End Age; start 65 with end 65 passes.
            if (auto wrong = CheckNotBefore(*start, *end, "Start Age", "End Age", "END AGE ERROR")) {
                refuse(*wrong, endAge_);
                return false;
            }
        }
        SetText(b_.name, text8(name_, 28));
        // The ages are stored as 16-bit whole numbers, so any fractional part the rule accepted is
        // cut off.
        b_.startAge = static_cast<std::int16_t>(*start);
        b_.endAge = static_cast<std::int16_t>(*end);
        return true;
    }

    void showBudget()
    {
        // At most sizeof name - 1 bytes of the stored name are shown.
        setText8(name_, b_.name, sizeof b_.name - 1);
        startAge_->setText(QString::number(b_.startAge));
        endAge_->setText(QString::number(b_.endAge));
        ChooseAccount(account_, b_.account >= 0 ? plan::AccountRef(static_cast<plan::AccountId>(b_.account))
                                                : std::nullopt);
        // If the stored account id is not in the list, ChooseAccount leaves nothing chosen.
        // Falling back to the first entry, "No Selection", shows the budget as drawing from no
        // account.
        if (account_->currentIndex() < 0) account_->setCurrentIndex(0);
        active_->setChecked(b_.active == 1);
        showItems();
    }

    void showItems()
    {
        // Rebuilding the rows can change the selection. The blocker keeps itemSelectionChanged
        // from calling itemChosen and overwriting the editor meanwhile.
        const QSignalBlocker block(items_);
        const int n = ItemCount(b_);
        items_->setRowCount(n);
        for (int i = 0; i < n; ++i) {
            // Shown prints non-finite values as 0 and trims the padding. For example, 1234.5 under
            // "%-13.2f" becomes "1234.50". Monthly and Track show "X" when set and stay blank
            // otherwise.
            const QString cells[6] = {render::QtFromText8(GetText(b_.itemName[i])),
                                      Shown("%-13.2f", b_.itemAmount[i]),
                                      b_.itemMonthly[i] ? QStringLiteral("X") : QString(),
                                      b_.itemTrack[i] ? QStringLiteral("X") : QString(),
                                      Shown("%-6.2f", b_.itemInflation[i]),
                                      Shown("%-13.2f", b_.itemYearly[i])};
            for (int c = 0; c < 6; ++c) items_->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
        total_->setText(Shown("%-13.2f", b_.total));
    }

    void itemChosen()
    {
        const QList<QTableWidgetSelectionRange> ranges = items_->selectedRanges();
        if (ranges.isEmpty()) return;
        // Only the top row of the first selected range is loaded. The count check guards against a
        // row that no longer matches an item.
        const int i = ranges.first().topRow();
        if (i < 0 || i >= ItemCount(b_)) return;
        // The editor does not remember which row it came from. deleteItem finds its item again by
        // name alone.
        setText8(itemName_, b_.itemName[i], 19);
        itemAmount_->setText(Shown("%-13.2f", b_.itemAmount[i]));
        itemMonthly_->setChecked(b_.itemMonthly[i] == 1);
        itemInflation_->setText(Shown("%-6.2f", b_.itemInflation[i]));
        itemTrack_->setChecked(b_.itemTrack[i] == 1);
    }

    void enterItem()
    {
        BudgetItem item;
        item.name = text8(itemName_, 19);
        // An empty name ignores the click without a message. The amount and inflation fields each
        // refuse bad input themselves through read.
        if (item.name.empty()) return;
        std::optional<float> amount = read(itemAmount_, Field::BudgetItemAmount);
        if (!amount) return;
        std::optional<float> inflation = read(itemInflation_, Field::BudgetItemInflation);
        if (!inflation) return;
        item.amount = *amount;
        item.monthly = itemMonthly_->isChecked();
        item.inflation = *inflation;
        item.track = itemTrack_->isChecked();
        // AddBudgetItem may refuse the item. Its message is shown with focus on the name, and the
        // list is left unchanged.
        if (std::optional<Message> refused = AddBudgetItem(b_, item)) {
            refuse(*refused, itemName_);
            return;
        }
        showItems();
    }

    void clearEditor()
    {
        itemName_->clear();
        itemAmount_->clear();
        itemMonthly_->setChecked(false);
        itemInflation_->clear();
        itemTrack_->setChecked(false);
    }

    void deleteItem()
    {
        // Only the first item whose name matches the editor's on the first 19 bytes is deleted. If
        // no name matches, nothing happens. Example: with items A, B, C, deleting B moves C into
        // slot 1, zeroes slot 2 and leaves a count of 2.
        const std::string name = text8(itemName_, 19);
        const int n = ItemCount(b_);
        for (int i = 0; i < n; ++i) {
            if (std::strncmp(b_.itemName[i], name.c_str(), 19) != 0) continue;
            for (int j = i; j + 1 < n; ++j) {
                std::memcpy(b_.itemName[j], b_.itemName[j + 1], sizeof b_.itemName[j]);
                b_.itemAmount[j] = b_.itemAmount[j + 1];
                b_.itemYearly[j] = b_.itemYearly[j + 1];
                b_.itemCurrent[j] = b_.itemCurrent[j + 1];
                b_.itemInflation[j] = b_.itemInflation[j + 1];
                b_.itemMonthly[j] = b_.itemMonthly[j + 1];
                b_.itemTrack[j] = b_.itemTrack[j + 1];
            }
            // After the shift, the freed last slot is zeroed so no leftover item remains past the
            // new count.
            std::memset(b_.itemName[n - 1], 0, sizeof b_.itemName[n - 1]);
            b_.itemAmount[n - 1] = b_.itemYearly[n - 1] = b_.itemCurrent[n - 1] = b_.itemInflation[n - 1] = 0;
            b_.itemMonthly[n - 1] = b_.itemTrack[n - 1] = 0;
            b_.itemCount = static_cast<std::int16_t>(n - 1);
            RecomputeBudgetTotal(b_);
            showItems();
            clearEditor();
            return;
        }
    }

    // s_ is a reference into the caller's scenario, so the scenario must outlive the dialog. It is
    // assigned only in accept.
    Scenario& s_;
    int index_;
    std::filesystem::path copyFile_;
    BudgetPrinting printing_;
    Budget b_;
    QLineEdit* name_;
    QLineEdit* startAge_;
    QLineEdit* endAge_;
    QComboBox* account_;
    QCheckBox* active_;
    QTableWidget* items_;
    QLineEdit* itemName_;
    QLineEdit* itemAmount_;
    QCheckBox* itemMonthly_;
    QLineEdit* itemInflation_;
    QCheckBox* itemTrack_;
    QPushButton* enter_;
    QPushButton* clear_;
    QPushButton* delete_;
    QLineEdit* total_;
    QPushButton* copyAll_;
    QPushButton* pasteAll_;
    QPushButton* clearAll_;
    QPushButton* print_;
    QPushButton* printReport_;
};

} // namespace

bool RunBudgetDialog(QWidget* parent, Scenario& s, int budget, const std::filesystem::path& copyFile,
                     const BudgetPrinting& printing)
{
    // An out-of-range budget index returns false without opening the dialog. Otherwise the result
    // is true only on OK, by which point s already holds the changed budget and its withdrawal
    // events.
    if (budget < 0 || budget >= BudgetCount) return false;
    BudgetDialog dialog(s, budget, copyFile, printing, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
