// The import assistant on exports written for these tests in the shapes banks, brokers and
// budgeting programs use.
#include "TempDir.h"
#include "model/ImportAssistant.h"
#include "model/ScenarioFile.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

namespace tv {
namespace {

// The assistant's fixtures sit in their own folder under the import test data.
std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(TV_TEST_DATA) / "import" / "assistant" / name;
}

// The amount is narrowed to float in ExpectedAccounts, so it compares exactly with the account's
// float initialAmount.
struct Expected {
    const char* name8; // the record's 8-bit name
    double amount;
    int kind;
};

using Accounts = std::vector<std::tuple<std::string, float, int>>;

// Lists each account's name (through GetText), initial amount and kind in account order, so a
// whole scenario is compared with one EXPECT_EQ.
Accounts AccountsOf(const Scenario& s)
{
    Accounts out;
    for (int i = 0; i < s.accountCount(); ++i)
        out.emplace_back(GetText(s.account(i).name), s.account(i).initialAmount, s.account(i).kind);
    return out;
}

Accounts ExpectedAccounts(std::initializer_list<Expected> list)
{
    Accounts out;
    for (const auto& e : list) out.emplace_back(e.name8, static_cast<float>(e.amount), e.kind);
    return out;
}

// For each fixture, the encoding, delimiter, lines to skip before the header, number format and
// header must all be guessed correctly. The rows must then become exactly the listed accounts, in
// order and with no message. Negative balances appear as KindAsset accounts.
TEST(ImportAssistant, RealWorldExportsGiveTheAccountsAPersonExpects)
{
    struct Case {
        const char* file;
        TextEncoding encoding;
        char delimiter;
        int skip;
        NumberFormat format;
        Accounts accounts;
    } cases[] = {
        {"us-positions.csv", TextEncoding::Utf8, ',', 2, NumberFormat::Point,
         ExpectedAccounts({{"VANGUARD TOTAL STOCK MKT ETF", 30012.00, KindInvestment},
                           {"APPLE INC", 9500.00, KindInvestment},
                           {"Cash & Money Market", 1234.56, KindInvestment},
                           {"VANGUARD TOTAL BOND, ETF", 725.00, KindInvestment},
                           {"MARGIN LOAN", -2500.00, KindAsset}})},
        {"european.csv", TextEncoding::Windows1252, ';', 4, NumberFormat::Comma,
         ExpectedAccounts({{"Girokonto", 1234.56, KindInvestment},
                           {"Tagesgeld Gl\xE4ubiger Konto", 12500.00, KindInvestment},
                           {"Depot", 45678.90, KindInvestment},
                           {"Kreditkarte Visa", -456.78, KindAsset}})},
        {"utf16.txt", TextEncoding::Utf16Le, '\t', 0, NumberFormat::SpaceComma,
         ExpectedAccounts({{"Soci\xE9t\xE9 G\xE9n\xE9rale \xC9pargne", 1234.50, KindInvestment},
                           {"Livret A", 10000.00, KindInvestment},
                           {"Pr\xEAt immobilier", -150000.00, KindAsset}})},
        {"budget-balances.csv", TextEncoding::Utf8, ',', 0, NumberFormat::Point,
         ExpectedAccounts({{"Everyday Checking", 1520.33, KindInvestment},
                           {"Emergency Fund", 8000.00, KindInvestment},
                           {"Roth IRA (Jane)", 45210.90, KindTaxFree},
                           {"Rollover IRA", 120000.00, KindRetirement},
                           {"Chase Sapphire Visa", -1234.56, KindAsset},
                           {"Home Mortgage", -245000.00, KindAsset},
                           {"Family Car", 18000.00, KindAsset},
                           {"HSA", 3300.00, KindTaxFree}})},
        {"quoted.txt", TextEncoding::Utf8, '|', 0, NumberFormat::Point,
         ExpectedAccounts({{"Smith, John & Mary \"Joint\"", 1000.00, KindInvestment},
                           {"Trust Account for Children", 2500.50, KindInvestment},
                           {"Pension Plan, Employer", 10.00, KindRetirement},
                           {"Overdraft Line", -75.25, KindAsset}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty layout leaves every choice to the guesses.
        AssistantAnalysis a = AnalyseImportFile(Fixture(c.file), {});
        // The streamed failure->text is only evaluated when the assertion fails, that is, when
        // failure holds a value.
        ASSERT_FALSE(a.failure) << a.failure->text;
        EXPECT_EQ(a.encoding, c.encoding);
        EXPECT_EQ(a.delimiter, c.delimiter);
        EXPECT_EQ(a.skipLines, c.skip);
        EXPECT_EQ(a.numberFormat, c.format);
        EXPECT_TRUE(a.hasHeader);
        Scenario s;
        NewScenario(s);
        AssistantOutcome out = CreateAccountsFromRows(s, a.rows);
        EXPECT_EQ(AccountsOf(s), c.accounts);
        EXPECT_FALSE(out.message);
        // Debts do not grow on their own; savings keep the import's usual 10 %.
        for (int i = 0; i < s.accountCount(); ++i)
            EXPECT_EQ(s.account(i).initialRate, s.account(i).initialAmount < 0 ? 0.0f : 10.0f);
    }
}

// us-positions.csv gives seven rows, and the last two are left out with notes. quoted.txt notes a
// row with no name and a total line.
TEST(ImportAssistant, TotalsBlankNamesAndUnreadableAmountsAreLeftOutWithANote)
{
    AssistantAnalysis a = AnalyseImportFile(Fixture("us-positions.csv"), {});
    ASSERT_EQ(a.rows.size(), 7u);
    EXPECT_FALSE(a.rows[5].include); // Account Total
    EXPECT_EQ(a.rows[5].note, "Total line");
    EXPECT_FALSE(a.rows[6].include); // the disclaimer under the table
    a = AnalyseImportFile(Fixture("quoted.txt"), {});
    EXPECT_EQ(a.rows[2].note, "No name");
    EXPECT_EQ(a.rows[3].note, "Total line");
    // The same file read with the wrong number format: nothing is guessed into a wrong amount.
    AssistantLayout pointFormat;
    pointFormat.numberFormat = NumberFormat::Point;
    // With the amount column fixed at 2, only the forced Point format differs from the guessed
    // run. The comma-formatted first amount must then stay unread and its row be left out.
    pointFormat.amountColumn = 2;
    a = AnalyseImportFile(Fixture("european.csv"), pointFormat);
    EXPECT_EQ(a.rows[0].note, "Amount not readable in the chosen number format");
    EXPECT_FALSE(a.rows[0].include);
}

// The listed name columns are joined with one space in the given order. Example: the symbol column
// and the description column give "VTI VANGUARD TOTAL STOCK MKT ETF". The chosen amount column can
// leave rows such as row 2 with no amount.
TEST(ImportAssistant, ChoicesGivenOverrideTheGuesses)
{
    AssistantLayout layout;
    layout.nameColumns = {0, 1}; // Symbol and Description joined
    layout.amountColumn = 5;     // Cost Basis
    AssistantAnalysis a = AnalyseImportFile(Fixture("us-positions.csv"), layout);
    ASSERT_FALSE(a.failure);
    EXPECT_EQ(a.rows[0].name, "VTI VANGUARD TOTAL STOCK MKT ETF");
    EXPECT_EQ(a.rows[0].amount, 24000.0);
    EXPECT_EQ(a.rows[2].note, "No amount");
}

// Each cell is read in one given number format. Accepted: that format's grouping marks; a leading
// or trailing minus; parentheses; DR (negative) and CR (positive); currency signs or codes on
// either side. Percentages, dates, numbers followed by words, unbalanced parentheses, misplaced
// grouping marks and text that merely contains a number give no value.
TEST(ParseAssistantAmount, ReadsEveryCommonFormOfAmountsAndNegatives)
{
    using enum NumberFormat;
    struct Case {
        const char* cell;
        NumberFormat format;
        std::optional<double> value;
    } cases[] = {
        {"1,234.56", Point, 1234.56},        {"1.234,56", Comma, 1234.56},
        {"1 234,56", SpaceComma, 1234.56},   {"1\xC2\xA0" "234,56", SpaceComma, 1234.56},
        {"1'234.56", Apostrophe, 1234.56},   {"1\xE2\x80\x99" "234.56", Apostrophe, 1234.56},
        {"-1", Point, -1.0},                 {"(1)", Point, -1.0},
        {"1-", Point, -1.0},                 {"-$1", Point, -1.0},
        {"$-1", Point, -1.0},                {"1 DR", Point, -1.0},
        {"1 CR", Point, 1.0},                {"($1,234.50)", Point, -1234.5},
        {"\xE2\x88\x92" "7.5", Point, -7.5}, {"\xE2\x82\xAC 12.345,00", Comma, 12345.0},
        {"12.345,00 EUR", Comma, 12345.0},   {"CHF 1'000.00", Apostrophe, 1000.0},
        {"\xC2\xA3" "99", Point, 99.0},       {".5", Point, 0.5},
        {"1234.56", Point, 1234.56},         {"1234,56", Comma, 1234.56},
        // Not amounts, or not in the format chosen.
        {"1.234,56", Point, std::nullopt},   {"1234,56", Point, std::nullopt},
        {"25.05%", Point, std::nullopt},     {"12/13/2026", Point, std::nullopt},
        {"01.12.2026", Comma, std::nullopt}, {"12 shares", Point, std::nullopt},
        {"(1", Point, std::nullopt},         {"", Point, std::nullopt},
        {"n/a", Point, std::nullopt},        {"1,23,4", Point, std::nullopt},
        {"Fund 51", Point, std::nullopt},    {"A1", Point, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto v = ParseAssistantAmount(c.cell, c.format);
        // Presence is asserted first, so values are compared only when both sides have one.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            // The tolerance allows the parsed double to differ from the literal in its last bits.
            EXPECT_NEAR(*v, *c.value, 1e-9);
        }
    }
}

// The kind comes from words in the name, and debts set *liability while staying KindAsset. Names
// that only hold such letters inside another word, such as Isabel, Carol's or Homestead, must stay
// KindInvestment.
TEST(GuessAccountKind, NamesSuggestKinds)
{
    struct Case {
        const char* name;
        int kind;
        bool liability;
    } cases[] = {
        {"Rollover IRA", KindRetirement, false},      {"Acme 401(k)", KindRetirement, false},
        {"403b Plan", KindRetirement, false},         {"Company Pension", KindRetirement, false},
        {"Roth IRA", KindTaxFree, false},             {"HSA", KindTaxFree, false},
        {"Stocks & Shares ISA", KindTaxFree, false},  {"TFSA", KindTaxFree, false},
        {"Our House", KindAsset, false},              {"Vacation Home", KindAsset, false},
        {"Rental Property", KindAsset, false},        {"Car", KindAsset, false},
        {"Home Mortgage", KindAsset, true},           {"Student Loan", KindAsset, true},
        {"Credit Card", KindAsset, true},             {"VISA Signature", KindAsset, true},
        {"Brokerage", KindInvestment, false},         {"Isabel Savings", KindInvestment, false},
        {"Carol's Checking", KindInvestment, false},  {"Homestead Fund", KindInvestment, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag starts as the opposite of the expected value, so the check fails unless the
        // function writes it.
        bool liability = !c.liability;
        EXPECT_EQ(GuessAccountKind(c.name, &liability), c.kind);
        EXPECT_EQ(liability, c.liability);
    }
}

// AnalyseImport works on bytes in memory. Hopeless input must set failure with a message starting
// with the given text. A very large file, a 10 MB line and mixed encodings must still be analysed,
// each adding its note where a case lists one.
TEST(ImportAssistant, BadInputEndsWithAClearMessageOrARowNote)
{
    std::string binary;
    // 7919 is odd, so the low byte of i * 7919 runs through all 256 values every 256 steps.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    std::string manyRows = "Account,Balance\n";
    for (int i = 0; i < 1000000; ++i) manyRows += "A" + std::to_string(i) + ",1.00\n";
    // 10u << 20 is 10485760 bytes of x in a single name cell.
    const std::string longLine = "Account,Balance\nBig " + std::string(10u << 20, 'x') + ",5.00\nSmall,6.00\n";
    struct Case {
        const char* label;
        std::string bytes;
        const char* failure; // the start of the message, or nullptr
        const char* note;    // a note about the file, or nullptr
    } cases[] = {
        {"empty", "", "The file is empty.", nullptr},
        {"blank", " \r\n\n", "The file is empty.", nullptr},
        {"binary", binary, "This file does not look like a text export", nullptr},
        {"no amounts", "Account,Owner\nChecking,Jane\nSavings,John\n", "No column of this file holds amounts", nullptr},
        {"a million rows", manyRows, nullptr, "The file has more than 5000 rows; only the first 5000 were read."},
        {"10 MB line", longLine, nullptr, nullptr},
        {"mixed encodings", "Account,Balance\nSoci\xC3\xA9t\xC3\xA9,1.00\nGl\xE4ubiger,2.00\nCaf\xC3\xA9,3.00\n", nullptr,
         "1 line is not UTF-8 and was read as Windows-1252 (line 3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AssistantAnalysis a = AnalyseImport(c.bytes, {});
        if (c.failure) {
            ASSERT_TRUE(a.failure);
            // rfind from position 0 checks only the start of the message, which may go on after
            // it.
            EXPECT_EQ(a.failure->text.rfind(c.failure, 0), 0u) << a.failure->text;
        } else {
            EXPECT_FALSE(a.failure) << a.failure->text;
        }
        if (c.note) {
            EXPECT_NE(std::find(a.notes.begin(), a.notes.end(), c.note), a.notes.end());
        }
    }
    // The long cell is cut and its row kept, and the row after it still reads normally.
    AssistantAnalysis a = AnalyseImport(longLine, {});
    ASSERT_EQ(a.rows.size(), 2u);
    EXPECT_EQ(a.rows[0].note, "A very long cell was cut; Name cut to 28 characters");
    EXPECT_EQ(a.rows[1].name, "Small");
    // The line that is not UTF-8 is read as Windows-1252, and the row's name is compared in the
    // bytes the analysis stores.
    a = AnalyseImport("Account,Balance\nSoci\xC3\xA9t\xC3\xA9,1.00\nGl\xE4ubiger,2.00\n", {});
    EXPECT_EQ(a.rows[1].name, "Gl\xC3\xA4ubiger");
}

// 53 rows meet a limit of 50 accounts. The first 50 rows become accounts, the message names the
// three left out, and every created account must get its own id.
TEST(ImportAssistant, AtMostFiftyAccountsAndTheRestNamed)
{
    std::string file = "Account,Balance\n";
    for (int i = 1; i <= 53; ++i) file += "Fund " + std::to_string(i) + "," + std::to_string(i) + ".00\n";
    AssistantAnalysis a = AnalyseImport(file, {});
    Scenario s;
    NewScenario(s);
    AssistantOutcome out = CreateAccountsFromRows(s, a.rows);
    EXPECT_EQ(out.created, 50);
    EXPECT_EQ(s.accountCount(), 50);
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->text, "A scenario holds at most 50 accounts. 3 accounts were left out: Fund 51, Fund 52, Fund 53.");
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(s.account(i).id);
    // After sorting, unique leaves the end unchanged only when no id repeats.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// MatchRows tries exact names first, so "checking" picks account 1 over account 0. Only then does
// it match ignoring case and repeated blanks, which is how the second row reaches account 2. A row
// with no match is offered as a new account.
TEST(ImportAssistant, UpdatesMatchExactlyThenIgnoringCaseAndBlanks)
{
    Scenario s;
    NewScenario(s);
    // Setting count directly makes three accounts exist without going through account creation.
    s.accounts.count = 3;
    SetText(s.account(0).name, "Checking");
    SetText(s.account(1).name, "checking");
    SetText(s.account(2).name, "Gl\xE4ubiger Konto");
    for (int i = 0; i < 3; ++i) s.account(i).initialAmount = 1.0f;
    AssistantAnalysis a = AnalyseImport("Account;Saldo\nchecking;10,00\nGL\xC3\x84UBIGER  KONTO;20,00\n"
                                        "Savings Plus;30,00\n",
                                        {});
    std::vector<UpdateChoice> choices = MatchRows(s, a.rows);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].account, 1); // exact before loose
    EXPECT_EQ(choices[1].account, 2);
    EXPECT_EQ(choices[2].account, -1);
    EXPECT_TRUE(choices[2].addNew);
    choices[2].addNew = false; // the user unticks the new account
    AssistantOutcome out = ApplyUpdateRows(s, a.rows, choices);
    EXPECT_EQ(out.updated, 2);
    EXPECT_EQ(out.created, 0);
    EXPECT_EQ(s.accountCount(), 3);
    // Account 0 matched no row, so its amount stays 1.
    EXPECT_EQ(s.account(0).initialAmount, 1.0f);
    EXPECT_EQ(s.account(1).initialAmount, 10.0f);
    EXPECT_EQ(s.account(2).initialAmount, 20.0f);
}

// Runs the command-line tool on the semicolon-separated fixture with --yes, capturing stdout and
// stderr in one file. It must exit with 0 and print each guess marked as guessed, along with the
// account name. The scenario it writes must read back with four accounts.
TEST(ImportAssistantCommand, GuessesArePrintedAndAccountsCreatedUnderYes)
{
    test::TempDir dir;
    const std::string out = (dir.path() / "new.RET").string();
    // Paths are wrapped in single quotes for the shell, so none of them may contain a single
    // quote.
    const std::string command = std::string(TV_CLI_PATH) + " import --assistant '" + Fixture("european.csv").string() +
                                "' -o '" + out + "' --yes > '" + (dir.path() / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, so WIFEXITED and WEXITSTATUS recover the tool's exit
    // code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string printed = test::TempDir::ReadFile(dir.path() / "out.txt");
    for (const char* line : {"Encoding:      Windows-1252  (guessed)", "Delimiter:     semicolon  (guessed)",
                             "Number format: 1.234,56  (guessed)", "Tagesgeld Gl\xC3\xA4ubiger Konto"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    Scenario s;
    NewScenario(s);
    ASSERT_TRUE(ReadScenario(s, out).ok());
    EXPECT_EQ(s.accountCount(), 4);
    EXPECT_EQ(GetText(s.account(1).name), "Tagesgeld Gl\xE4ubiger Konto");
}

} // namespace
} // namespace tv
