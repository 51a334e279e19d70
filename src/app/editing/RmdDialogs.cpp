// Required minimum distributions: the options dialog and the three life-expectancy tables.
#include "app/editing/PlanDialogs.h"

#include "app/editing/DialogSupport.h"
#include "app/editing/EventDialogs.h"
#include "model/FieldRules.h"
#include "model/RmdTables.h"
#include "model/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace tv::app {

namespace {

// Maps table 0, 1 or 2 to its start-age field; any other value selects table 3's field. It returns
// a reference so callers can both read and assign it.
std::int32_t& TableStartAge(SlotRmdBlock& slots, int table)
{
    return table == 0 ? slots.table1StartAge : table == 1 ? slots.table2StartAge : slots.table3StartAge;
}

// Edits one life-expectancy table (description, start age and RmdTableValues divisors) directly in
// slots_, which is the options dialog's working copy. Nothing is written unless every field reads.
class LifeExpectancyDialog : public EditDialog {
public:
    LifeExpectancyDialog(SlotRmdBlock& slots, int table, QWidget* parent)
        : EditDialog("Life Expectancy Values From IRS Tables", "mrdtable", 1573, parent), slots_(slots), table_(table)
    {
        auto* heading = new QLabel(QString::fromStdString(Format("Table %2d", table + 1)));
        heading->setObjectName(QStringLiteral("heading"));
        form()->addRow(heading);
        description_ = addText("Description", "description", 29);
        setText8(description_, slots.tableDescription[table], 29);
        // An empty description shows "IRA"; it is stored only if the dialog is accepted.
        if (description_->text().isEmpty()) description_->setText(QStringLiteral("IRA"));
        startAge_ = addNumber("Start Age", "startAge", 5);
        startAge_->setText(QString::number(TableStartAge(slots, table)));

        auto* grid = new QGridLayout;
        for (int i = 0; i < RmdTableValues; ++i) {
            auto* label = new QLabel;
            auto* value = new QLineEdit;
            value->setObjectName(QStringLiteral("value%1").arg(i));
            value->setMaxLength(9);
            value->setText(Shown("%-4.1f", LifeExpectancyValue(slots, table, i)));
            label->setBuddy(value);
            // Ten values per column: value i goes to row i % 10 and grid columns 2*(i/10) and
            // 2*(i/10)+1, so i = 23 lands at row 3, columns 6 and 7.
            const int column = i / 10, row = i % 10;
            grid->addWidget(label, row, column * 2);
            grid->addWidget(value, row, column * 2 + 1);
            ages_[i] = label;
            values_[i] = value;
        }
        body()->addLayout(grid);
        // Tab runs down each column of ages in turn.
        QWidget* previous = startAge_;
        for (QLineEdit* v : values_) {
            setTabOrder(previous, v);
            previous = v;
        }
        showAges();
        // The age labels follow the start age as it is typed.
        connect(startAge_, &QLineEdit::textChanged, this, [this] { showAges(); });
    }

    // All fields are read before anything is written, so a field that fails to read leaves the
    // table untouched and the dialog open.
    void accept() override
    {
        std::optional<float> start = read(startAge_, Field::RmdStartAge);
        if (!start) return;
        std::array<float, RmdTableValues> values{};
        for (int i = 0; i < RmdTableValues; ++i) {
            std::optional<float> v =
                read(values_[i], Field::RmdValue);
            if (!v) return;
            values[static_cast<std::size_t>(i)] = *v;
        }
        SetText(slots_.tableDescription[table_], text8(description_, 29));
        TableStartAge(slots_, table_) = static_cast<std::int32_t>(*start);
        for (int i = 0; i < RmdTableValues; ++i) slots_.tableValues[table_][i] = values[static_cast<std::size_t>(i)];
        // Divisors fall with age and are never 0: the first value that does not is worth a look.
        for (int i = 0; i < RmdTableValues; ++i) {
            const float v = values[static_cast<std::size_t>(i)];
            const bool rises = i > 0 && v > values[static_cast<std::size_t>(i) - 1];
            // Only a value of 0 or less, or one above its predecessor, is flagged. For example,
            // with a start age of 72 and values 27.4, 26.5, 26.9, the warning names 26.9 at age
            // 74.
            if (v > 0 && !rises) continue;
            // "%4.1f" pads short values, so " 9.5" is trimmed to "9.5".
            const std::string value = QString::fromStdString(Format("%4.1f", static_cast<double>(v))).trimmed().toStdString();
            refuse(Message{"Probable RMD Value Error",
                           Format("Possible incorrect value %s at age %2d.\nPlease check the IRS RMD Life Expectancy "
                                  "Tables.",
                                  value.c_str(), static_cast<int>(*start) + i)},
                   nullptr);
            // Only the first suspect value is reported, and the dialog still closes accepted after
            // the warning.
            break;
        }
        QDialog::accept();
    }

private:
    // Uses the same rule as accept(); while the start age does not read, the labels count from 0.
    void showAges()
    {
        FieldRead v = ReadField(Field::RmdStartAge, text8(startAge_, 8));
        const int start = v.value ? static_cast<int>(*v.value) : 0;
        for (int i = 0; i < RmdTableValues; ++i) ages_[i]->setText(QString::number(start + i));
    }

    SlotRmdBlock& slots_;
    int table_;
    QLineEdit* description_;
    QLineEdit* startAge_;
    std::array<QLabel*, RmdTableValues> ages_{};
    std::array<QLineEdit*, RmdTableValues> values_{};
};

// Works on its own copy of the slots, slots_. A table confirmed in its own dialog goes into s_ at
// once through keepTable(); OK writes everything else together with the method. The distribution
// events are rebuilt on a copy of the scenario, and s_ is replaced only when they fit.
class RmdOptionsDialog : public EditDialog {
public:
    RmdOptionsDialog(Scenario& s, QWidget* parent)
        : EditDialog("Required Minimum Distribution Options", "mrw", 1572, parent), s_(s), slots_(s.slots)
    {
        method_[0] = addCheck("Proportional asset allocation withdrawal", "proportional");
        method_[1] = addCheck("Equal asset allocation withdrawal", "equal");
        method_[2] = addCheck("Account order withdrawal", "accountOrder");
        penalty_ = addNumber("Penalty rate %", "penaltyRate");
        account_ = addCombo("Transfer funds to this account:", "account");
        FillAccountCombo(account_, s_, false);
        const char* tableTexts[RmdTableCount] = {"Edit Table 1 Life Expectancy Values ",
                                                 "Edit Table 2 Life Expectancy Values",
                                                 "Edit Table 3 Life Expectancy Values"};
        for (int t = 0; t < RmdTableCount; ++t) {
            QPushButton* b = addButton(tableTexts[t], t == 0 ? "table1" : t == 1 ? "table2" : "table3");
            connect(b, &QPushButton::clicked, this, [this, t] {
                LifeExpectancyDialog table(slots_, t, this);
                if (table.exec() != QDialog::Accepted) return;
                keepTable(t);
            });
        }

        // A stored method outside 1..3 is shown as 3, account order.
        const int method = s.accounts.tail.rmdMethod >= 1 && s.accounts.tail.rmdMethod <= 3 ? s.accounts.tail.rmdMethod : 3;
        method_[method - 1]->setChecked(true);
        // Checking one method clears the others. If all are unchecked, accept() stores 3.
        for (int m = 0; m < 3; ++m)
            connect(method_[m], &QCheckBox::toggled, this, [this, m](bool on) {
                if (!on) return;
                for (int other = 0; other < 3; ++other)
                    if (other != m) method_[other]->setChecked(false);
            });
        // A negative stored penalty shows the default of 50.0.
        penalty_->setText(slots_.rmdPenaltyRate >= 0 ? Shown("%-6.1f", slots_.rmdPenaltyRate) : QStringLiteral("50.0"));
        // A negative receiving account means none is set; the list then selects its first entry,
        // if it has any.
        ChooseAccount(account_, slots_.rmdToAccount >= 0
                                    ? plan::AccountRef(static_cast<plan::AccountId>(slots_.rmdToAccount))
                                    : std::nullopt);
        if (account_->currentIndex() < 0 && account_->count() > 0) account_->setCurrentIndex(0);
    }

    void accept() override
    {
        std::optional<float> penalty = read(penalty_, Field::RmdPenaltyRate);
        if (!penalty) return;
        int method = 3;
        for (int m = 0; m < 3; ++m)
            if (method_[m]->isChecked()) method = m + 1;
        slots_.rmdPenaltyRate = *penalty;
        // With no account chosen, the receiving account keeps its stored value.
        if (const plan::AccountRef chosen = ChosenAccount(account_))
            slots_.rmdToAccount = static_cast<std::int16_t>(*chosen);

        // The events are rebuilt on a copy so that when they do not fit, s_ stays as it was and
        // the dialog stays open.
        Scenario changed = s_;
        changed.slots = slots_;
        changed.accounts.tail.rmdMethod = static_cast<std::uint16_t>(method);
        if (!KeepDistributionEvents(changed)) {
            refuse(TooManyEvents, nullptr);
            return;
        }
        s_ = changed;
        const int receiving = AccountIndexById(s_, static_cast<std::uint16_t>(s_.slots.rmdToAccount));
        // This warning does not block: s_ has already changed, and the dialog still closes
        // accepted.
        if (receiving >= 0 && (s_.account(receiving).kind == KindRetirement || s_.account(receiving).kind == KindTaxFree))
            refuse(Message{"Probable RMD Account Error",
                           "You probably cannot transfer RMD funds to another Tax Free or Retirement account.\n"
                           "Please check the RMD regulations."},
                   nullptr);
        QDialog::accept();
    }

private:
    // A table confirmed in its own dialog is kept whatever this dialog ends with; the
    // distribution events that name it take its description and start age.
    void keepTable(int t)
    {
        // Only table t is copied across; the penalty, account, method and other pending edits in
        // slots_ wait for OK.
        Scenario changed = s_;
        SetText(changed.slots.tableDescription[t], GetText(slots_.tableDescription[t]));
        TableStartAge(changed.slots, t) = TableStartAge(slots_, t);
        for (int i = 0; i < RmdTableValues; ++i) changed.slots.tableValues[t][i] = slots_.tableValues[t][i];
        // With no room for another distribution event the events stay as they were.
        KeepDistributionEvents(changed);
        // Written through s_ immediately, so the change survives Cancel; the AddRmd command
        // detects it by comparing the slots before and after.
        s_ = changed;
    }

    Scenario& s_;
    SlotRmdBlock slots_;
    QCheckBox* method_[3];
    QLineEdit* penalty_;
    QComboBox* account_;
};

} // namespace

// Makes the event table hold exactly one distribution event per table in use, with otherAccount
// holding the 1-based table number. It works on a copy and writes s only on success, so on false s
// is unchanged.
bool KeepDistributionEvents(Scenario& s)
{
    // The tables the accounts are assigned to; table 1 when none is.
    bool used[RmdTableCount] = {};
    for (int i = 0; i < s.accountCount(); ++i) {
        const unsigned slot = s.account(i).slot;
        if (slot >= static_cast<unsigned>(MaxAccounts)) continue;
        // An assignment divided by 10 gives the table, so 23 means table 2. Values under 10 give
        // table 0 and mark nothing.
        const int table = s.slots.rmdAssignment[slot] / 10;
        if (table >= 1 && table <= RmdTableCount) used[table - 1] = true;
    }
    if (!used[0] && !used[1] && !used[2]) used[0] = true;

    Scenario out = s;
    int count = std::clamp(out.eventCount, 0, EventTableSize);
    bool present[RmdTableCount] = {};
    // Keeps every other event and the first distribution event of each table in use. Duplicates,
    // unused tables and out-of-range table numbers are removed. i advances only past a kept event,
    // and count drops by one on each removal.
    for (int i = 0; i < count;) {
        ScenarioEvent& e = out.events[static_cast<std::size_t>(i)];
        const int table = e.kind == EventRmd ? e.otherAccount : 0;
        const bool keep = e.kind != EventRmd ||
                          (table >= 1 && table <= RmdTableCount && used[table - 1] && !present[table - 1]);
        if (keep) {
            if (e.kind == EventRmd) present[table - 1] = true;
            ++i;
            continue;
        }
        // The count is set before each removal so RemoveEvent works on the current length.
        out.eventCount = count;
        RemoveEvent(out, i);
        --count;
    }
    for (int t = 0; t < RmdTableCount; ++t) {
        if (!used[t] || present[t]) continue;
        // Adding fails once the table holds MaxEvents events; s is then left as it was.
        if (count >= MaxEvents) return false;
        ClearEvent(out, count);
        out.events[static_cast<std::size_t>(count)].kind = EventRmd;
        out.events[static_cast<std::size_t>(count)].otherAccount = static_cast<std::uint16_t>(t + 1);
        ++count;
    }
    out.eventCount = count;
    // Every distribution event, old or new, is refreshed: a table starting at age 72 runs from 72
    // to 120 and is named "<description> -- RMD withdrawal option in effect using Table 2." Start
    // ages are clamped to 0..120.
    for (int i = 0; i < count; ++i) {
        ScenarioEvent& e = out.events[static_cast<std::size_t>(i)];
        if (e.kind != EventRmd) continue;
        const int t = e.otherAccount - 1;
        e.startAge = static_cast<float>(std::clamp(TableStartAge(out.slots, t), 0, 120));
        e.endAge = 120.0f;
        SetText(e.description, Format("%s -- RMD withdrawal option in effect using Table %d.",
                                      GetText(out.slots.tableDescription[t]).c_str(), t + 1));
    }
    s = out;
    return true;
}

// True only on OK. A table kept through its own dialog has already changed s even when this
// returns false.
bool RunRmdOptionsDialog(QWidget* parent, Scenario& s)
{
    RmdOptionsDialog dialog(s, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
