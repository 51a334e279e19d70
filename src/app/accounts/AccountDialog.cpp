/*
 * Builds the modal Account Information form for one account record of a Scenario and fills it from
 * the record and its slot's side data (penalty, asset allocation, RMD table, market mix, note).
 * Values are written back only when every field passes its rule on OK. The constructor creates the
 * widgets and ends with fill; kindChosen and penaltyToggled keep the penalty fields enabled only
 * where they apply. New mode adds the record at accountCount and counts it, Edit changes a record
 * in place, and Import leaves counting to the importer. RunAccountDialog and ReviewImportInDialog
 * open the dialog; the latter reports whether OK changed the record.
 */
#include "app/accounts/AccountDialog.h"

#include "app/accounts/AccountTable.h"
#include "app/accounts/AccountText.h"
#include "app/accounts/FieldText.h"
#include "app/accounts/FolderNotice.h"
#include "model/AccountRules.h"
#include "model/GroupRules.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

namespace tv::app {

namespace {

// Number fields accept at most NumberChars - 1 characters, which is 19.
constexpr int NumberChars = 20;

// Formats with a left-justified width and trims the padding. For example, "%-8.3f" of 5 gives
// "5.000   ", which becomes "5.000".
QString Printed(const char* fmt, double v)
{
    return QString::fromStdString(Format(fmt, v)).trimmed();
}

QLineEdit* NumberEdit(const char* objectName)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(objectName));
    e->setMaxLength(NumberChars - 1);
    return e;
}

} // namespace

// A function-local static, empty until the program assigns a calculator. Both this dialog and the
// rate dialog test it before showing or running the button.
EffectiveRateCalculator& AccountDialog::rateCalculator()
{
    static EffectiveRateCalculator calculator;
    return calculator;
}

AccountDialog::AccountDialog(Scenario& scenario, AccountDialogMode mode, int index, QWidget* parent,
                             std::function<void()> help)
    : QDialog(parent), scenario_(scenario), mode_(mode), index_(index)
{
    setWindowTitle(QStringLiteral("Account Information"));
    setObjectName(QStringLiteral("editaccount"));
    // Keeps the count non-negative before New mode uses accountCount() as the record position.
    if (scenario_.accounts.count < 0) scenario_.accounts.count = 0;
    if (mode_ == AccountDialogMode::New) index_ = scenario_.accountCount();
    // Keeps scenario_.account(index_) inside the record array even for an out-of-range index.
    index_ = std::clamp(index_, 0, MaxAccounts - 1);

    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("name"));
    // Matches the 29-character cut that accept applies when it stores the name.
    name_->setMaxLength(29);
    amount_ = NumberEdit("amount");
    rate_ = NumberEdit("rate");
    randomMin_ = NumberEdit("randomMin");
    randomMax_ = NumberEdit("randomMax");
    accessOrder_ = new QLineEdit;
    accessOrder_->setObjectName(QStringLiteral("accessOrder"));
    // Matches the 3-character cut that accept applies to the access order.
    accessOrder_->setMaxLength(3);
    kind_ = new QComboBox;
    kind_->setObjectName(QStringLiteral("kind"));
    // Items are added in kind order, so a combo index equals the kind value that accept stores.
    for (unsigned k = 0; k < AccountKindCount; ++k)
        kind_->addItem(QString::fromStdString(AccountKindText(k)).trimmed());
    group_ = new QComboBox;
    group_->setObjectName(QStringLiteral("group"));
    penalty_ = new QCheckBox(QStringLiteral("Early withdrawal penalty"));
    penalty_->setObjectName(QStringLiteral("penalty"));
    penaltyAge_ = NumberEdit("penaltyAge");
    penaltyRate_ = NumberEdit("penaltyRate");
    assetAllocation_ = new QCheckBox(QStringLiteral("Part of the asset allocation withdrawal"));
    assetAllocation_->setObjectName(QStringLiteral("assetAllocation"));
    rmdTable_ = new QComboBox;
    rmdTable_->setObjectName(QStringLiteral("rmdTable"));
    // "None" takes index 0, so item t + 1 is table t. accept stores the index times ten: choosing
    // "Table 2" stores a tens digit of 2.
    rmdTable_->addItem(QStringLiteral("None"));
    for (int t = 0; t < RmdTableCount; ++t) {
        QString description = render::QtFromText8(GetText(SideTables(scenario_).tableDescription[t]));
        rmdTable_->addItem(QStringLiteral("Table %1 (%2)").arg(t + 1).arg(description));
    }

    stocks_ = NumberEdit("stocks");
    bonds_ = NumberEdit("bonds");
    stocks_->setToolTip(QStringLiteral("Share of the account that follows the stock market in the Monte Carlo return models"));
    bonds_->setToolTip(QStringLiteral("Share of the account that follows the bond market in the Monte Carlo return models"));

    // Not cut as it is typed or pasted: a note that is too long is said when OK is pressed.
    note_ = new QLineEdit;
    note_->setObjectName(QStringLiteral("note"));
    note_->setToolTip(QStringLiteral("A line kept with the account, such as where its balance came from or its currency"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account name"), name_);
    form->addRow(QStringLiteral("Account type"), kind_);
    form->addRow(QStringLiteral("Group"), group_);
    form->addRow(QStringLiteral("Initial amount"), amount_);
    calculate_ = new QPushButton(QStringLiteral("Calculate Effective Yearly Rate"));
    calculate_->setObjectName(QStringLiteral("calculate"));
    form->addRow(QStringLiteral("Effective yearly rate %"), rate_);
    form->addRow(QString(), calculate_);
    form->addRow(QStringLiteral("Random minimum rate %"), randomMin_);
    form->addRow(QStringLiteral("Random maximum rate %"), randomMax_);
    form->addRow(QStringLiteral("Access (withdrawal) order"), accessOrder_);
    form->addRow(QString(), penalty_);
    form->addRow(QStringLiteral("Penalty age"), penaltyAge_);
    form->addRow(QStringLiteral("Penalty rate %"), penaltyRate_);
    form->addRow(QString(), assetAllocation_);
    form->addRow(QStringLiteral("RMD table"), rmdTable_);
    form->addRow(QStringLiteral("Market mix: stocks %"), stocks_);
    form->addRow(QStringLiteral("Market mix: bonds %"), bonds_);
    form->addRow(QStringLiteral("Note"), note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The Help button exists only when help is set, so the helpRequested lambda never runs without
    // it.
    if (help) buttons->addButton(QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AccountDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [help] { help(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(kind_, &QComboBox::activated, this, &AccountDialog::kindChosen);
    connect(penalty_, &QCheckBox::toggled, this, &AccountDialog::penaltyToggled);
    // Offered only where the effective rate calculator is part of the program.
    calculate_->setVisible(static_cast<bool>(rateCalculator()));
    // The calculator is checked again at click time. Its text replaces the rate as given and is
    // checked only when OK is pressed.
    connect(calculate_, &QPushButton::clicked, this, [this] {
        if (!rateCalculator()) return;
        if (std::optional<QString> rate = rateCalculator()(this)) rate_->setText(*rate);
    });

    // Runs after every widget exists, because it sets their texts and calls penaltyToggled.
    fill();
}

void AccountDialog::fill()
{
    // A corrupt or duplicated slot must not let this account write over another one's side data.
    if (mode_ == AccountDialogMode::New) RepairSlots(scenario_);
    Account& a = scenario_.account(index_);
    // An edited record whose slot is out of range is repaired before the slot indexes the side
    // tables, market mix and notes.
    if (a.slot >= MaxAccounts) RepairSlots(scenario_);
    const int slot = a.slot;

    // The group list: groups in use, sorted by name byte by byte; each item carries its index.
    std::vector<int> groups;
    for (int g = 0; g < GroupCount; ++g)
        if (GroupInUse(scenario_.groups, g)) groups.push_back(g);
    // stable_sort keeps groups with equal names in index order.
    std::stable_sort(groups.begin(), groups.end(), [this](int x, int y) {
        return GetText(scenario_.groups.groupName[x]) < GetText(scenario_.groups.groupName[y]);
    });
    // First "(none)": an account need not be in any group.
    group_->addItem(QStringLiteral("(none)"), static_cast<int>(NoGroup));
    for (int g : groups)
        group_->addItem(render::QtFromText8(GetText(scenario_.groups.groupName[g])), g);

    if (mode_ == AccountDialogMode::New) {
        // Most accounts a person adds are savings; an Asset neither earns nor can be drawn on.
        kind_->setCurrentIndex(KindInvestment);
        penalty_->setChecked(false);
        // A new account is in no group until one is chosen.
        group_->setCurrentIndex(0);
        rmdTable_->setCurrentIndex(0);
        // A new account starts from zero, written the way the fields show numbers.
        amount_->setText(QStringLiteral("0.00"));
        for (QLineEdit* field : {rate_, randomMin_, randomMax_}) field->setText(QStringLiteral("0.000"));
    } else {
        name_->setText(render::QtFromText8(GetText(a.name)));
        // For example, 1234.5 is shown as "1234.50".
        amount_->setText(Printed("%-13.2f", a.initialAmount));
        rate_->setText(Printed("%-8.3f", a.initialRate));
        randomMin_->setText(Printed("%-8.3f", a.randomMinRate));
        randomMax_->setText(Printed("%-8.3f", a.randomMaxRate));
        accessOrder_->setText(render::QtFromText8(GetText(a.accessOrderText)).trimmed());
        // An out-of-range kind leaves the combo blank at -1, and accept then keeps the record's
        // kind unchanged.
        kind_->setCurrentIndex(a.kind < AccountKindCount ? a.kind : -1);
        const int group = AccountGroup(scenario_.groups, a);
        // A group id missing from the list gives -1 from findData. The combo is then blank, and
        // accept leaves the record's group as it was.
        group_->setCurrentIndex(group < 0 ? 0 : group_->findData(group));
        penalty_->setChecked(PenaltyShown(a));
        assetAllocation_->setChecked(SideTables(scenario_).assetAllocation[slot] == 1);
        // The returned value is used directly as the combo index, where 0 is "None".
        rmdTable_->setCurrentIndex(RmdTableOf(scenario_, a));
    }
    // A new account starts without a mix whatever its slot held before.
    const MarketMix mix = mode_ == AccountDialogMode::New ? MarketMix{} : scenario_.marketMix[static_cast<std::size_t>(slot)];
    note_->setText(mode_ == AccountDialogMode::New ? QString() : render::QtFromText8(scenario_.accountNotes[static_cast<std::size_t>(slot)]));
    // Puts the cursor at the start so a long note shows its beginning.
    note_->setCursorPosition(0);
    stocks_->setText(Printed("%-6.2f", mix.stocks));
    bonds_->setText(Printed("%-6.2f", mix.bonds));
    // Penalty age and rate are read from the slot in every mode, including New.
    penaltyAge_->setText(Printed("%-6.2f", SideTables(scenario_).penaltyAge[slot]));
    penaltyRate_->setText(Printed("%-8.3f", SideTables(scenario_).penaltyRate[slot]));

    const int kind = kind_->currentIndex();
    // Only Retirement and TaxFree accounts can carry a penalty. penaltyToggled then derives the
    // state of the age and rate fields.
    penalty_->setEnabled(kind == KindRetirement || kind == KindTaxFree);
    penaltyToggled(penalty_->isChecked());
}

// Connected to activated, which fires only on a user choice. fill's setCurrentIndex therefore does
// not clear a stored penalty, but any user choice does, even of the same kind.
void AccountDialog::kindChosen(int kind)
{
    penalty_->setChecked(false);
    penalty_->setEnabled(kind == KindRetirement || kind == KindTaxFree);
    penaltyToggled(false);
}

void AccountDialog::penaltyToggled(bool on)
{
    // Both conditions are needed: a checked box that is disabled, for example on an Investment
    // account, still disables age and rate.
    penaltyAge_->setEnabled(on && penalty_->isEnabled());
    penaltyRate_->setEnabled(on && penalty_->isEnabled());
}

void AccountDialog::accept()
{
    // Warns, focuses the failing field and selects its text for retyping. Because it returns void,
    // "return fail(...)" ends accept without closing the dialog.
    auto fail = [this](QWidget* field, const char* caption, const std::string& text) {
        ShowFolderWarning(this, Message{caption, text});
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    };
    // Every field is checked before anything is stored: a refused field leaves the records as
    // the dialog found them, so Cancel afterwards changes nothing.
    if (name_->text().trimmed().isEmpty())
        return fail(name_, "ACCOUNT NAME ERROR", "Please enter a name for the account.");
    // Each field by its rule, the one the accounts file and the imports apply too.
    auto refuse = [&fail](QWidget* field, Field f) {
        // RangeMessage supplies the caption and text for the field's rule.
        const Message m = RangeMessage(f);
        fail(field, m.caption.c_str(), m.text);
    };
    // ReadRuled gives no value when the text fails the field's rule, and the first such field
    // stops the checks.
    const std::optional<float> amount = ReadRuled(amount_->text(), Field::AccountAmount);
    if (!amount) return refuse(amount_, Field::AccountAmount);
    const std::optional<float> rate = ReadRuled(rate_->text(), Field::AccountRate);
    if (!rate) return refuse(rate_, Field::AccountRate);
    const std::optional<float> randomMin = ReadRuled(randomMin_->text(), Field::RandomRate);
    if (!randomMin) return refuse(randomMin_, Field::RandomRate);
    const std::optional<float> randomMax = ReadRuled(randomMax_->text(), Field::RandomRate);
    if (!randomMax) return refuse(randomMax_, Field::RandomRate);
    // Equal bounds pass: a minimum of 3 with a maximum of 3 is accepted.
    if (*randomMin > *randomMax)
        return fail(randomMin_, "RATE ERROR", "The minimum rate must be less than the maximum rate.");
    const std::optional<float> penaltyRate = ReadRuled(penaltyRate_->text(), Field::PenaltyRate);
    if (!penaltyRate) return refuse(penaltyRate_, Field::PenaltyRate);
    const std::optional<float> penaltyAge = ReadRuled(penaltyAge_->text(), Field::PenaltyAge);
    if (!penaltyAge) return refuse(penaltyAge_, Field::PenaltyAge);
    const std::optional<float> stocks = ReadRuled(stocks_->text(), Field::MarketMixStocks);
    if (!stocks) return refuse(stocks_, Field::MarketMixStocks);
    const std::optional<float> bonds = ReadRuled(bonds_->text(), Field::MarketMixBonds);
    if (!bonds) return refuse(bonds_, Field::MarketMixBonds);
    if (auto why = MarketMixError(*stocks, *bonds)) return fail(bonds_, "MARKET MIX ERROR", *why);
    // The trimmed note is converted to 8-bit text before its byte size is checked.
    const std::string note = render::Text8FromQt(note_->text().trimmed());
    if (auto why = AccountNoteError(note.size())) return fail(note_, "ACCOUNT NOTE ERROR", *why);

    Account& a = scenario_.account(index_);
    // An out-of-range slot falls back to 0 for the side data written below.
    const int slot = a.slot < MaxAccounts ? a.slot : 0;
    // An account that pays for an event cannot join the asset allocation, as an account of the
    // asset allocation cannot be chosen to pay for one.
    if (assetAllocation_->isChecked() && SideTables(scenario_).assetAllocation[slot] != 1 &&
        mode_ != AccountDialogMode::New) {
        // Checked only when the box is newly ticked on an existing account. The first paying event
        // named in the list goes into the warning.
        const std::vector<std::string> payers = AllocationConflicts(scenario_, a.id);
        if (!payers.empty())
            return fail(assetAllocation_, "Account Warning",
                        "An account that is part of an Asset Allocation cannot pay for an event, and this one "
                        "pays for " + payers.front() +
                            ". Choose another account for it first.");
    }
    SetText(a.name, render::Text8FromQt(name_->text(), 29));
    if (kind_->currentIndex() >= 0) a.kind = static_cast<std::uint16_t>(kind_->currentIndex());
    if (group_->currentIndex() >= 0) a.group = static_cast<std::uint16_t>(group_->currentData().toInt());
    // A penalty stays stored only while its checkbox is both enabled and checked. A checked box
    // made disabled by the kind stores 0.
    a.penaltyFlag = penalty_->isEnabled() && penalty_->isChecked() ? 1 : 0;
    // The typed values set both the starting and the current balance and rate.
    a.initialAmount = a.balance = *amount;
    a.initialRate = a.rate = *rate;
    a.randomMinRate = *randomMin;
    a.randomMaxRate = *randomMax;
    SetText(a.accessOrderText, render::Text8FromQt(accessOrder_->text(), 3));
    SideTables(scenario_).penaltyRate[slot] = *penaltyRate;
    // Only whole years are kept: 59.5 is stored as 59.
    SideTables(scenario_).penaltyAge[slot] = std::trunc(*penaltyAge);
    scenario_.marketMix[static_cast<std::size_t>(slot)] = {*stocks, *bonds};
    scenario_.accountNotes[static_cast<std::size_t>(slot)] = note;

    // An imported record gets its id and is counted by the importer once the dialog said OK.
    if (mode_ == AccountDialogMode::New) {
        // The id is assigned while the record still lies past the count, and then the count grows
        // to include it. Edit and Import keep their existing id.
        a.id = AssignNewAccountId(scenario_);
        ++scenario_.accounts.count;
    }

    // Written only after the conflict check above has passed.
    SideTables(scenario_).assetAllocation[slot] = assetAllocation_->isChecked() ? 1 : 0;
    // The units digit is the distribution's per-run state and stays as the last run left it.
    const int runState = SideTables(scenario_).rmdAssignment[slot] % 10;
    // For example, a stored 23 with "Table 1" chosen (index 1) becomes 1 * 10 + 3 = 13.
    SideTables(scenario_).rmdAssignment[slot] = static_cast<std::uint16_t>(rmdTable_->currentIndex() * 10 + runState);
    RepairSlots(scenario_);
    QDialog::accept();
}

void AccountDialog::reject()
{
    // Only accept writes to the scenario, so cancelling stores nothing typed. It only keeps the
    // count non-negative, as on opening.
    if (scenario_.accounts.count < 0) scenario_.accounts.count = 0;
    QDialog::reject();
}

bool RunAccountDialog(QWidget* parent, Scenario& scenario, AccountDialogMode mode, int index,
                      std::function<void()> help)
{
    // A full scenario refuses New mode without showing the dialog.
    if (mode == AccountDialogMode::New && scenario.accountCount() >= MaxAccounts) return false;
    AccountDialog dialog(scenario, mode, index, parent, std::move(help));
    return dialog.exec() == QDialog::Accepted;
}

ImportReview ReviewImportInDialog(QWidget* parent, Scenario& scenario, int index, std::function<void()> help)
{
    // A full copy taken before the dialog edits the scenario in place, so the result can be
    // compared after OK.
    const Scenario before = scenario;
    AccountDialog dialog(scenario, AccountDialogMode::Import, index, parent, std::move(help));
    if (dialog.exec() != QDialog::Accepted) return ImportReview::Cancel;
    // The dialog stores NoGroup for an account in no group; one of an earlier file carried 0 for
    // the same meaning, which is no change the person made.
    AccountBlock compared = before.accounts;
    Account& was = compared.accounts[index];
    // When both the old and new record are in no group, the old group value is copied across, so 0
    // and NoGroup do not count as different.
    if (AccountGroup(before.groups, was) < 0 && AccountGroup(scenario.groups, scenario.account(index)) < 0)
        was.group = scenario.account(index).group;
    // The records, slot side tables and market mixes are compared byte by byte; the notes are
    // compared as strings. Any difference reports AcceptChanged.
    const bool same = std::memcmp(&compared, &scenario.accounts, sizeof compared) == 0 &&
                      std::memcmp(&SideTables(before), &SideTables(scenario), sizeof(SlotRmdBlock)) == 0 &&
                      std::memcmp(&before.marketMix, &scenario.marketMix, sizeof before.marketMix) == 0 &&
                      before.accountNotes == scenario.accountNotes;
    return same ? ImportReview::Accept : ImportReview::AcceptChanged;
}

} // namespace tv::app
