// The one number reader and the field rules every dialog, calculator, text form and option uses.
#include "model/FieldRules.h"
#include "model/NumberText.h"
#include "model/PlanRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace tv {
namespace {

// Each row pairs a text and a form with the value the reader must give, or with nullopt where the
// whole text must be refused. Nothing is read partway, so "6o" never yields 6 and "50k" never
// yields 50.
TEST(NumberText, WholeTextOrNothing)
{
    struct Row {
        const char* text;
        NumberForm form;
        std::optional<double> value;
    };
    // Commas must split the digits before the point into groups of three. "100,000" reads, but
    // "1,00", "1,0000", "1000,000", "1.000,5" and a leading or trailing comma are refused. A "$"
    // is accepted only in Money form, before or after the sign, and a single "%" only in Rate
    // form, with a space before it allowed. Exponents, nan and inf are refused, and Whole accepts
    // "30.00" but not "2.5".
    const Row rows[] = {
        {"100,000", NumberForm::Plain, 100000},
        {"100,000", NumberForm::Money, 100000},
        {"1,234,567.50", NumberForm::Plain, 1234567.5},
        {"  42  ", NumberForm::Plain, 42},
        {"-20", NumberForm::Rate, -20},
        {"+7.25", NumberForm::Plain, 7.25},
        {".5", NumberForm::Plain, 0.5},
        {"5.", NumberForm::Plain, 5},
        {"-0", NumberForm::Plain, 0},
        {"$1,250.00", NumberForm::Money, 1250},
        {"-$5", NumberForm::Money, -5},
        {"$-5", NumberForm::Money, -5},
        {"4.5%", NumberForm::Rate, 4.5},
        {"6 %", NumberForm::Rate, 6},
        {"120", NumberForm::Whole, 120},
        {"30.00", NumberForm::Whole, 30},
        {"1,000", NumberForm::Whole, 1000},
        // Typing mistakes, each refused rather than read as far as it goes.
        {"4,5", NumberForm::Plain, std::nullopt},
        {"6o", NumberForm::Plain, std::nullopt},
        {"50k", NumberForm::Money, std::nullopt},
        {"abc", NumberForm::Plain, std::nullopt},
        {"1e39", NumberForm::Plain, std::nullopt},
        {"1e5", NumberForm::Plain, std::nullopt},
        {"nan", NumberForm::Plain, std::nullopt},
        {"inf", NumberForm::Plain, std::nullopt},
        {"-inf", NumberForm::Rate, std::nullopt},
        {"", NumberForm::Plain, std::nullopt},
        {"-", NumberForm::Plain, std::nullopt},
        {"1.2.3", NumberForm::Plain, std::nullopt},
        {"1,00", NumberForm::Plain, std::nullopt},
        {"1,0000", NumberForm::Plain, std::nullopt},
        {",100", NumberForm::Plain, std::nullopt},
        {"100,", NumberForm::Plain, std::nullopt},
        {"1000,000", NumberForm::Plain, std::nullopt},
        {"1.000,5", NumberForm::Plain, std::nullopt},
        {"1,000.5,0", NumberForm::Plain, std::nullopt},
        {"--5", NumberForm::Plain, std::nullopt},
        {"$5", NumberForm::Rate, std::nullopt},  // "$" only in a money field
        {"5%", NumberForm::Money, std::nullopt}, // "%" only in a rate field
        {"5%%", NumberForm::Rate, std::nullopt},
        {"2.5", NumberForm::Whole, std::nullopt},
        {"99999999999999999999999999999999999999999", NumberForm::Plain, std::nullopt}, // beyond a float
    };
    for (const Row& r : rows) {
        // Labels any failure with the row's text, since all rows share one loop.
        SCOPED_TRACE(r.text);
        // Comparing the optionals checks that a value exists and that it equals the expected
        // double exactly.
        EXPECT_EQ(ReadNumberText(r.text, r.form), r.value);
    }
    // Minus zero compares equal to zero in the table, so its sign is checked here: "-0.00" must
    // read as positive zero.
    EXPECT_FALSE(std::signbit(*ReadNumberText("-0.00", NumberForm::Plain)));
}

// ReadField parses by the field's form and then checks its range. A text that does not parse and a
// number out of range both give no value and the same range message for that field.
TEST(FieldRules, ReadByTheFieldsRule)
{
    struct Row {
        Field field;
        const char* text;
        std::optional<float> value;
    };
    // The boundaries are traced field by field. The start age accepts 65.7 but refuses 0 and 121,
    // and the amount accepts $100,000,000.00 but refuses one cent more. The apply rate accepts -20
    // but not -20.01. A blank down payment reads as 0 and is accepted, so that range starts at 0.
    const Row rows[] = {
        {Field::EventStartAge, "65.7", 65.7f},
        {Field::EventStartAge, "6o", std::nullopt},
        {Field::EventStartAge, "0", std::nullopt},
        {Field::EventStartAge, "121", std::nullopt},
        {Field::InitialTaxRate, "abc", std::nullopt},
        {Field::InitialTaxRate, "22%", 22.0f},
        {Field::EventAmount, "50k", std::nullopt},
        {Field::EventAmount, "50,000", 50000.0f},
        {Field::EventAmount, "$100,000,000.00", 100000000.0f},
        {Field::EventAmount, "100,000,000.01", std::nullopt},
        {Field::EventAmount, "0", std::nullopt},
        {Field::EventAmount, "", std::nullopt}, // a blank field reads as 0: below the range
        {Field::LoanDownPayment, "", 0.0f},
        {Field::LoanRate, "4,5", std::nullopt},
        {Field::LoanRate, "0", 0.0f},
        {Field::ApplyRate, "-20", -20.0f},
        {Field::ApplyRate, "-20.01", std::nullopt},
        {Field::LoanYears, "2.5", std::nullopt},
        {Field::LoanYears, "30", 30.0f},
        {Field::BudgetItemAmount, "1e39", std::nullopt},
        {Field::BudgetItemAmount, "abc", std::nullopt},
        {Field::BirthMonth, "13", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const FieldRead read = ReadField(r.field, r.text);
        EXPECT_EQ(read.value, r.value);
        // Only refusals are checked for a message, and the expected message is the range message
        // even when the text was not a number.
        if (!r.value) {
            ASSERT_TRUE(read.error);
            EXPECT_EQ(*read.error, RangeMessage(r.field));
        }
    }
}

// Two messages are checked in full; the loop then checks each field's rule at its bounds.
TEST(FieldRules, EveryMessageStatesTheRangeItChecks)
{
    EXPECT_EQ(RangeMessage(Field::EventAmount),
              (Message{"AMOUNT ERROR", "This amount must be between $1.00 and $100,000,000.00."}));
    EXPECT_EQ(RangeMessage(Field::InitialInflationRate),
              (Message{"INFLATION RATE ERROR", "The inflation rate must be between -20.00% and 20.00%."}));
    EXPECT_EQ(RangeMessage(Field::EventStartAge).text, "The start age must be between 1 and 120.");
    // For every rule: the bounds are accepted, just outside them refused, and the message names
    // both bounds.
    for (int i = 0; i < static_cast<int>(Field::Count_); ++i) {
        const Field f = static_cast<Field>(i);
        const FieldRule& rule = RuleOf(f);
        SCOPED_TRACE(rule.name);
        EXPECT_TRUE(ObeysRule(f, rule.min));
        EXPECT_TRUE(ObeysRule(f, rule.max));
        // One step past a bound is a whole unit for Whole fields and a cent for the others, so min
        // - step and max + step are the nearest values the test expects refused.
        const double step = rule.form == NumberForm::Whole ? 1.0 : 0.01;
        EXPECT_FALSE(ObeysRule(f, rule.min - step));
        EXPECT_FALSE(ObeysRule(f, rule.max + step));
        // A NaN lies neither below nor above any bound, yet it must still be refused.
        EXPECT_FALSE(ObeysRule(f, NAN));
        const std::string text = RangeText(rule);
        // The generated text must not drop the "be" from "must be between", and it must join its
        // two bounds with " and ".
        EXPECT_EQ(text.find("must between"), std::string::npos);
        EXPECT_NE(text.find(" and "), std::string::npos);
    }
}

TEST(PlanRules, ChecksAcrossFieldsNameBothFields)
{
    // got holds the check's result, computed when the array is built. CheckNotBefore and
    // CheckDownPayment accept equal values, while CheckPlanAges refuses an end equal to the start.
    struct Row {
        const char* name;
        std::optional<Message> got;
        std::optional<std::string> text; // nullopt: accepted
    };
    // The plan span must stay below 100 years, so 20 to 120 (100 years) is refused and 21 to 120
    // (99) accepted. For the card, 18 % of 5000 is 900 a year, or 75 a month. A payment of 70 or
    // exactly 75 therefore never reduces the balance. With 50 of monthly charges, a payment of 100
    // stays below 75 + 50 = 125, while 200 pays.
    const Row rows[] = {
        {"plan end before start", CheckPlanAges(60, 50), "The End Age must be greater than the Start Age."},
        {"plan end at start", CheckPlanAges(60, 60), "The End Age must be greater than the Start Age."},
        {"plan of 100 years", CheckPlanAges(20, 120), "The age range must be less than 100!"},
        {"plan of 99 years", CheckPlanAges(21, 120), std::nullopt},
        {"deposit ending before it starts", CheckNotBefore(65, 60, "Start Age", "End Age", "END AGE ERROR"),
         "The End Age must not be before the Start Age."},
        {"one-year deposit", CheckNotBefore(65, 65, "Start Age", "End Age", "END AGE ERROR"), std::nullopt},
        {"loan paid off before it starts", CheckNotBefore(50, 40, "Start Age", "Payoff Age", "PAYOFF AGE ERROR"),
         "The Payoff Age must not be before the Start Age."},
        {"down payment above the price", CheckDownPayment(100000, 150000, "DOWN PAYMENT ERROR"),
         "The Down Payment must not be more than the Amount."},
        {"down payment of the whole price", CheckDownPayment(100000, 100000, "DOWN PAYMENT ERROR"), std::nullopt},
        {"smart minimum above the withdrawal", CheckSmartMinimum(1200, 2000),
         "The Minimum smart withdrawal must not be more than the Amount."},
        {"transfer to itself", CheckTransferAccounts(7, 7),
         "The From Account and the To Account must be different accounts."},
        {"transfer between two", CheckTransferAccounts(7, 8), std::nullopt},
        // 5000 at 18 %: a month's interest is 75.00.
        {"card payment below the interest", CheckCardPayment(5000, 18, 70, 0), CardNeverPaidText},
        {"card payment equal to the interest", CheckCardPayment(5000, 18, 75, 0), CardNeverPaidText},
        {"card payment below purchases and interest", CheckCardPayment(5000, 18, 100, 50), CardNeverPaidText},
        {"card payment that pays", CheckCardPayment(5000, 18, 200, 0), std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Presence must match before the text is read, so a check that accepts when it should
        // refuse stops here and never dereferences an empty optional.
        ASSERT_EQ(r.got.has_value(), r.text.has_value());
        if (r.text) {
            EXPECT_EQ(r.got->text, *r.text);
        }
    }
}

} // namespace
} // namespace tv
