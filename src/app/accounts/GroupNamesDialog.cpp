/*
 * Edits the scenario's group names and their random-rate ranges, one row of fields per group. The
 * constructor fills each row from the scenario. accept reads every row into a copy of the group
 * block, stopping at the first bad value with a warning and focus on its field. Only when all rows
 * pass does it replace the scenario's groups. RunGroupNamesDialog runs the dialog modally and
 * reports whether it was accepted.
 */
#include "app/accounts/GroupNamesDialog.h"

#include "app/accounts/FieldText.h"
#include "app/accounts/FolderNotice.h"
#include "model/GroupRules.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tv::app {

namespace {
// Length limits for the typed name and for each rate field; the name is also cut to NameChars when
// converted back to 8-bit text.
constexpr int NameChars = 19;
constexpr int RateChars = 9;
} // namespace

GroupNamesDialog::GroupNamesDialog(Scenario& scenario, QWidget* parent, std::function<void()> help)
    : QDialog(parent), scenario_(scenario)
{
    setWindowTitle(QStringLiteral("Group Names"));
    setObjectName(QStringLiteral("groups"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Group name")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Random minimum rate %")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Random maximum rate %")), 0, 3);
    for (int g = 0; g < GroupCount; ++g) {
        names_[g] = new QLineEdit;
        names_[g]->setMaxLength(NameChars);
        mins_[g] = new QLineEdit;
        mins_[g]->setMaxLength(RateChars);
        maxes_[g] = new QLineEdit;
        maxes_[g]->setMaxLength(RateChars);
        names_[g]->setObjectName(QStringLiteral("groupName%1").arg(g + 1));
        mins_[g]->setObjectName(QStringLiteral("groupMin%1").arg(g + 1));
        maxes_[g]->setObjectName(QStringLiteral("groupMax%1").arg(g + 1));
        // Rates are filled only for named groups, so an unnamed group shows three blank fields.
        // Rates are shown with three decimals and trimmed: 2.5 becomes "2.500".
        const std::string name = GetText(scenario_.groups.groupName[g]);
        if (!name.empty()) {
            names_[g]->setText(render::QtFromText8(name));
            mins_[g]->setText(QString::fromStdString(Format("%-9.3f", scenario_.groups.groupRandomMin[g])).trimmed());
            maxes_[g]->setText(QString::fromStdString(Format("%-9.3f", scenario_.groups.groupRandomMax[g])).trimmed());
        }
        // Column 0 shows the group's number, counting from 1.
        grid->addWidget(new QLabel(QString::number(g + 1)), g + 1, 0);
        grid->addWidget(names_[g], g + 1, 1);
        grid->addWidget(mins_[g], g + 1, 2);
        grid->addWidget(maxes_[g], g + 1, 3);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The Help button exists only with a help action, so the lambda below is reached only when
    // help is non-empty.
    if (help) buttons->addButton(QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &GroupNamesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GroupNamesDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [help] { help(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void GroupNamesDialog::accept()
{
    // Every rate field of every group shares the same range rule, so one message serves them all.
    const Message outOfRange = RangeMessage(Field::GroupRate);
    // The rows are checked in order before anything is stored, so that a refused row leaves
    // every group as the dialog found it and Cancel changes nothing.
    GroupBlock groups = scenario_.groups;
    for (int g = 0; g < GroupCount; ++g) {
        const std::string name = render::Text8FromQt(names_[g]->text().trimmed(), NameChars);
        // A name is checked before its rates, so a refused name stops the pass before any later
        // field is read.
        if (std::optional<Message> wrong = CheckGroupName(name)) {
            ShowFolderWarning(this, *wrong);
            names_[g]->setFocus();
            return;
        }
        SetText(groups.groupName[g], name);
        // A blank name clears the group's range without reading its rate fields, whatever text
        // they hold.
        if (name.empty()) {
            groups.groupRandomMin[g] = 0;
            groups.groupRandomMax[g] = 0;
            continue;
        }
        // An empty rate field reads as 0, so a named group with blank rates gets a 0 to 0 range.
        const std::optional<float> min = ReadRuled(mins_[g]->text(), Field::GroupRate);
        if (!min) {
            ShowFolderWarning(this, outOfRange);
            mins_[g]->setFocus();
            return;
        }
        groups.groupRandomMin[g] = *min;
        const std::optional<float> max = ReadRuled(maxes_[g]->text(), Field::GroupRate);
        if (!max) {
            ShowFolderWarning(this, outOfRange);
            maxes_[g]->setFocus();
            return;
        }
        groups.groupRandomMax[g] = *max;
        // Equal values pass; only a minimum above the maximum is refused, for example 5 and 3, and
        // focus goes to the minimum.
        if (*min > *max) {
            ShowFolderWarning(this, Message{"Rate Error", "The minimum rate must be less than the maximum rate."});
            mins_[g]->setFocus();
            return;
        }
    }
    const GroupBlock before = scenario_.groups;
    scenario_.groups = groups;
    // The function is given the group block as it was before, along with the scenario holding the
    // new groups.
    KeepAccountsOutOfNewGroups(before, scenario_);
    QDialog::accept();
}

bool RunGroupNamesDialog(QWidget* parent, Scenario& scenario, std::function<void()> help)
{
    GroupNamesDialog dialog(scenario, parent, std::move(help));
    // exec blocks until the dialog closes; it ends as Accepted only through accept's own call to
    // QDialog::accept.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
