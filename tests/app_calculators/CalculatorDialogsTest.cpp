// The calculator dialogs driven by typing and pressing their buttons: the worked figures, the
// first failing check of each dialog with the focus on its field, and what bad text does.
#include "CalculatorSupport.h"

#include "app/calculators/MortgageDialogs.h"
#include "app/calculators/RateDialogs.h"
#include "app/calculators/RefinanceDialog.h"

#include <QRadioButton>

namespace tv::test {
namespace {

// Runs Start() after the base setup, so the state and window exist before any dialog is built on
// them.
class Calculators : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }
    // The caption and text of the only message shown since the last call.
    std::string LastMessage()
    {
        // If not exactly one message was shown, it returns the count as text and leaves the list
        // as it is, so the comparison fails and shows that count. With exactly one message it
        // clears the list, so the next check starts empty.
        if (messages.size() != 1) return "messages: " + std::to_string(messages.size());
        std::string said = messages.back().caption + ": " + messages.back().text;
        messages.clear();
        return said;
    }
};

// One entry to type: the object name of the field and its text, converted from Latin-1 by TypeAll.
struct Typed {
    const char* field;
    const char* text;
};

// Types the entries in order, so a later entry for the same field overwrites an earlier one. The
// checks rely on this to spoil one field after filling valid values.
void TypeAll(QWidget* dialog, const std::vector<Typed>& fields)
{
    for (const Typed& f : fields) Type(dialog, f.field, QString::fromLatin1(f.text));
}

TEST_F(Calculators, MortgagePaymentOfAThirtyYearLoan)
{
    app::MortgageCalculatorDialog dialog(*state, window.get());
    dialog.show();
    // The payment follows the annuity formula with a monthly rate of 6 / 12 = 0.5 % over 360
    // months: 100000 x 0.005 / (1 - 1.005^-360) = 500 / 0.83396 = 599.55.
    TypeAll(&dialog, {{"amount", "100000"}, {"downPayment", "0"}, {"rate", "6"}, {"years", "30"}});
    Press(&dialog, "calculate");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Shown(&dialog, "payment"), "$599.55");
    // A down payment comes off the amount: 80,000 at 6 % for 15 years.
    TypeAll(&dialog, {{"downPayment", "20000"}, {"years", "15"}});
    Press(&dialog, "calculate");
    // 180 months at 0.5 %: 80000 x 0.005 / (1 - 1.005^-180) = 400 / 0.59252 = 675.09.
    EXPECT_EQ(Shown(&dialog, "payment"), "$675.09");
    // Rejected rather than accepted; the checks below show the typed texts were kept anyway.
    dialog.reject();

    // The four texts are there again at the next opening.
    app::MortgageCalculatorDialog again(*state, window.get());
    // A second dialog on the same state, never shown, already holds the last texts.
    EXPECT_EQ(Shown(&again, "amount"), "100000");
    EXPECT_EQ(Shown(&again, "downPayment"), "20000");
    EXPECT_EQ(Shown(&again, "years"), "15");
}

TEST_F(Calculators, MortgageChecksInOrderAndFocusTheRefusedField)
{
    const struct {
        std::vector<Typed> typed;
        const char* expected;
        const char* focus;
    } cases[] = {
        {{{"rate", "-1"}}, "RATE ERROR: The loan rate must be between 0.00% and 1000.00%.", "rate"}, // a 0 % loan is allowed
        {{{"rate", "nan"}}, "RATE ERROR: The loan rate must be between 0.00% and 1000.00%.", "rate"},
        {{{"amount", "abc"}}, "AMOUNT ERROR: This amount must be between $1.00 and $100,000,000.00.", "amount"},
        {{{"amount", "1e39"}}, "AMOUNT ERROR: This amount must be between $1.00 and $100,000,000.00.", "amount"},
        {{{"downPayment", "inf"}}, "DOWN PAYMENT ERROR: The down payment must be between $0.00 and $100,000,000.00.", "downPayment"},
        {{{"downPayment", "-1"}}, "DOWN PAYMENT ERROR: The down payment must be between $0.00 and $100,000,000.00.", "downPayment"},
        {{{"years", ""}}, "NO OF YEARS ERROR: The number of years must be between 1 and 100.", "years"},
        {{{"years", "101"}}, "NO OF YEARS ERROR: The number of years must be between 1 and 100.", "years"},
        // Two bad fields: the rate is checked first.
        {{{"years", "0"}, {"rate", "2000"}}, "RATE ERROR: The loan rate must be between 0.00% and 1000.00%.", "rate"},
    };
    // Each case builds a fresh dialog, fills all four fields with valid text, then overwrites the
    // fields named in the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        app::MortgageCalculatorDialog dialog(*state, window.get());
        dialog.show();
        TypeAll(&dialog, {{"amount", "100000"}, {"downPayment", "0"}, {"rate", "6"}, {"years", "30"}});
        TypeAll(&dialog, c.typed);
        // OK is refused by the first failing check, which shows exactly one message.
        Press(&dialog, "ok");
        EXPECT_EQ(LastMessage(), c.expected);
        // FocusOf gives the object name of the focused field, so each refusal must put the caret
        // on the field it names.
        EXPECT_EQ(FocusOf(&dialog), QString::fromLatin1(c.focus));
        EXPECT_TRUE(dialog.isVisible()); // OK refused: still open
        dialog.reject();
    }
}

TEST_F(Calculators, InflationEffectiveRateAndInvestmentFigures)
{
    {
        app::InflationDialog dialog(*state, window.get());
        dialog.show();
        // 1000 grown for 65 - 60 = 5 years at 3 %: 1000 x 1.03^5 = 1000 x 1.159274 = 1,159.27.
        TypeAll(&dialog, {{"startAge", "60"}, {"endAge", "65"}, {"rate", "3"}, {"startAmount", "1000"}});
        Press(&dialog, "calculate");
        EXPECT_EQ(Shown(&dialog, "amount"), "$1,159.27");
        dialog.accept();
        // Reopened: ages and rate with two decimals, the amount as calculated.
        app::InflationDialog again(*state, window.get());
        EXPECT_EQ(Shown(&again, "startAge"), "60.00");
        EXPECT_EQ(Shown(&again, "amount"), "$1,159.27");
    }
    {
        // Built with false as the second argument, the dialog starts with its Use button disabled.
        app::EffectiveRateDialog dialog(*state, false, window.get());
        dialog.show();
        EXPECT_FALSE(dialog.findChild<QPushButton*>("use")->isEnabled());
        Type(&dialog, "nominal", "12");
        Press(&dialog, "calculate");
        EXPECT_EQ(Shown(&dialog, "effectiveRate"), "12.0000"); // no compounding chosen
        dialog.findChild<QRadioButton*>("monthly")->click();
        Press(&dialog, "calculate");
        // Monthly compounding of 12 %: 1.01^12 - 1 = 0.126825, shown with four decimals.
        EXPECT_EQ(Shown(&dialog, "effectiveRate"), "12.6825");
        // The periods field stays disabled until the Other choice is clicked.
        EXPECT_FALSE(FieldOf(&dialog, "otherPeriods")->isEnabled());
        dialog.findChild<QRadioButton*>("other")->click();
        EXPECT_TRUE(FieldOf(&dialog, "otherPeriods")->isEnabled());
        // 366 is one past the largest allowed count of 365.
        Type(&dialog, "otherPeriods", "366");
        Press(&dialog, "calculate");
        EXPECT_EQ(LastMessage(), "Period Error!: The number of compounding periods per year must be "
                                 "between 1 and 365.");
        EXPECT_EQ(FocusOf(&dialog), "otherPeriods");
        dialog.reject();
    }
    {
        app::InvestmentDialog dialog(*state, window.get());
        dialog.show();
        TypeAll(&dialog, {{"amount", "1000"}, {"years", "10"}, {"rateOfReturn", "10"},
                          {"taxRate", "0"}, {"inflationRate", "0"}});
        Press(&dialog, "calculate");
        // 1000 x 1.1^10 = 2593.74. With tax and inflation at 0 the real value is the same.
        EXPECT_EQ(Shown(&dialog, "value"), "$2,593.74");
        EXPECT_EQ(Shown(&dialog, "realValue"), "$2,593.74");
        // The yearly rate that compounds 1000 to 2593.74 in ten years: 1.1^10 = 2.59374, so 10 %.
        EXPECT_EQ(Shown(&dialog, "effectiveReturn"), "10.00%");
        EXPECT_EQ(Shown(&dialog, "taxShown"), "0.00%");
        // Text that is no number never reaches the arithmetic: it is refused by the rate's range.
        Type(&dialog, "inflationRate", "inf");
        Press(&dialog, "calculate");
        EXPECT_EQ(LastMessage(), "Rate Error!: The inflation rate must be between -100.00% and 100.00%.");
        EXPECT_EQ(FocusOf(&dialog), "inflationRate");
        // The inflation rate is put right first, so the next press gets as far as the years check.
        Type(&dialog, "inflationRate", "0");
        Type(&dialog, "years", "0");
        Press(&dialog, "calculate");
        EXPECT_EQ(LastMessage(), "Number of Years Error!: The number of years must be between 1 and 100.");
        EXPECT_EQ(FocusOf(&dialog), "years");
        dialog.reject();
    }
}

TEST_F(Calculators, AcceleratedPaymentWithNothingExtraAndItsChecks)
{
    // The plan's tax and inflation rates are set before the dialog is built, and the dialog offers
    // them when it opens.
    state->scenario.initial.taxRate = 25;
    state->scenario.initial.inflationRate = 3;
    app::AcceleratedDialog dialog(*state, nullptr, window.get());
    dialog.show();
    // The plan's rates and an investment rate of 5 are offered.
    EXPECT_EQ(Shown(&dialog, "taxRate"), "25.00");
    EXPECT_EQ(Shown(&dialog, "inflationRate"), "3.00");
    EXPECT_EQ(Shown(&dialog, "investmentRate"), "5.00");
    TypeAll(&dialog, {{"amount", "100000"}, {"years", "30"}, {"yearsLeft", "30"}, {"rate", "6"}, {"extra", "0"}});
    // This is the same loan as the mortgage calculator's, so the payment is again 599.55.
    Press(&dialog, "calculate");
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(Shown(&dialog, "payment"), "$599.55");
    EXPECT_EQ(Shown(&dialog, "paymentYears"), "30.00"); // the 360th and last payment: 360 / 12
    EXPECT_EQ(Shown(&dialog, "savings"), "$0.00");
    // With nothing extra, the ordinary and the accelerated totals of interest match, and nothing
    // is left over to invest.
    EXPECT_EQ(Shown(&dialog, "totalInterest"), Shown(&dialog, "acceleratedTotalInterest"));
    EXPECT_EQ(Shown(&dialog, "investedYears"), "30");
    EXPECT_EQ(Shown(&dialog, "investedValue"), "$0.00");

    const struct {
        Typed typed;
        const char* caption;
    } cases[] = {
        {{"amount", "10000001"}, "Amount Error!"}, // ten million is the largest
        {{"years", "51"}, "Number of Years Error!"},
        {{"yearsLeft", "31"}, "Number of Years Error!"},
        {{"rate", "-1"}, "Rate Error!"}, // 0 % is allowed, below is not
        {{"extra", "-5"}, "Additional Amount Error!"},
        {{"investmentRate", "51"}, "Rate Error!"}, // 50 % is the largest
        {{"taxRate", "nan"}, "Rate Error!"},
        {{"inflationRate", "x"}, "Rate Error!"},
    };
    // Each case spoils one field of a fresh dialog that starts from the same valid text. It
    // expects only the caption of that field's check and the focus on that field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.field);
        app::AcceleratedDialog d(*state, nullptr, window.get());
        d.show();
        TypeAll(&d, {{"amount", "100000"}, {"years", "30"}, {"yearsLeft", "30"}, {"rate", "6"}, {"extra", "0"}});
        Type(&d, c.typed.field, QString::fromLatin1(c.typed.text));
        Press(&d, "calculate");
        // ASSERT, so messages[0] is never read from an empty list.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, c.caption);
        messages.clear();
        EXPECT_EQ(FocusOf(&d), QString::fromLatin1(c.typed.field));
        d.reject();
    }
    // The fields before the refused one were taken over: the last case refused the inflation
    // rate, so the amount typed there opens again.
    app::AcceleratedDialog again(*state, nullptr, window.get());
    EXPECT_EQ(Shown(&again, "amount"), "100000");
    EXPECT_EQ(Shown(&again, "investmentRate"), "5.00");
}

TEST_F(Calculators, AcceleratedAnalysisOfTheMortgageBeingEntered)
{
    // The plan's start age of 45.5 is set before the dialog reads it, while the mortgage itself
    // starts at 40.
    state->scenario.initial.startAge = 45.5f;
    plan::Event mortgage;
    mortgage.startAge = 40;
    plan::Mortgage m;
    m.price = 150000;
    m.downPayment = 50000;
    m.ratePercent = 6;
    m.years = 30;
    m.acceleratedPayment = 100;
    mortgage.detail = m;
    // The mortgage is passed in, and the dialog fills its loan fields from it.
    app::AcceleratedDialog dialog(*state, &mortgage, window.get());
    dialog.show();
    // The amount is the price less the down payment: 150000 - 50000 = 100000, shown with two
    // decimals.
    EXPECT_EQ(Shown(&dialog, "amount"), "100000.00");
    EXPECT_EQ(Shown(&dialog, "yearsLeft"), "25"); // five years paid before the plan starts
    // The mortgage's accelerated payment of 100 becomes the extra amount, shown in both the typed
    // field and the result field.
    EXPECT_EQ(Shown(&dialog, "extra"), "100.00");
    EXPECT_EQ(Shown(&dialog, "extraShown"), "100.00");
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// Same setup as Calculators but without the LastMessage helper; these checks read the message list
// directly.
class CalculatorChecks : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }
};

// Each case starts from inputs that pass, spoils one field, and expects the caption of that
// field's check and the focus on it.
TEST_F(CalculatorChecks, RefinanceAndInflationRefuseTheFirstBadField)
{
    const std::vector<Typed> refinance = {
        {"startAge", "40"},     {"amount", "100000"}, {"rate", "8"},        {"years", "30"},
        {"refinanceAge", "45"}, {"cashOut", "0"},     {"newRate", "5"},     {"newYears", "25"},
        {"closingCosts", "0"},  {"points", "0"},      {"taxRate", "25"},    {"savingsRate", "5"}};
    const struct {
        Typed spoiled;
        const char* expected;
    } refinanceCases[] = {
        {{"startAge", "0"}, "AGE ERROR: The start age of the mortgage must be between 1 and 120."},
        {{"amount", "1e39"}, "AMOUNT ERROR: This amount must be between $1.00 and $100,000,000.00."},
        {{"rate", "1001"}, "RATE ERROR: The loan rate must be between 0.00% and 1000.00%."},
        {{"years", "0"}, "Number of Years Error!: The number of years must be between 1 and 50."},
        {{"years", "51"}, "Number of Years Error!: The number of years must be between 1 and 50."},
        {{"refinanceAge", "121"}, "AGE ERROR: The age at refinancing must be between 1 and 120."},
        {{"refinanceAge", "39"}, "Age Error!: The age at refinancing must not be below the start age of the mortgage."},
        {{"cashOut", "nan"}, "AMOUNT ERROR: The cash out must be between $0.00 and $100,000,000.00."},
        {{"newRate", "-0.5"}, "RATE ERROR: The loan rate must be between 0.00% and 1000.00%."}, // 0.5 % is a rate
        {{"newYears", "x"}, "Number of Years Error!: The number of years of the new mortgage must be between 1 and 50."},
        {{"closingCosts", "inf"}, "Closing Costs Error!: The closing costs must be between $0.00 and $100,000,000.00."},
        {{"points", "1.5 points"}, "Mortgage points Error!: The mortgage points must be between 0.00% and 100.00%."},
        {{"taxRate", "0"}, "RATE ERROR: The Tax Rate must be between 1.00% and 100.00%."},
        {{"savingsRate", "-201"}, "RATE ERROR: The Savings Rate must be between -200.00% and 200.00%."},
    };
    for (const auto& c : refinanceCases) {
        SCOPED_TRACE(c.spoiled.field);
        // Opened on its own with nullptr and -1, the same arguments used wherever the analysis
        // does not start from a mortgage.
        app::RefinanceDialog dialog(*state, nullptr, -1, window.get());
        dialog.show();
        // All twelve fields are filled with passing values first, then the one field is spoiled.
        TypeAll(&dialog, refinance);
        Type(&dialog, c.spoiled.field, QString::fromLatin1(c.spoiled.text));
        // Earlier messages are dropped, so back() below is the message from this press.
        messages.clear();
        Press(&dialog, "doAnalysis");
        // At least one message is required, and only the last is compared.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().caption + ": " + messages.back().text, c.expected);
        EXPECT_EQ(FocusOf(&dialog), QString::fromLatin1(c.spoiled.field));
        messages.clear();
        dialog.reject();
    }

    const std::vector<Typed> inflation = {{"startAge", "60"}, {"endAge", "65"}, {"rate", "3"}, {"startAmount", "1000"}};
    const struct {
        Typed spoiled;
        const char* expected;
    } inflationCases[] = {
        {{"startAge", "121"}, "Start Age Error!: The start age must be between 1 and 120."},
        {{"endAge", "0"}, "End Age Error!: The end age must be between 1 and 120."},
        // An end age before the start age runs the calculation backwards, so only the range holds.
        {{"endAge", "121"}, "End Age Error!: The end age must be between 1 and 120."},
        {{"rate", "-101"}, "Rate Error!: The inflation rate must be between -100.00% and 100.00%."},
        {{"startAmount", ""}, "Amount Error!: This amount must be between $1.00 and $100,000,000.00."},
    };
    for (const auto& c : inflationCases) {
        SCOPED_TRACE(c.spoiled.field);
        app::InflationDialog dialog(*state, window.get());
        dialog.show();
        // Filled the same way as the refinance cases, but here exactly one message is required.
        TypeAll(&dialog, inflation);
        Type(&dialog, c.spoiled.field, QString::fromLatin1(c.spoiled.text));
        Press(&dialog, "calculate");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption + ": " + messages[0].text, c.expected);
        EXPECT_EQ(FocusOf(&dialog), QString::fromLatin1(c.spoiled.field));
        messages.clear();
        dialog.reject();
    }
}

TEST_F(CalculatorChecks, ReturnPressesTheDefaultButton)
{
    app::MortgageCalculatorDialog dialog(*state, window.get());
    dialog.show();
    TypeAll(&dialog, {{"amount", "100000"}, {"downPayment", "0"}, {"rate", "6"}, {"years", "30"}});
    // A Return key press sent straight to the years field; the dialog's default button must take
    // it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(FieldOf(&dialog, "years"), &enter);
    // OK calculates and closes.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The closed dialog object still shows the payment worked out before it closed.
    EXPECT_EQ(Shown(&dialog, "payment"), "$599.55");
}

} // namespace
} // namespace tv::test
