/*
 * Lets the user turn an exported accounts file into new plan accounts, or into new amounts for
 * existing ones, by choosing how the file is read and reviewing each row first. Each change of a
 * reading choice builds a layout from the widgets and reruns analyse. analyse reads the file,
 * matches rows to accounts and refills both the choice widgets and the row table, and the filling_
 * flag keeps those refills from starting another analysis. The table holds the editable state:
 * ticks, names, amounts, kinds and, when updating, an account pick per row. accept reads that
 * state back, checks every ticked row, applies it to the scenario and saves the layout as a
 * profile for later files.
 */
#include "app/importing/ImportAssistantDialog.h"

#include "app/accounts/AccountText.h"

#include "model/AccountRules.h"
#include "model/FieldRules.h"
#include "model/ImportProfiles.h"
#include "model/Text.h"
#include "model/Text8.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tv::app {

namespace {

// A row left on this entry is saved as KindAsset with liability set, and its amount is forced
// negative in editedRows.
constexpr int DebtChoice = AccountKindCount; // after the five kinds: a debt, kept negative
// These item values are negative so they never clash with account indexes, which start at 0.
// chosenAccounts turns both into account -1.
constexpr int NewAccount = -1;                // account choices of an update row
constexpr int PickOne = -2;

// The length is passed explicitly, so the whole string is converted, embedded nulls included.
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string Utf8Of(const QString& text) { return text.toUtf8().toStdString(); }

// Two decimals: 1234.5 shows as "1234.50".
QString AmountText(double amount) { return QString::fromStdString(Format("%.2f", amount)); }

QComboBox* Combo(const char* objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

} // namespace

ImportAssistantDialog::ImportAssistantDialog(Scenario& scenario, Mode mode, std::filesystem::path file,
                                             std::filesystem::path remembered, QWidget* parent)
    : QDialog(parent), scenario_(scenario), mode_(mode), file_(std::move(file)), remembered_(std::move(remembered))
{
    setObjectName(QStringLiteral("importassistant"));
    setWindowTitle(mode_ == Mode::Create ? QStringLiteral("Import Accounts Assistant")
                                         : QStringLiteral("Update Accounts Assistant"));

    encoding_ = Combo("encoding");
    for (TextEncoding e : AllEncodings())
        encoding_->addItem(QString::fromLatin1(EncodingName(e)), static_cast<int>(e));
    delimiter_ = Combo("delimiter");
    // Each delimiter's item data is its character code, read back in layoutFromChoices.
    for (char d : {',', ';', '\t', '|'})
        delimiter_->addItem(QString::fromStdString(DelimiterName(d)), static_cast<int>(d));
    skip_ = new QSpinBox;
    skip_->setObjectName(QStringLiteral("skip"));
    // Up to 1000 lines above the table can be skipped.
    skip_->setRange(0, 1000);
    nameColumn_ = Combo("namecolumn");
    nameColumn2_ = Combo("namecolumn2");
    amountColumn_ = Combo("amountcolumn");
    numberFormat_ = Combo("numberformat");
    for (NumberFormat f : {NumberFormat::Point, NumberFormat::Comma, NumberFormat::SpaceComma, NumberFormat::Apostrophe})
        numberFormat_->addItem(QString::fromLatin1(NumberFormatName(f)), static_cast<int>(f));

    tableChoice_ = Combo("table");
    grouping_ = Combo("grouping");
    // Item data is the grouping's enum value, found again by findData in fillChoices.
    grouping_->addItem(QStringLiteral("One account per holding (\"Account - Holding\")"), static_cast<int>(HoldingGrouping::PerHolding));
    grouping_->addItem(QStringLiteral("One account per broker account (summed)"), static_cast<int>(HoldingGrouping::PerAccount));
    accountColumn_ = Combo("accountcolumn");
    transactions_ = new QCheckBox(QStringLiteral("A list of transactions: take the account's balance"));
    transactions_->setObjectName(QStringLiteral("transactions"));

    auto* choices = new QGridLayout;
    auto label = [](const char* text) { return new QLabel(QString::fromLatin1(text)); };
    choices->addWidget(label("Encoding:"), 0, 0);
    choices->addWidget(encoding_, 0, 1);
    choices->addWidget(label("Delimiter:"), 0, 2);
    choices->addWidget(delimiter_, 0, 3);
    choices->addWidget(label("Lines above the table:"), 0, 4);
    choices->addWidget(skip_, 0, 5);
    choices->addWidget(label("Name column:"), 1, 0);
    choices->addWidget(nameColumn_, 1, 1);
    choices->addWidget(label("and:"), 1, 2);
    choices->addWidget(nameColumn2_, 1, 3);
    choices->addWidget(label("Amount column:"), 1, 4);
    choices->addWidget(amountColumn_, 1, 5);
    choices->addWidget(label("Number format:"), 2, 0);
    choices->addWidget(numberFormat_, 2, 1);
    choices->addWidget(label("Broker accounts:"), 2, 2);
    choices->addWidget(accountColumn_, 2, 3);
    choices->addWidget(grouping_, 2, 4, 1, 2);
    choices->addWidget(label("Table:"), 3, 0);
    choices->addWidget(tableChoice_, 3, 1, 1, 3);
    choices->addWidget(transactions_, 3, 4, 1, 2);

    preamble_ = new QLabel;
    preamble_->setObjectName(QStringLiteral("preamble"));
    preamble_->setWordWrap(true);
    balanceDate_ = new QLabel;
    balanceDate_->setObjectName(QStringLiteral("balancedate"));
    notes_ = new QLabel;
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setWordWrap(true);

    table_ = new QTableWidget(0, ColumnCount);
    table_->setObjectName(QStringLiteral("preview"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Use"), QStringLiteral("Name"),
                                       mode == Mode::Create ? QStringLiteral("Amount") : QStringLiteral("New Amount"), QStringLiteral("Kind"),
                                       QStringLiteral("Account"), QStringLiteral("Old Amount"), QStringLiteral("Note")});
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::ResizeToContents);
    // The account match and the old amount only matter when updating, so create mode hides both
    // columns.
    table_->setColumnHidden(AccountColumn, mode_ == Mode::Create);
    table_->setColumnHidden(OldAmountColumn, mode_ == Mode::Create);

    // A tick set or cleared (by hand, by a pick or by Add All New) is counted at once.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == UseColumn) showNotes();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(mode_ == Mode::Create ? QStringLiteral("Create Accounts")
                                                                          : QStringLiteral("Update Accounts"));
    if (mode_ == Mode::Update) {
        // Rows that match no account of the plan wait unticked; this adds them all in one step.
        addAllNew_ = buttons->addButton(QStringLiteral("Add All New"), QDialogButtonBox::ActionRole);
        addAllNew_->setObjectName(QStringLiteral("addallnew"));
        addAllNew_->setToolTip(QStringLiteral("Tick every row that matches no account of the plan, to add it as a new account"));
        connect(addAllNew_, &QPushButton::clicked, this, &ImportAssistantDialog::addAllNew);
    }
    // The buttons reach this class's accept, which checks the rows before anything is applied.
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportAssistantDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportAssistantDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File: ") + QString::fromStdString(file_.string())));
    layout->addLayout(choices);
    layout->addWidget(preamble_);
    layout->addWidget(balanceDate_);
    layout->addWidget(table_, 1);
    layout->addWidget(notes_);
    layout->addWidget(buttons);
    resize(900, 560);

    // A layout met before opens with the choices made then, wherever its table starts now.
    analyse({});
    // A file with no format, which is not an OFX statement, takes a saved layout whole, including
    // the transactions choice.
    if (!remembered_.empty() && analysis_.format.empty()) {
        profile_ = FindImportProfileForFile(ReadImportProfiles(remembered_), file_, analysis_);
        if (profile_) {
            transactionsChoice_ = profile_->layout.transactions;
            analyse(profile_->layout);
            // The note is added after analyse has shown the notes, so fillRows runs again to show
            // it.
            analysis_.notes.insert(analysis_.notes.begin(), "The choices made for this layout last time are used.");
            fillRows();
        }
    } else if (!remembered_.empty()) {
        profile_ = FindImportProfileForFile(ReadImportProfiles(remembered_), file_, analysis_);
        if (profile_ && profile_->layout.grouping) {
            analyse(profile_->layout);
            fillRows();
        }
    }

    // These connections are made after the first fill, so building the widgets starts no analysis.
    for (QComboBox* box : {encoding_, delimiter_, nameColumn_, nameColumn2_, amountColumn_, numberFormat_, tableChoice_,
                           grouping_, accountColumn_})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportAssistantDialog::choiceChanged);
    connect(skip_, &QSpinBox::valueChanged, this, &ImportAssistantDialog::choiceChanged);
    // The user's tick is kept in transactionsChoice_, because fillChoices sets the box from the
    // analysis. During a refill the change is ignored, so the user's choice is not overwritten.
    connect(transactions_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        transactionsChoice_ = on;
        choiceChanged();
    });
}

void ImportAssistantDialog::analyse(const AssistantLayout& layout)
{
    {
        // Reading a statement may take a while (an OFX file is read by a helper program).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        analysis_ = AnalyseImportFile(file_, layout);
        QApplication::restoreOverrideCursor();
    }
    // Updating: by account number, then by name; a name no account has is added only when the
    // user ticks it, and a row in doubt waits for the user's pick.
    if (mode_ == Mode::Update) {
        // In update mode the rows are matched to accounts, and any plan account the file leaves
        // out is named in a note.
        matches_ = MatchUpdateRows(scenario_, analysis_.rows);
        std::vector<int> missing = AccountsMissingFromUpdate(scenario_, analysis_.rows, matches_);
        if (!missing.empty()) {
            std::string names;
            // Names are joined with ", ": "Savings, Brokerage".
            for (int m : missing) names += (names.empty() ? "" : ", ") + Utf8FromText8(GetText(scenario_.account(m).name));
            analysis_.notes.push_back(Format("Accounts of the plan not in this file (left as they are): %s.", names.c_str()));
        }
    } else {
        matches_ = MatchRows(scenario_, analysis_.rows);
    }
    // A warning that the file is older than the last update goes first among the notes.
    if (auto older = OlderThanLastUpdate(analysis_, profile_)) analysis_.notes.insert(analysis_.notes.begin(), *older);
    // Choices are refilled before rows, so the widgets show the layout the rows were read with.
    fillChoices();
    fillRows();
}

void ImportAssistantDialog::fillChoices()
{
    // While filling_ is set, every setter below would otherwise reach choiceChanged and start
    // another analysis.
    filling_ = true;
    encoding_->setCurrentIndex(encoding_->findData(static_cast<int>(analysis_.encoding)));
    delimiter_->setCurrentIndex(delimiter_->findData(static_cast<int>(analysis_.delimiter)));
    skip_->setValue(analysis_.skipLines);
    numberFormat_->setCurrentIndex(numberFormat_->findData(static_cast<int>(analysis_.numberFormat)));
    nameColumn_->clear();
    nameColumn2_->clear();
    amountColumn_->clear();
    // The second name box and the amount box start with "(none)", whose value is -1. The first
    // name box has no such entry and shows no selection when no name column was found.
    nameColumn2_->addItem(QStringLiteral("(none)"), -1);
    amountColumn_->addItem(QStringLiteral("(none)"), -1);
    for (int c = 0; c < analysis_.columnCount; ++c) {
        // Entries read as "1: Name": the column number from 1, then its header.
        QString title = QStringLiteral("%1: %2").arg(c + 1).arg(Utf8(analysis_.header[static_cast<std::size_t>(c)]));
        nameColumn_->addItem(title, c);
        nameColumn2_->addItem(title, c);
        amountColumn_->addItem(title, c);
    }
    const auto& names = analysis_.nameColumns;
    nameColumn_->setCurrentIndex(names.empty() ? -1 : nameColumn_->findData(names[0]));
    nameColumn2_->setCurrentIndex(nameColumn2_->findData(names.size() > 1 ? names[1] : -1));
    amountColumn_->setCurrentIndex(amountColumn_->findData(analysis_.amountColumn));
    accountColumn_->clear();
    accountColumn_->addItem(QStringLiteral("(none)"), -1);
    for (int c = 0; c < analysis_.columnCount; ++c)
        accountColumn_->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(Utf8(analysis_.header[static_cast<std::size_t>(c)])), c);
    accountColumn_->setCurrentIndex(accountColumn_->findData(analysis_.accountColumn));
    grouping_->setCurrentIndex(grouping_->findData(static_cast<int>(analysis_.grouping)));
    const bool ofx = !analysis_.format.empty();
    bool holdings = false;
    for (const auto& row : analysis_.rows) holdings = holdings || !row.accountNumber.empty();
    // Grouping is offered when there is a broker-account column, or an OFX statement whose rows
    // carry account numbers.
    grouping_->setVisible(analysis_.accountColumn >= 0 || (ofx && holdings));
    // An OFX statement has no columns to choose, so these choices are disabled for it.
    for (QWidget* w : std::initializer_list<QWidget*>{encoding_, delimiter_, skip_, nameColumn_, nameColumn2_,
                                                      amountColumn_, numberFormat_, accountColumn_})
        w->setEnabled(!ofx);
    tableChoice_->clear();
    for (const auto& t : analysis_.tables) tableChoice_->addItem(Utf8(t));
    // With no tables, nothing is selected. The choice is enabled only when there are several
    // tables to choose from.
    tableChoice_->setCurrentIndex(analysis_.tables.empty() ? -1 : analysis_.table);
    tableChoice_->setEnabled(analysis_.tables.size() > 1);
    transactions_->setChecked(analysis_.transactions);
    transactions_->setEnabled(!ofx);
    balanceDate_->setText(analysis_.balanceDate.empty() ? QString()
                                                        : QStringLiteral("Balances of %1").arg(Utf8(analysis_.balanceDate)));
    balanceDate_->setVisible(!analysis_.balanceDate.empty());

    QString preamble;
    for (const auto& line : analysis_.preamble) preamble += (preamble.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(line);
    preamble_->setText(preamble.isEmpty() ? QString() : QStringLiteral("Skipped above the table:\n") + preamble);
    preamble_->setVisible(!preamble.isEmpty());
    filling_ = false;
}

void ImportAssistantDialog::fillRows()
{
    // Setting the count to 0 first drops every old item and cell widget, so each row is built
    // fresh.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(analysis_.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const AssistantRow& row = analysis_.rows[static_cast<std::size_t>(r)];
        auto* use = new QTableWidgetItem;
        use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        use->setCheckState(row.include ? Qt::Checked : Qt::Unchecked);
        table_->setItem(r, UseColumn, use);
        table_->setItem(r, NameColumn, new QTableWidgetItem(Utf8(row.name)));
        // A parsed amount shows with two decimals; otherwise the text as read is shown for the
        // user to mend.
        auto* amount = new QTableWidgetItem(row.amount ? AmountText(*row.amount) : Utf8(row.amountText));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, AmountColumn, amount);

        auto* kind = new QComboBox;
        kind->setObjectName(QStringLiteral("kind%1").arg(r));
        for (int k = 0; k < AccountKindCount; ++k) kind->addItem(QString::fromStdString(AccountKindText(static_cast<unsigned>(k))).trimmed());
        kind->addItem(QStringLiteral("Debt (negative Asset)"));
        // A liability shows as the extra Debt entry.
        kind->setCurrentIndex(row.liability ? DebtChoice : row.kind);
        table_->setCellWidget(r, KindColumn, kind);

        const UpdateChoice& match = matches_[static_cast<std::size_t>(r)];
        const int account = match.account;
        // In update mode, the pick box set below covers this item as the cell's widget. In create
        // mode the column is hidden.
        auto* matched = new QTableWidgetItem(account >= 0 ? render::QtFromText8(GetText(scenario_.account(account).name))
                                                          : QStringLiteral("(new account)"));
        matched->setFlags(Qt::ItemIsEnabled);
        table_->setItem(r, AccountColumn, matched);
        if (mode_ == Mode::Update) {
            // The account the row sets: the match, another account, or a new one.
            auto* pick = new QComboBox;
            pick->setObjectName(QStringLiteral("account%1").arg(r));
            // "(pick one of N)" comes first, and only when there are candidates. For example,
            // "(pick one of 2)".
            if (!match.candidates.empty()) pick->addItem(QStringLiteral("(pick one of %1)").arg(match.candidates.size()), PickOne);
            pick->addItem(QStringLiteral("(new account)"), NewAccount);
            for (int a = 0; a < scenario_.accountCount(); ++a)
                pick->addItem(QStringLiteral("%1. %2").arg(a + 1).arg(render::QtFromText8(GetText(scenario_.account(a).name))), a);
            // The box selects the matched account, else "(pick one of …)" when there are
            // candidates, else "(new account)".
            pick->setCurrentIndex(pick->findData(account >= 0 ? account : !match.candidates.empty() ? PickOne : NewAccount));
            table_->setCellWidget(r, AccountColumn, pick);
            // The box is connected after its first selection, so setting it up does not tick the
            // row.
            connect(pick, &QComboBox::currentIndexChanged, this, [this, r] { accountPicked(r); });
        }
        auto* old = new QTableWidgetItem(account >= 0 ? AmountText(scenario_.account(account).initialAmount) : QString());
        old->setFlags(Qt::ItemIsEnabled);
        old->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, OldAmountColumn, old);
        auto* note = new QTableWidgetItem(Utf8(row.note));
        note->setFlags(Qt::ItemIsEnabled);
        table_->setItem(r, NoteColumn, note);
    }
    table_->resizeColumnToContents(UseColumn);
    table_->resizeColumnToContents(KindColumn);
    if (mode_ == Mode::Update) table_->resizeColumnToContents(AccountColumn);
    // addAllNew_ is set only in update mode. It counts the rows it would tick: "Add All New (3)".
    if (addAllNew_) {
        const std::size_t fresh = newAccountRows().size();
        addAllNew_->setEnabled(fresh > 0);
        addAllNew_->setText(fresh > 0 ? QStringLiteral("Add All New (%1)").arg(fresh) : QStringLiteral("Add All New"));
    }

    // Notes come last, so the tick count matches the rebuilt rows.
    showNotes();
}

void ImportAssistantDialog::showNotes()
{
    QString notes;
    // Any failure text leads the notes. The line counting the ticks always ends them, for example
    // "3 of 5 rows ticked".
    if (analysis_.failure) notes += Utf8(analysis_.failure->text);
    for (const auto& n : analysis_.notes) notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(n);
    int used = 0;
    for (int r = 0; r < table_->rowCount(); ++r)
        if (QTableWidgetItem* use = table_->item(r, UseColumn)) used += use->checkState() == Qt::Checked ? 1 : 0;
    notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) +
             QStringLiteral("%1 of %2 rows ticked. Untick a row to leave it out; names, amounts and kinds can be changed.")
                 .arg(used)
                 .arg(analysis_.rows.size());
    notes_->setText(notes);
}

AssistantLayout ImportAssistantDialog::layoutFromChoices() const
{
    AssistantLayout layout;
    layout.encoding = static_cast<TextEncoding>(encoding_->currentData().toInt());
    layout.delimiter = static_cast<char>(delimiter_->currentData().toInt());
    layout.skipLines = skip_->value();
    // The first name box counts whenever it shows a selection. The second name box and the amount
    // box count only when not on "(none)".
    if (nameColumn_->currentIndex() >= 0) layout.nameColumns.push_back(nameColumn_->currentData().toInt());
    if (nameColumn2_->currentIndex() >= 0 && nameColumn2_->currentData().toInt() >= 0)
        layout.nameColumns.push_back(nameColumn2_->currentData().toInt());
    if (amountColumn_->currentIndex() >= 0 && amountColumn_->currentData().toInt() >= 0)
        layout.amountColumn = amountColumn_->currentData().toInt();
    layout.numberFormat = static_cast<NumberFormat>(numberFormat_->currentData().toInt());
    // The column choices read above are thrown away for an OFX statement. Grouping and table
    // choice are still added below.
    if (!analysis_.format.empty()) {
        // An OFX statement has no columns to choose: only the grouping is kept.
        layout = {};
    }
    // isVisibleTo(this) asks whether the box would show, so this also works before the dialog is
    // first shown.
    if (grouping_->isVisibleTo(this)) layout.grouping = static_cast<HoldingGrouping>(grouping_->currentData().toInt());
    // "(none)" gives -1 here.
    if (analysis_.format.empty()) layout.accountColumn = accountColumn_->currentData().toInt();
    // The table is kept only when the user could choose among several.
    if (tableChoice_->count() > 1) layout.table = tableChoice_->currentIndex();
    if (analysis_.format.empty()) layout.transactions = transactionsChoice_;
    return layout;
}

std::vector<UpdateChoice> ImportAssistantDialog::chosenAccounts() const
{
    // Starts from the automatic matches and overrides them with each row's pick. Create mode has
    // no pick boxes, so there the matches are returned as they are.
    std::vector<UpdateChoice> choices = matches_;
    for (int r = 0; r < table_->rowCount() && r < static_cast<int>(choices.size()); ++r) {
        auto* pick = qobject_cast<QComboBox*>(table_->cellWidget(r, AccountColumn));
        if (!pick) continue;
        const int picked = pick->currentData().toInt();
        UpdateChoice& c = choices[static_cast<std::size_t>(r)];
        c.account = picked >= 0 ? picked : -1;
        // Both "(pick one …)" and "(new account)" give account -1. Only a ticked "(new account)"
        // row asks for a new account.
        c.addNew = picked == NewAccount && table_->item(r, UseColumn)->checkState() == Qt::Checked;
    }
    return choices;
}

void ImportAssistantDialog::accountPicked(int r)
{
    auto* pick = qobject_cast<QComboBox*>(table_->cellWidget(r, AccountColumn));
    const int picked = pick->currentData().toInt();
    // The Old Amount column follows the pick, and is empty for a new account or an open pick.
    table_->item(r, OldAmountColumn)->setText(picked >= 0 ? AmountText(scenario_.account(picked).initialAmount) : QString());
    // A pick settles the row: it is ticked, unless the user unticks it again.
    if (picked != PickOne) table_->item(r, UseColumn)->setCheckState(Qt::Checked);
}

// Create mode has no pick boxes, so this list is empty there.
std::vector<int> ImportAssistantDialog::newAccountRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < table_->rowCount() && r < static_cast<int>(analysis_.rows.size()); ++r) {
        auto* pick = qobject_cast<QComboBox*>(table_->cellWidget(r, AccountColumn));
        const AssistantRow& row = analysis_.rows[static_cast<std::size_t>(r)];
        // A row without an amount, or one the account rules refuse, is left for the person to mend.
        if (pick && pick->currentData().toInt() == NewAccount && row.amount && AccountTakesAmount(*row.amount) &&
            !row.name.empty())
            rows.push_back(r);
    }
    return rows;
}

void ImportAssistantDialog::addAllNew()
{
    // Each tick fires itemChanged, so the count in the notes follows.
    for (int r : newAccountRows()) table_->item(r, UseColumn)->setCheckState(Qt::Checked);
}

void ImportAssistantDialog::choiceChanged()
{
    // Ignores the signals fired while fillChoices and analyse refill the widgets.
    if (filling_) return;
    AssistantLayout layout = layoutFromChoices();
    // Another delimiter, start or table makes other columns: those are guessed afresh.
    const bool otherTable = tableChoice_->count() > 1 && tableChoice_->currentIndex() != analysis_.table;
    // Changing the delimiter from ',' to ';' clears the name, amount and account columns, so
    // analyse guesses them again.
    if (layout.delimiter != analysis_.delimiter || layout.skipLines != analysis_.skipLines ||
        layout.encoding != analysis_.encoding || otherTable) {
        layout.nameColumns.clear();
        layout.amountColumn.reset();
        layout.accountColumn.reset();
    }
    // Another table also has its own lines above it, so the skip count is guessed again too.
    if (otherTable) layout.skipLines.reset();
    analyse(layout);
}

std::vector<AssistantRow> ImportAssistantDialog::editedRows() const
{
    // Starts from the analysed rows and overwrites them with what the table now shows, leaving the
    // other fields as analysed.
    std::vector<AssistantRow> rows = analysis_.rows;
    for (int r = 0; r < table_->rowCount() && r < static_cast<int>(rows.size()); ++r) {
        AssistantRow& row = rows[static_cast<std::size_t>(r)];
        row.include = table_->item(r, UseColumn)->checkState() == Qt::Checked;
        // simplified() collapses runs of blanks within the name and trims its ends.
        row.name = Utf8Of(table_->item(r, NameColumn)->text().simplified());
        // What the person typed (or left as shown) is read whole, as in every other field.
        row.amount = ReadNumberText(Utf8Of(table_->item(r, AmountColumn)->text().trimmed()), NumberForm::Money);
        auto* kind = static_cast<QComboBox*>(table_->cellWidget(r, KindColumn));
        row.liability = kind->currentIndex() == DebtChoice;
        row.kind = row.liability ? KindAsset : kind->currentIndex();
        // A debt keeps its size but is always negative: 250 or -250 typed gives -250.
        if (row.amount && row.liability) row.amount = -std::fabs(*row.amount);
    }
    return rows;
}

void ImportAssistantDialog::accept()
{
    std::vector<AssistantRow> rows = editedRows();
    // Only ticked rows are checked. The first bad row shows a message and keeps the dialog open,
    // with nothing applied.
    for (const auto& row : rows) {
        if (!row.include) continue;
        if (row.name.empty() || !row.amount) {
            platform::ShowMessage(this,
                                  Message{"Import Assistant",
                                          Format("Row %d needs a name and an amount such as 1234.56, or untick it.", row.row)},
                                  platform::Buttons::Ok, platform::Icon::Exclamation);
            return;
        }
        if (!AccountTakesAmount(*row.amount)) {
            const FieldRule& rule = RuleOf(Field::AccountAmount);
            platform::ShowMessage(this, Message{rule.caption, Format("Row %d: %s", row.row, RangeText(rule).c_str())},
                                  platform::Buttons::Ok, platform::Icon::Exclamation);
            return;
        }
    }
    if (mode_ == Mode::Create) {
        outcome_ = CreateAccountsFromRows(scenario_, rows);
    } else {
        std::vector<UpdateChoice> choices = chosenAccounts();
        // A conflict between the chosen accounts also keeps the dialog open before any change.
        if (auto conflict = UpdateConflict(scenario_, rows, choices)) {
            platform::ShowMessage(this, *conflict, platform::Buttons::Ok, platform::Icon::Exclamation);
            return;
        }
        outcome_ = ApplyUpdateRows(scenario_, rows, choices);
    }
    // The layout is saved only after the rows are applied, and only when the file gave a signature
    // to find it by later.
    if (!remembered_.empty() && !analysis_.signature.empty())
        RememberImportProfile(remembered_, ProfileOf(analysis_, layoutFromChoices(), profile_));
    // The outcome's message is shown before the dialog closes.
    if (outcome_.message) platform::ShowMessage(this, *outcome_.message, platform::Buttons::Ok, platform::Icon::Exclamation);
    // Closing with Accepted lets RunAssistant mark the plan edited when accounts changed.
    QDialog::accept();
}

} // namespace tv::app
