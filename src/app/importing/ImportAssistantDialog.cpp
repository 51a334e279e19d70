#include "app/importing/ImportAssistantDialog.h"

#include "app/accounts/AccountText.h"

#include "model/AccountRules.h"
#include "model/ImportProfiles.h"
#include "model/Text.h"
#include "model/Text8.h"
#include "platform/MessageBox.h"
#include "render/QtText8.h"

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

constexpr int DebtChoice = AccountKindCount; // after the five kinds: a debt, kept negative

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string Utf8Of(const QString& text) { return text.toUtf8().toStdString(); }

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
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Windows1252})
        encoding_->addItem(QString::fromLatin1(EncodingName(e)), static_cast<int>(e));
    delimiter_ = Combo("delimiter");
    for (char d : {',', ';', '\t', '|'})
        delimiter_->addItem(QString::fromStdString(DelimiterName(d)), static_cast<int>(d));
    skip_ = new QSpinBox;
    skip_->setObjectName(QStringLiteral("skip"));
    skip_->setRange(0, 1000);
    nameColumn_ = Combo("namecolumn");
    nameColumn2_ = Combo("namecolumn2");
    amountColumn_ = Combo("amountcolumn");
    numberFormat_ = Combo("numberformat");
    for (NumberFormat f : {NumberFormat::Point, NumberFormat::Comma, NumberFormat::SpaceComma, NumberFormat::Apostrophe})
        numberFormat_->addItem(QString::fromLatin1(NumberFormatName(f)), static_cast<int>(f));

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

    preamble_ = new QLabel;
    preamble_->setObjectName(QStringLiteral("preamble"));
    preamble_->setWordWrap(true);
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
    table_->setColumnHidden(AccountColumn, mode_ == Mode::Create);
    table_->setColumnHidden(OldAmountColumn, mode_ == Mode::Create);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(mode_ == Mode::Create ? QStringLiteral("Create Accounts")
                                                                          : QStringLiteral("Update Accounts"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportAssistantDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportAssistantDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File: ") + QString::fromStdString(file_.string())));
    layout->addLayout(choices);
    layout->addWidget(preamble_);
    layout->addWidget(table_, 1);
    layout->addWidget(notes_);
    layout->addWidget(buttons);
    resize(900, 560);

    // A layout met before opens with the choices made then.
    analyse({});
    if (!remembered_.empty() && !analysis_.failure) {
        if (auto known = FindImportProfile(ReadImportProfiles(remembered_), analysis_.signature)) {
            analyse(*known);
            analysis_.notes.insert(analysis_.notes.begin(), "The choices made for this layout last time are used.");
            fillRows();
        }
    }

    for (QComboBox* box : {encoding_, delimiter_, nameColumn_, nameColumn2_, amountColumn_, numberFormat_})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportAssistantDialog::choiceChanged);
    connect(skip_, &QSpinBox::valueChanged, this, &ImportAssistantDialog::choiceChanged);
}

void ImportAssistantDialog::analyse(const AssistantLayout& layout)
{
    analysis_ = AnalyseImportFile(file_, layout);
    matches_ = MatchRows(scenario_, analysis_.rows);
    // Updating: a name no account has is added only when the user ticks it.
    if (mode_ == Mode::Update)
        for (std::size_t i = 0; i < analysis_.rows.size(); ++i)
            if (matches_[i].account < 0 && analysis_.rows[i].include) {
                analysis_.rows[i].include = false;
                matches_[i].addNew = false;
                if (analysis_.rows[i].note.empty()) analysis_.rows[i].note = "No account of this name: tick to add it";
            }
    fillChoices();
    fillRows();
}

void ImportAssistantDialog::fillChoices()
{
    filling_ = true;
    encoding_->setCurrentIndex(encoding_->findData(static_cast<int>(analysis_.encoding)));
    delimiter_->setCurrentIndex(delimiter_->findData(static_cast<int>(analysis_.delimiter)));
    skip_->setValue(analysis_.skipLines);
    numberFormat_->setCurrentIndex(numberFormat_->findData(static_cast<int>(analysis_.numberFormat)));
    nameColumn_->clear();
    nameColumn2_->clear();
    amountColumn_->clear();
    nameColumn2_->addItem(QStringLiteral("(none)"), -1);
    amountColumn_->addItem(QStringLiteral("(none)"), -1);
    for (int c = 0; c < analysis_.columnCount; ++c) {
        QString title = QStringLiteral("%1: %2").arg(c + 1).arg(Utf8(analysis_.header[static_cast<std::size_t>(c)]));
        nameColumn_->addItem(title, c);
        nameColumn2_->addItem(title, c);
        amountColumn_->addItem(title, c);
    }
    const auto& names = analysis_.nameColumns;
    nameColumn_->setCurrentIndex(names.empty() ? -1 : nameColumn_->findData(names[0]));
    nameColumn2_->setCurrentIndex(nameColumn2_->findData(names.size() > 1 ? names[1] : -1));
    amountColumn_->setCurrentIndex(amountColumn_->findData(analysis_.amountColumn));

    QString preamble;
    for (const auto& line : analysis_.preamble) preamble += (preamble.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(line);
    preamble_->setText(preamble.isEmpty() ? QString() : QStringLiteral("Skipped above the table:\n") + preamble);
    preamble_->setVisible(!preamble.isEmpty());
    filling_ = false;
}

void ImportAssistantDialog::fillRows()
{
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(analysis_.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const AssistantRow& row = analysis_.rows[static_cast<std::size_t>(r)];
        auto* use = new QTableWidgetItem;
        use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        use->setCheckState(row.include ? Qt::Checked : Qt::Unchecked);
        table_->setItem(r, UseColumn, use);
        table_->setItem(r, NameColumn, new QTableWidgetItem(Utf8(row.name)));
        auto* amount = new QTableWidgetItem(row.amount ? AmountText(*row.amount) : Utf8(row.amountText));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, AmountColumn, amount);

        auto* kind = new QComboBox;
        kind->setObjectName(QStringLiteral("kind%1").arg(r));
        for (int k = 0; k < AccountKindCount; ++k) kind->addItem(QString::fromStdString(AccountKindText(static_cast<unsigned>(k))).trimmed());
        kind->addItem(QStringLiteral("Debt (negative Asset)"));
        kind->setCurrentIndex(row.liability ? DebtChoice : row.kind);
        table_->setCellWidget(r, KindColumn, kind);

        const int account = matches_[static_cast<std::size_t>(r)].account;
        auto* matched = new QTableWidgetItem(account >= 0 ? render::QtFromText8(GetText(scenario_.account(account).name))
                                                          : QStringLiteral("(new account)"));
        matched->setFlags(Qt::ItemIsEnabled);
        table_->setItem(r, AccountColumn, matched);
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

    QString notes;
    if (analysis_.failure) notes += Utf8(analysis_.failure->text);
    for (const auto& n : analysis_.notes) notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(n);
    int used = 0;
    for (const auto& row : analysis_.rows) used += row.include ? 1 : 0;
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
    if (nameColumn_->currentIndex() >= 0) layout.nameColumns.push_back(nameColumn_->currentData().toInt());
    if (nameColumn2_->currentIndex() >= 0 && nameColumn2_->currentData().toInt() >= 0)
        layout.nameColumns.push_back(nameColumn2_->currentData().toInt());
    if (amountColumn_->currentIndex() >= 0 && amountColumn_->currentData().toInt() >= 0)
        layout.amountColumn = amountColumn_->currentData().toInt();
    layout.numberFormat = static_cast<NumberFormat>(numberFormat_->currentData().toInt());
    return layout;
}

void ImportAssistantDialog::choiceChanged()
{
    if (filling_) return;
    AssistantLayout layout = layoutFromChoices();
    // Another delimiter or start makes other columns: those are guessed afresh.
    if (layout.delimiter != analysis_.delimiter || layout.skipLines != analysis_.skipLines ||
        layout.encoding != analysis_.encoding) {
        layout.nameColumns.clear();
        layout.amountColumn.reset();
    }
    analyse(layout);
}

std::vector<AssistantRow> ImportAssistantDialog::editedRows() const
{
    std::vector<AssistantRow> rows = analysis_.rows;
    for (int r = 0; r < table_->rowCount() && r < static_cast<int>(rows.size()); ++r) {
        AssistantRow& row = rows[static_cast<std::size_t>(r)];
        row.include = table_->item(r, UseColumn)->checkState() == Qt::Checked;
        row.name = Utf8Of(table_->item(r, NameColumn)->text().simplified());
        row.amount = ParseAssistantAmount(Utf8Of(table_->item(r, AmountColumn)->text()), NumberFormat::Point);
        auto* kind = static_cast<QComboBox*>(table_->cellWidget(r, KindColumn));
        row.liability = kind->currentIndex() == DebtChoice;
        row.kind = row.liability ? KindAsset : kind->currentIndex();
        if (row.amount && row.liability) row.amount = -std::fabs(*row.amount);
    }
    return rows;
}

void ImportAssistantDialog::accept()
{
    std::vector<AssistantRow> rows = editedRows();
    for (const auto& row : rows) {
        if (!row.include) continue;
        if (row.name.empty() || !row.amount) {
            platform::ShowMessage(this,
                                  Message{"Import Assistant",
                                          Format("Row %d needs a name and an amount such as 1234.56, or untick it.", row.row)},
                                  platform::Buttons::Ok, platform::Icon::Exclamation);
            return;
        }
        if (std::fabs(*row.amount) > 100000000.0) {
            platform::ShowMessage(this,
                                  Message{"AMOUNT ERROR", Format("Row %d: the amount must be between -100000000.00 and "
                                                                 "100000000.00.", row.row)},
                                  platform::Buttons::Ok, platform::Icon::Exclamation);
            return;
        }
    }
    if (mode_ == Mode::Create) {
        outcome_ = CreateAccountsFromRows(scenario_, rows);
    } else {
        std::vector<UpdateChoice> choices = MatchRows(scenario_, rows);
        for (std::size_t i = 0; i < rows.size(); ++i) choices[i].addNew = rows[i].include && choices[i].account < 0;
        outcome_ = ApplyUpdateRows(scenario_, rows, choices);
    }
    if (!remembered_.empty() && !analysis_.signature.empty())
        RememberImportProfile(remembered_, ImportProfile{analysis_.signature, layoutFromChoices()});
    if (outcome_.message) platform::ShowMessage(this, *outcome_.message, platform::Buttons::Ok, platform::Icon::Exclamation);
    QDialog::accept();
}

} // namespace tv::app
