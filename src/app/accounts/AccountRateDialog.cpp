/*
 * Modal dialog that changes only the current rate of one account, offering the shared effective
 * rate calculator when one is set. OK checks the text against the same AccountRate rule as the
 * account dialog and stays open on failure. RunAccountRateDialog checks the index before opening
 * it.
 */
#include "app/accounts/AccountRateDialog.h"

#include "app/accounts/AccountDialog.h"
#include "app/accounts/FieldText.h"
#include "app/accounts/FolderNotice.h"
#include "model/Text.h"
#include "render/QtText8.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::app {

AccountRateDialog::AccountRateDialog(Scenario& scenario, int accountIndex, QWidget* parent)
    : QDialog(parent), scenario_(scenario), index_(accountIndex)
{
    setWindowTitle(QStringLiteral("Account Rate"));
    setObjectName(QStringLiteral("accountrate"));
    const Account& a = scenario_.account(index_);
    auto* name = new QLabel(render::QtFromText8(GetText(a.name)));
    name->setObjectName(QStringLiteral("accountName"));
    // Starts from the account's current rate, trimmed of the format's padding.
    rate_ = new QLineEdit(QString::fromStdString(Format("%-8.3f", a.rate)).trimmed());
    rate_->setObjectName(QStringLiteral("rate"));
    // 19 matches the limit on the account dialog's number fields.
    rate_->setMaxLength(19);

    auto* calculate = new QPushButton(QStringLiteral("Calculate Effective Yearly Rate"));
    calculate->setVisible(static_cast<bool>(AccountDialog::rateCalculator()));
    connect(calculate, &QPushButton::clicked, this, [this] {
        if (!AccountDialog::rateCalculator()) return;
        if (std::optional<QString> rate = AccountDialog::rateCalculator()(this)) rate_->setText(*rate);
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account"), name);
    form->addRow(QStringLiteral("New rate %"), rate_);
    form->addRow(QString(), calculate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountRateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AccountRateDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void AccountRateDialog::accept()
{
    // Uses the same rule and range message as the rate field of the account dialog.
    const std::optional<float> rate = ReadRuled(rate_->text(), Field::AccountRate);
    if (!rate) {
        ShowFolderWarning(this, RangeMessage(Field::AccountRate));
        rate_->setFocus();
        return;
    }
    // Only the current rate changes; initialRate is left as it was.
    scenario_.account(index_).rate = *rate;
    QDialog::accept();
}

bool RunAccountRateDialog(QWidget* parent, Scenario& scenario, int accountIndex)
{
    // An index outside the counted accounts returns false without opening the dialog.
    if (accountIndex < 0 || accountIndex >= scenario.accountCount()) return false;
    AccountRateDialog dialog(scenario, accountIndex, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
