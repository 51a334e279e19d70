// The "Initial Values" dialog: ages, birthday, base tax and inflation rates, and the totals of
// the accounts.
#include "app/editing/PlanDialogs.h"

#include "app/editing/DialogSupport.h"
#include "engine/MoneyText.h"
#include "model/Birthday.h"
#include "model/PlanRules.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace tv::app {

namespace {

// The rate the money of one kind earns as a whole: each account's rate weighted by its amount
// (a large account at 2 % and a small one at 8 % earn nearer 2 % than 5 %). Without money in
// the kind, `otherwise`.
float WeightedRate(const Scenario& s, int kind, float otherwise)
{
    // Both sums are kept in double and cast back to float only at the end. For example, 90000 at 2
    // and 10000 at 8 give earning 180000 + 80000 = 260000 over an amount of 100000, which is 2.6.
    double amount = 0;
    double earning = 0;
    for (int i = 0; i < s.accountCount(); ++i) {
        const Account& a = s.account(i);
        if (a.kind != kind) continue;
        amount += a.initialAmount;
        earning += static_cast<double>(a.initialAmount) * a.initialRate;
    }
    // The negated comparison sends a NaN amount to `otherwise` as well as any amount within half a
    // cent of zero. That includes a kind whose positive and negative amounts cancel out.
    if (!(std::fabs(amount) >= 0.005)) return otherwise;
    return static_cast<float>(earning / amount);
}

// Works on its own copy of the initial values in `values_`. The birthday switch and the start age
// change only that copy while the dialog is open, and `accept` writes the edited fields into the
// scenario.
class InitialValuesDialog : public EditDialog {
public:
    InitialValuesDialog(Scenario& s, QWidget* parent) : EditDialog("Initial Values", "initial", 517, parent), s_(s)
    {
        // Because the edits go to `values_`, leaving the dialog without accepting leaves
        // `s.initial` as it was.
        values_ = s.initial;
        startAge_ = addNumber("Start Age", "startAge");
        endAge_ = addNumber("End Age", "endAge");
        birthMonth_ = addNumber("Birth Month", "birthMonth", 4);
        birthDay_ = addNumber("Birth Day", "birthDay", 4);
        useBirthday_ = addCheck("Use Birthday", "useBirthday");
        taxRate_ = addNumber("Tax rate %", "taxRate");
        inflationRate_ = addNumber("Inflation rate %", "inflationRate");

        // The account totals as the accounts stand now, for reading only.
        Scenario totals = s;
        // The totals are recomputed on the local `totals`, not on `s`. Only `totals.initial` is
        // read from it to fill the read-only rows.
        RecomputeInitialTotals(totals);
        const InitialValues& t = totals.initial;
        // Each row pairs the recomputed total with a rate from WeightedRate over the live
        // accounts. The recomputed rate of the kind is used only when the kind holds no money.
        const struct {
            const char* label;
            const char* name;
            float amount;
            float rate;
        } kinds[] = {
            {"Investment Savings", "investment", t.investmentTotal, WeightedRate(s, KindInvestment, t.investmentRate)},
            {"Tax Free Savings", "taxFree", t.taxFreeTotal, WeightedRate(s, KindTaxFree, t.taxFreeRate)},
            {"Retirement Savings", "retirement", t.retirementTotal, WeightedRate(s, KindRetirement, t.retirementRate)},
            {"Equity", "equity", t.equityTotal, WeightedRate(s, KindEquity, t.equityRate)},
            {"Assets", "assets", t.assetTotal, WeightedRate(s, KindAsset, t.assetRate)},
        };
        // The grand total is the float sum of the five amounts shown, so it matches the rows above
        // it.
        float sum = 0;
        for (const auto& k : kinds) {
            QLineEdit* e = addReadOnly(k.label, k.name);
            // Each row reads as the amount, then "at", then the rate and a percent sign, e.g. a
            // 2.6 rate shows as "2.60   %" because of the left-aligned width of 7.
            e->setText(QString::fromStdString(Money13(k.amount)) + QStringLiteral("  at  ") +
                       Shown("%-7.2f", k.rate) + QStringLiteral("%"));
            sum += k.amount;
        }
        addReadOnly("Total Amount In Accounts", "total")->setText(QString::fromStdString(Money13(sum)));
        // The totals are read, never typed: each field is as wide as its text.
        for (const char* name : {"investment", "taxFree", "retirement", "equity", "assets", "total"}) {
            // The lookup goes by the object names given to addReadOnly above, so these names must
            // stay equal to the ones in `kinds` and to "total". The extra 16 pixels leave room
            // around the text.
            auto* e = findChild<QLineEdit*>(QString::fromLatin1(name));
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->text()) + 16);
        }

        // The start age is worked out again when the dialog opens, so with the birthday on, the
        // age shown has a fraction that depends on today's date.
        values_.startAge = startAgeFor(values_.startAge);
        startAge_->setText(Shown("%-6.3f", values_.startAge));
        endAge_->setText(Shown("%-6.2f", values_.endAge));
        // A zero month or day is shown as an empty field rather than "0".
        if (values_.birthMonth != 0) birthMonth_->setText(QString::number(values_.birthMonth));
        if (values_.birthDay != 0) birthDay_->setText(QString::number(values_.birthDay));
        useBirthday_->setChecked(values_.useBirthday == 1);
        taxRate_->setText(Shown("%-6.2f", values_.taxRate));
        inflationRate_->setText(Shown("%-6.2f", values_.inflationRate));
        // `clicked` fires only on the user's clicks. The `setChecked` calls here and in
        // birthdayClicked do not start it again.
        connect(useBirthday_, &QCheckBox::clicked, this, [this] { birthdayClicked(); });
    }

    // Fields are read in a fixed order: month, day, start age, end age, the age check, inflation,
    // then tax. The first refused field stops the accept with nothing stored, so the scenario is
    // written only after every field has passed.
    void accept() override
    {
        // A birth date is needed only to take the fraction of the start age from it.
        const bool birthday = values_.useBirthday == 1;
        // Both values start at zero, so a blank month or day with the birthday off is stored as 0
        // and is not sent through the field rules.
        std::optional<float> month = 0.0f, day = 0.0f;
        if (birthday || !birthMonth_->text().trimmed().isEmpty())
            month = read(birthMonth_, Field::BirthMonth);
        if (!month) return;
        if (birthday || !birthDay_->text().trimmed().isEmpty())
            day = read(birthDay_, Field::BirthDay);
        if (!day) return;
        std::optional<float> start = read(startAge_, Field::InitialStartAge);
        if (!start) return;
        std::optional<float> end = read(endAge_, Field::InitialEndAge);
        if (!end) return;
        // The ages are checked with the start age as it would be stored, including any birthday
        // fraction, not with the number as typed.
        if (auto wrong = CheckPlanAges(startAgeFor(*start), *end)) {
            refuse(*wrong, endAge_);
            return;
        }
        std::optional<float> inflation = read(inflationRate_, Field::InitialInflationRate);
        if (!inflation) return;
        std::optional<float> tax = read(taxRate_, Field::InitialTaxRate);
        if (!tax) return;
        // Month and day are truncated to whole numbers by the casts.
        values_.birthMonth = static_cast<std::int16_t>(*month);
        values_.birthDay = static_cast<std::int16_t>(*day);
        // The month and day were written to `values_` just above, so startAgeFor takes the
        // fraction from the date as typed.
        values_.startAge = startAgeFor(*start);
        values_.endAge = *end;
        values_.inflationRate = *inflation;
        values_.taxRate = *tax;
        // Only these seven fields are copied into the scenario. The account totals and rates in
        // `s_.initial` are left as they are.
        InitialValues& iv = s_.initial;
        iv.startAge = values_.startAge;
        iv.endAge = values_.endAge;
        iv.useBirthday = values_.useBirthday;
        iv.birthMonth = values_.birthMonth;
        iv.birthDay = values_.birthDay;
        iv.inflationRate = values_.inflationRate;
        iv.taxRate = values_.taxRate;
        QDialog::accept();
    }

private:
    // The whole years of the age, plus the part of a year since the birthday when it is used.
    float startAgeFor(float age) const
    {
        // The fraction depends on the day the code runs, so the same plan can show a different
        // start age on another day.
        const QDate today = QDate::currentDate();
        return StartAgeFromBirthday(age, values_.useBirthday == 1, values_.birthMonth, values_.birthDay,
                                    today.month(), today.day());
    }

    // "Use Birthday" needs a start age and, to be switched on, a birth month and day.
    void birthdayClicked()
    {
        // The blocker keeps the box's signals quiet while it is set here. The first `setChecked`
        // puts back the stored state, so if a read below is refused and returns early, the box
        // does not show a change that was never made.
        QSignalBlocker block(useBirthday_);
        useBirthday_->setChecked(values_.useBirthday == 1);
        std::optional<float> start = read(startAge_, Field::InitialStartAge);
        if (!start) return;
        // Switching off needs no birth date. Switching on reads and stores the month and day
        // first, because startAgeFor needs them.
        if (values_.useBirthday == 1) {
            values_.useBirthday = 0;
        } else {
            std::optional<float> month = read(birthMonth_, Field::BirthMonth);
            if (!month) return;
            std::optional<float> day = read(birthDay_, Field::BirthDay);
            if (!day) return;
            values_.birthMonth = static_cast<std::int16_t>(*month);
            values_.birthDay = static_cast<std::int16_t>(*day);
            values_.useBirthday = 1;
        }
        useBirthday_->setChecked(values_.useBirthday == 1);
        // The start age is recomputed from the typed whole age under the new setting, so the age
        // field follows the switch at once.
        values_.startAge = startAgeFor(*start);
        startAge_->setText(Shown("%-6.3f", values_.startAge));
    }

    // A reference to the caller's scenario, which must outlive the dialog. RunInitialValuesDialog
    // keeps both on its stack.
    Scenario& s_;
    InitialValues values_;
    QLineEdit* startAge_;
    QLineEdit* endAge_;
    QLineEdit* birthMonth_;
    QLineEdit* birthDay_;
    QCheckBox* useBirthday_;
    QLineEdit* taxRate_;
    QLineEdit* inflationRate_;
};

} // namespace

// Runs the dialog modally. It returns true only when `accept` passed every check and wrote
// `s.initial`.
bool RunInitialValuesDialog(QWidget* parent, Scenario& s)
{
    InitialValuesDialog dialog(s, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
